#pragma once

#include "base/Clock.h"

#include <QString>

#include <chrono>
#include <vector>

struct whisper_context;
struct whisper_state;

namespace scrivo {

// A word of a segment and where whisper places it (token times).
struct DecodedWord {
    QString text; // with its leading space, as the decoder wrote it
    Seconds start{0}, end{0};
};

// One segment of decoder output and what whisper knows about it.
struct DecodedSegment {
    QString text;
    Seconds start{0}, end{0};
    float noSpeechProbability = 0; // whisper's estimate for the window the segment came from
    float meanTokenProbability = 1; // over the segment's text tokens
    float minTokenProbability = 1;
    std::vector<DecodedWord> words; // only when token times were asked for
};

// The segments of the last transcription of `state` (the context's own when null),
// with their words when it was decoded with token times.
std::vector<DecodedSegment> decodedSegments(whisper_context *context, whisper_state *state, bool withWords = false);

// Whisper's probability that the last window it encoded holds no speech, read
// where the model predicts it: right after the start-of-transcript token.
// (whisper.cpp 1.9.1 reads it after the whole prompt, where it is always near
// zero.) One decoder step; negative when it cannot be had.
float windowNoSpeechProbability(whisper_context *context, whisper_state *state, int threads);

// Whisper writes text for sounds that are not speech: descriptions in
// brackets ("[Music]", "(wind blowing)"), subtitle credits from its training
// data, and a lone "Thank you." or "you" over noise. This drops them, and
// segments whisper itself takes for no speech, so that such a hold pastes
// nothing; real short answers, which the decoder hears with confidence, stay.
class NonSpeechFilter {
public:
    // The text of the segments worth keeping, joined; empty when none are.
    static QString keptText(const std::vector<DecodedSegment> &segments);
    // `text` with sound descriptions removed; empty when that is all it was.
    static QString withoutSoundDescriptions(const QString &text);
    static bool isSubtitleCredit(const QString &text);
    // A phrase whisper is known to produce from noise alone ("Thank you.", "you").
    static bool isNoiseFiller(const QString &text);

    // A segment whisper rates as this likely no speech is dropped unless its
    // words were heard with confidence.
    static constexpr float noSpeechThreshold = 0.6f;
    static constexpr float confidentMeanProbability = 0.5f;
    // A lone filler phrase needs this confidence, and at most this long a stretch.
    static constexpr float fillerMeanProbability = 0.5f; // base heard a real "Bye!" at 0.55
    static constexpr std::chrono::milliseconds fillerLongest{2500};
};

} // namespace scrivo
