#pragma once

#include "base/Samples.h"
#include "speech/VoiceActivity.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace scrivo {

// One stretch of speech of a dictation, cut out while the user speaks.
struct SpeechStretch {
    std::uint64_t sessionID = 0; // the recording it belongs to
    int index = 0;               // 0, 1, 2… within the recording
    std::vector<float> samples;  // 16 kHz mono, with padding
    Seconds start{0};            // into the recording
    bool endsAtPause = false;    // closed by a pause or a gap between words, not cut inside speech
};

// Cuts a recording into stretches of speech from the voice activity of each
// detector frame: a stretch ends at a pause; once it is long enough, at a
// short gap the detector hears between words (so that the stretch open at the
// release stays short); failing both, at the quietest moment before it grows
// too long for one encoder window. Keeps only the open
// stretch (and a little padding), so a long hold costs no more memory than a
// short one. Pure logic; the pipeline feeds it on the main thread.
class StretchCutter {
public:
    static constexpr int frameSamples = VoiceActivityDetecting::frameSamples;
    struct Tuning {
        float startThreshold = 0.5f;  // a frame at or above this starts speech
        float stayThreshold = 0.35f;  // speech goes on while frames stay at or above this
        std::chrono::milliseconds pause{600};         // a pause this long ends a stretch
        std::chrono::milliseconds minimumSpeech{100}; // shorter bursts (a click) are not speech
        // A stretch this long is cut at the next gap between words: frames below
        // dipThreshold for `dip`, then speech again (0: only at pauses).
        std::chrono::milliseconds dipCutAfter{6000};
        float dipThreshold = 0.35f;
        std::chrono::milliseconds dip{100};
        std::chrono::milliseconds longest{24000};  // a stretch without pause is cut before this
        std::chrono::milliseconds cutSearch{6000}; // ... at the quietest point of its last part
        std::chrono::milliseconds padding{250};    // audio kept before and after the speech
    };

    explicit StretchCutter(std::uint64_t sessionID, Tuning tuning);
    explicit StretchCutter(std::uint64_t sessionID) : StretchCutter(sessionID, Tuning{}) {}

    // Adds the next audio of the recording and the probabilities of the frames
    // that became whole (frames are counted from the start of the recording);
    // returns the stretches this closed.
    std::vector<SpeechStretch> add(const std::vector<float> &samples, const std::vector<float> &frameProbabilities);
    // The recording ended: the open stretch, if it holds speech.
    std::optional<SpeechStretch> finish();

    bool heardSpeech() const { return m_emitted > 0 || m_open; }
    // A stretch with speech is open.
    bool inSpeech() const { return m_open; }
    std::size_t bufferedSamples() const { return m_samples.size(); }

private:
    void step(std::int64_t frame, float probability, std::vector<SpeechStretch> &out);
    SpeechStretch take(std::int64_t fromSample, std::int64_t toSample);
    void dropBefore(std::int64_t sample);
    std::int64_t quietestFrame(std::int64_t first, std::int64_t last) const;
    double frameEnergy(std::int64_t frame) const;
    std::int64_t frames(Seconds duration) const;

    std::uint64_t m_sessionID;
    Tuning m_tuning;
    std::vector<float> m_samples;   // from m_bufferStart on
    std::int64_t m_bufferStart = 0; // sample index of m_samples[0] in the recording
    std::int64_t m_nextFrame = 0;
    bool m_inRun = false;
    std::int64_t m_runStart = 0;
    std::int64_t m_runFrames = 0;
    bool m_open = false;          // a stretch with speech is under way
    std::int64_t m_openStart = 0; // its first sample (padding included)
    std::int64_t m_lastSpeech = 0; // its last speech frame
    std::int64_t m_dipStart = 0;   // the first frame of the gap under way
    std::int64_t m_dipFrames = 0;  // its length so far (0: none)
    int m_emitted = 0;
};

} // namespace scrivo
