/*
 * Turns a growing recording into separate pieces of speech, driven by one probability per detector
 * frame. add appends audio and runs step for each new frame; step decides where a stretch opens
 * and ends, and take copies that range out and drops it from the buffer. Positions count from the
 * start of the recording, and m_bufferStart maps them onto the shortened buffer. finish comes
 * after the last add and hands over what is still open.
 */
#include "dictation/StretchCutter.h"

#include "base/Samples.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scrivo {

StretchCutter::StretchCutter(std::uint64_t sessionID, Tuning tuning) : m_sessionID(sessionID), m_tuning(tuning) {}

// Rounds to the nearest whole frame, but at least 1, so a zero setting still needs one frame. With
// 512 samples per frame at 16 kHz, 600 ms is 18.75 frames and gives 19.
std::int64_t StretchCutter::frames(Seconds duration) const
{
    return std::max<std::int64_t>(1, std::int64_t(std::lround(duration.count() * samplesPerSecond / frameSamples)));
}

std::vector<SpeechStretch> StretchCutter::add(const std::vector<float> &samples, const std::vector<float> &frameProbabilities)
{
    // The audio goes in before the frames are judged, because step may cut samples that arrived in
    // this same call.
    m_samples.insert(m_samples.end(), samples.begin(), samples.end());
    std::vector<SpeechStretch> out;
    for (float probability : frameProbabilities)
        step(m_nextFrame++, probability, out);
    return out;
}

void StretchCutter::step(std::int64_t frame, float probability, std::vector<SpeechStretch> &out)
{
    const std::int64_t padding = frames(m_tuning.padding) * frameSamples;
    // Two thresholds keep a run from flickering: with the defaults, 0.4 continues a run but cannot
    // start one.
    const bool voiced = probability >= (m_inRun ? m_tuning.stayThreshold : m_tuning.startThreshold);
    if (voiced) {
        if (!m_inRun) {
            m_inRun = true;
            m_runStart = frame;
            m_runFrames = 0;
        }
        ++m_runFrames;
        if (!m_open && m_runFrames >= frames(m_tuning.minimumSpeech)) {
            m_open = true;
            // Reaches back from the start of the run, not from this frame, but not into audio
            // already dropped. By default, a run from frame 10 opens at (10 - 8) * 512 = sample
            // 1024.
            m_openStart = std::max(m_bufferStart, m_runStart * frameSamples - padding);
        }
        if (m_open)
            m_lastSpeech = frame;
    } else {
        m_inRun = false;
    }

    // A gap between words: frames below the dip threshold, then speech again.
    // Once the stretch is long, it is cut in the middle of the gap.
    if (m_open && probability < m_tuning.dipThreshold) {
        if (m_dipFrames++ == 0)
            m_dipStart = frame;
    } else if (m_open) {
        if (m_tuning.dipCutAfter.count() > 0 && m_dipFrames >= frames(m_tuning.dip) && m_dipStart > m_openStart / frameSamples
            && m_dipStart * frameSamples - m_openStart >= frames(m_tuning.dipCutAfter) * frameSamples) {
            // With a gap from frame 200 and speech again at 204, the cut falls at the start of
            // frame 202. The stretch stays open and goes on from there.
            const std::int64_t cut = (m_dipStart + frame) * frameSamples / 2;
            out.push_back(take(m_openStart, cut));
            out.back().endsAtPause = true;
            m_openStart = cut;
        }
        m_dipFrames = 0;
    }

    const std::int64_t end = (frame + 1) * frameSamples;
    if (m_open && !voiced && frame - m_lastSpeech >= frames(m_tuning.pause)) {
        m_open = false;
        m_dipFrames = 0;
        out.push_back(take(m_openStart, (m_lastSpeech + 1) * frameSamples + padding));
        out.back().endsAtPause = true;
    } else if (m_open && end - m_openStart >= frames(m_tuning.longest) * frameSamples) {
        // No pause for too long: cut at the quietest moment of the last part.
        const std::int64_t last = frame - 1;
        // quietestFrame also reads the neighbour on each side, so the search leaves out the frame
        // the stretch starts in and the newest frame.
        const std::int64_t first = std::max(m_openStart / frameSamples + 1, frame - frames(m_tuning.cutSearch));
        const std::int64_t cut = quietestFrame(first, last) * frameSamples + frameSamples / 2;
        out.push_back(take(m_openStart, cut));
        m_openStart = cut;
    }
    if (!m_open && !m_inRun)
        dropBefore(end - padding); // silence: keep only what may pad the next stretch
}

std::int64_t StretchCutter::quietestFrame(std::int64_t first, std::int64_t last) const
{
    std::int64_t best = last;
    double bestEnergy = std::numeric_limits<double>::max();
    for (std::int64_t f = first; f <= last; ++f) {
        // Three frames (96 ms), so a stop consonant inside a word does not count as quiet.
        const double energy = frameEnergy(f - 1) + frameEnergy(f) + frameEnergy(f + 1);
        if (energy <= bestEnergy) {
            bestEnergy = energy;
            best = f;
        }
    }
    return best;
}

double StretchCutter::frameEnergy(std::int64_t frame) const
{
    const std::int64_t from = std::max(frame * frameSamples, m_bufferStart) - m_bufferStart;
    const std::int64_t to = std::min<std::int64_t>((frame + 1) * frameSamples - m_bufferStart, std::int64_t(m_samples.size()));
    double sum = 0;
    for (std::int64_t i = from; i < to; ++i)
        sum += double(m_samples[std::size_t(i)]) * m_samples[std::size_t(i)];
    return sum;
}

SpeechStretch StretchCutter::take(std::int64_t fromSample, std::int64_t toSample)
{
    const std::int64_t bufferEnd = m_bufferStart + std::int64_t(m_samples.size());
    // The start is clamped first, as it bounds the end: an end before it gives an empty stretch,
    // and padding beyond the recorded audio is cut off.
    fromSample = std::clamp(fromSample, m_bufferStart, bufferEnd);
    toSample = std::clamp(toSample, fromSample, bufferEnd);
    SpeechStretch stretch;
    stretch.sessionID = m_sessionID;
    stretch.index = m_emitted++;
    stretch.start = durationOf(std::size_t(fromSample));
    stretch.samples.assign(m_samples.begin() + (fromSample - m_bufferStart), m_samples.begin() + (toSample - m_bufferStart));
    // This must follow the copy, because it shifts the buffer and m_bufferStart.
    dropBefore(toSample);
    return stretch;
}

void StretchCutter::dropBefore(std::int64_t sample)
{
    const std::int64_t count = std::clamp<std::int64_t>(sample - m_bufferStart, 0, std::int64_t(m_samples.size()));
    if (count == 0)
        return;
    m_samples.erase(m_samples.begin(), m_samples.begin() + count);
    m_bufferStart += count;
}

std::optional<SpeechStretch> StretchCutter::finish()
{
    if (!m_open && !(m_inRun && m_runFrames >= frames(m_tuning.minimumSpeech)))
        return std::nullopt;
    if (!m_open) {
        m_openStart = std::max(m_bufferStart, m_runStart * frameSamples - frames(m_tuning.padding) * frameSamples);
        m_lastSpeech = m_nextFrame - 1;
    }
    m_open = false;
    m_inRun = false;
    const std::int64_t padding = frames(m_tuning.padding) * frameSamples;
    return take(m_openStart, (m_lastSpeech + 1) * frameSamples + padding);
}

} // namespace scrivo
