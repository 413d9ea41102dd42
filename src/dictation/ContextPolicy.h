#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

namespace scrivo {

// What each stretch of a dictation is heard with. Whisper hears a sentence of
// a few seconds far better with the speech before it in front, so the whole
// stretches since the last cut in running speech (up to `context`) are kept
// as context audio:
//   - the last stretch so far is heard alone first (quick), and again with its
//     context once the user speaks on (`again()`), its text then replacing
//     the first;
//   - a stretch with others waiting behind it is not the last: it is heard
//     with its context at once, with less of it the more wait, so that a slow
//     machine catches up;
//   - the stretch left at the release is heard with what fits `atRelease`
//     with it, the encoder window a short dictation takes anyway;
//   - while every stretch so far is in the context (nothing cut or dropped),
//     a stretch heard with context is heard as one with them (`fromStart`),
//     and its text replaces all of the text.
// Servers get no context. Pure logic.
class ContextPolicy {
public:
    struct Tuning {
        std::chrono::milliseconds context{10000};
        std::chrono::milliseconds atRelease{9000}; // 0: the last stretch is heard alone
        bool hearFromStart = true;
    };

    // Where the dictation stands when a stretch is to be heard.
    struct Moment {
        bool firstTry = true;   // a failed try is repeated from the stretch alone
        bool server = false;    // the server transcribes
        bool released = false;  // the key is up
        std::size_t waiting = 0; // stretches queued behind this one
    };

    // The audio to hear a stretch in: the context, then the stretch.
    struct Hearing {
        std::vector<float> samples;
        std::size_t contextSamples = 0; // heard, not transcribed
        bool withContext = false;
        // The context is all of the dictation so far: every word is kept, and
        // the text replaces all of the text.
        bool fromStart = false;
    };

    // A stretch heard alone, to be heard again with its context.
    struct Again {
        std::vector<float> samples; // the context, then the stretch
        std::size_t contextSamples = 0;
        std::vector<std::size_t> contextStretches; // the sizes of the stretches in front, in order
        bool fromStart = false;
    };

    explicit ContextPolicy(Tuning tuning) : m_tuning(tuning) {}
    ContextPolicy() : ContextPolicy(Tuning{}) {}

    // How to hear `stretch` now; call before add().
    Hearing hearing(const std::vector<float> &stretch, const Moment &moment) const;
    // How to hear `stretch` again, when it was heard alone and a context is
    // there; call before add().
    std::optional<Again> again(const std::vector<float> &stretch) const;
    // After the release a second hearing must fit `atRelease`: the stretches in
    // front that do not fit are dropped, whole; none when none fits.
    std::optional<Again> forRelease(Again again) const;

    // `stretch` was heard: the context for the next one. One cut in running
    // speech starts it anew (no pause to tell their words apart at).
    void add(const std::vector<float> &stretch, bool endsAtPause);

    // The last stretches of the context that fit into `limit`, one after the other.
    std::vector<float> within(std::size_t limit) const;
    std::size_t contextSamples() const;
    bool holdsAllSoFar() const { return m_fromStart; }

private:
    Tuning m_tuning;
    std::deque<std::vector<float>> m_stretches;
    bool m_fromStart = true; // m_stretches are every stretch so far
};

} // namespace scrivo
