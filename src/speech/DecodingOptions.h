#pragma once

#include "speech/DictationLanguage.h"

#include <QString>

#include <optional>

struct whisper_full_params;

namespace scrivo {

// The decoding choices Scrivo makes for one transcription.
//
// How each option maps to whisper.cpp's whisper_full_params:
//   language / detection     language = code, or "auto" with detect_language = false
//                            (detect_language = true would only detect, not transcribe)
//   task transcribe          translate = false
//   temperature 0.0          temperature = 0.0, greedy sampling
//   fallback increment 0.2   temperature_inc = 0.2; whisper.cpp retries up to 1.0,
//   fallback count 5         which is five fallbacks
//   sample length 224        built in: whisper.cpp decodes at most n_text_ctx / 2 tokens
//   top-k 5                  greedy.best_of = 5 (candidates when sampling above 0)
//   prefill prompt on        built in: the start, language and task tokens are forced
//   skip special tokens off  print_special = false keeps "[_TT_..]" out of the text;
//                            the sanitiser removes "<|...|>" tokens and markers anyway
//   without timestamps off   no_timestamps = false
//   word timestamps off      token_timestamps = false; the engine asks for them with context
//                            audio, to tell its words from the stretch's own (ContextAudio)
//   max initial timestamp    max_initial_ts = 0 (no limit)
//   prompt / prefix tokens   none; no_context = true so no earlier dictation leaks in
//   suppress blank off       suppress_blank = false
//   suppress tokens none     suppress_nst = false
//   compression ratio 2.4    entropy_thold = 2.4 (whisper.cpp's stand-in)
//   log-probability -1.0     logprob_thold = -1.0
//   no-speech 0.6            applied by NonSpeechFilter to the probability read after the
//                            start-of-transcript token; whisper.cpp's own check is off
//                            (no_speech_thold above any probability): it reads logits the
//                            state's previous decode left behind, so a silent hold made the
//                            next request drop a quick "Sure." as no speech
//   worker count             n_threads = the cores idle while the user spoke (IdleCores), set by the engine
//   encoder window           audio_ctx = sized to the dictation where that keeps accuracy (EncoderWindow),
//                            set by the engine
// No equivalent in whisper.cpp: first-token log-probability threshold (-1.5),
// maximum window seek, clip timestamps, window clip time, chunking strategy.
struct DecodingOptions {
    std::optional<QString> language; // none: detect
    bool detectLanguage = false;
    bool translate = false;
    float temperature = 0.0f;
    float temperatureIncrementOnFallback = 0.2f;
    int temperatureFallbackCount = 5;
    int sampleLength = 224;
    int topK = 5;
    bool usePrefillPrompt = true;
    bool skipSpecialTokens = false;
    bool withoutTimestamps = false;
    bool wordTimestamps = false;
    bool suppressBlank = false;
    float compressionRatioThreshold = 2.4f;
    float logProbThreshold = -1.0f;
    float firstTokenLogProbThreshold = -1.5f;
    float noSpeechThreshold = 0.6f; // NonSpeechFilter's, see above
    // Above any probability: whisper.cpp never takes a window for no speech.
    static constexpr float whisperOwnNoSpeechCheckOff = 2.0f;

    bool operator==(const DecodingOptions &) const = default;

    // Fills whisper.cpp's parameters; `languageStorage` must outlive them.
    void apply(whisper_full_params &params, QByteArray &languageStorage) const;
};

DecodingOptions makeDecodingOptions(DictationLanguage language, const std::optional<QString> &modelId);
QString sanitizeTranscript(const QString &text);

} // namespace scrivo
