#pragma once

#include "base/Samples.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace scrivo {

// How much of Whisper's 30 s encoder window a transcription uses. The encoder
// costs the same for a one-second dictation as for thirty seconds unless it is
// told the audio is shorter (whisper.cpp's audio_ctx), and it is most of a short
// dictation's time. The window always covers the whole dictation plus a margin:
// whisper.cpp skips a full 30 s after a window that ends without a timestamp, so
// audio past the window would be lost.
class EncoderWindow {
public:
    static constexpr int fullWindow = 1500; // encoder positions in 30 s
    static constexpr int positionsPerSecond = 50;
    // With flash attention the decoder reads the encoder's output in blocks of
    // 256 positions without a mask, so a window that is not a whole number of
    // blocks lets it attend to whatever an earlier, longer transcription left
    // in the rest of the block.
    static constexpr int granularity = 256;
    static constexpr Seconds defaultMargin{1.0};
    static constexpr Seconds shortestSized{3.0};
    // Shorter clips in a window sized to them (256) repeat themselves ("on
    // my way on my way"); in 10.24 s they read as well as in the full window.
    static constexpr int shortClipWindow = 512;

    // The window for one transcription: shortened only where the word error
    // rate held against the full window: models with a base-sized encoder
    // (6 layers) transcribing English, sized to dictations of 3 s or more
    // (encoder_window_bench) and `shortClipWindow` for shorter ones
    // (short_window_bench). The tiny model repeated itself in every shortened
    // window, other languages lost words; larger models are not measured yet.
    // 0 means the full window.
    static int forTranscription(std::size_t sampleCount, int encoderLayers, const std::optional<QString> &language);

    // The encoder positions for `sampleCount` samples with `margin` and at
    // least `minimum`, rounded up to a multiple of
    // `granularity`; 0 (whisper.cpp's "full window") when that reaches the full window.
    static int positionsFor(std::size_t sampleCount, Seconds margin = defaultMargin, Seconds minimum = Seconds(0));
};

} // namespace scrivo
