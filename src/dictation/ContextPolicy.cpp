/*
 * Picks the earlier audio to put in front of a stretch, by counting samples of the stretches kept
 * in m_stretches. hearing() and again() read that store through within(), forRelease() trims a
 * result of again(), and add() alone changes the store, once the stretch has been heard. Stretches
 * are taken or dropped whole, so a context does not begin inside one.
 */
#include "dictation/ContextPolicy.h"

#include "base/Samples.h"

#include <algorithm>
#include <iterator>

namespace scrivo {

ContextPolicy::Hearing ContextPolicy::hearing(const std::vector<float> &stretch, const Moment &moment) const
{
    Hearing hearing;
    const bool last = moment.released && moment.waiting == 0;
    // Once the key is up, a stretch with others still behind it is heard alone.
    hearing.withContext = moment.firstTry && !moment.server && (last || (moment.waiting > 0 && !moment.released));
    // With atRelease at 9 s, a last stretch of 4 s leaves 5 s for context; while the key is held,
    // a context of 10 s with three waiting allows 2.5 s.
    if (hearing.withContext && last)
        hearing.samples = within(samplesIn(Seconds(m_tuning.atRelease) - durationOf(stretch.size())));
    else if (hearing.withContext)
        hearing.samples = within(samplesIn(Seconds(m_tuning.context) / double(1 + moment.waiting)));
    hearing.fromStart = m_tuning.hearFromStart && hearing.withContext && m_fromStart && !hearing.samples.empty()
        && hearing.samples.size() == contextSamples();
    // Counted before the stretch is appended, while samples still holds the context alone; 0 with
    // fromStart, as the words in front belong to the text then.
    hearing.contextSamples = hearing.withContext && !hearing.fromStart ? hearing.samples.size() : 0;
    hearing.samples.insert(hearing.samples.end(), stretch.begin(), stretch.end());
    return hearing;
}

std::optional<ContextPolicy::Again> ContextPolicy::again(const std::vector<float> &stretch) const
{
    Again again;
    again.samples = within(samplesIn(m_tuning.context));
    again.contextSamples = again.samples.size();
    if (again.contextSamples == 0)
        return std::nullopt;
    again.fromStart = m_tuning.hearFromStart && m_fromStart && again.contextSamples == contextSamples();
    std::size_t covered = 0;
    for (auto it = m_stretches.rbegin(); it != m_stretches.rend() && covered < again.contextSamples; ++it) {
        again.contextStretches.insert(again.contextStretches.begin(), it->size());
        covered += it->size();
    }
    again.samples.insert(again.samples.end(), stretch.begin(), stretch.end());
    return again;
}

std::optional<ContextPolicy::Again> ContextPolicy::forRelease(Again again) const
{
    const std::size_t budget = samplesIn(m_tuning.atRelease);
    const std::size_t own = again.samples.size() - again.contextSamples;
    std::size_t dropped = 0;
    // A context of 3 s and 4 s before a stretch of 4 s makes 11 s; against a budget of 9 s the 3 s
    // go and 8 s stay.
    for (auto size = again.contextStretches.begin();
         size != again.contextStretches.end() && again.contextSamples - dropped + own > budget; ++size)
        dropped += *size;
    if (dropped >= again.contextSamples || again.contextSamples - dropped + own > budget)
        return std::nullopt;
    again.samples.erase(again.samples.begin(), again.samples.begin() + std::ptrdiff_t(dropped));
    again.contextSamples -= dropped;
    again.fromStart = again.fromStart && dropped == 0;
    return again;
}

void ContextPolicy::add(const std::vector<float> &stretch, bool endsAtPause)
{
    if (!endsAtPause) {
        m_stretches.clear();
        m_fromStart = false;
        return;
    }
    m_stretches.push_back(stretch);
    // A stretch longer than the whole context empties the store, itself included.
    for (std::size_t kept = contextSamples(); kept > samplesIn(m_tuning.context); m_stretches.pop_front()) {
        kept -= m_stretches.front().size();
        m_fromStart = false;
    }
}

std::vector<float> ContextPolicy::within(std::size_t limit) const
{
    std::size_t total = 0;
    auto first = m_stretches.end();
    // Stops at the first stretch that does not fit, so no gap arises: with 2, 4 and 3 s kept and a
    // limit of 5 s, just the 3 s are taken.
    while (first != m_stretches.begin() && total + std::prev(first)->size() <= limit)
        total += (--first)->size();
    std::vector<float> context;
    context.reserve(total);
    for (auto it = first; it != m_stretches.end(); ++it)
        context.insert(context.end(), it->begin(), it->end());
    return context;
}

std::size_t ContextPolicy::contextSamples() const
{
    std::size_t total = 0;
    for (const auto &stretch : m_stretches)
        total += stretch.size();
    return total;
}

} // namespace scrivo
