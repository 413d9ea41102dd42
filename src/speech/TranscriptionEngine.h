#pragma once

#include "speech/DictationLanguage.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace scrivo {

// Speech to transcribe: a whole dictation, or one stretch of it.
struct TranscriptionRequest {
    std::vector<float> samples; // 16 kHz mono
    // A language, or automatic to detect it.
    DictationLanguage language = DictationLanguage::english;
    // The decoder's prompt: the user's words to spell as written (see
    // vocabulary/Vocabulary.h); empty for none.
    QString prompt;
    // The first this many samples are the stretches before this one,
    // transcribed already: heard as context, left out of the text. An engine
    // that cannot tell their words apart leaves them out of the audio.
    std::size_t contextSamples = 0;
    // Set once the text is no longer wanted: an engine may stop early and
    // throw CancelledError. None: always finished.
    std::shared_ptr<const std::atomic<bool>> abandoned;
};

struct TranscriptionResult {
    QString text; // cleaned of special tokens and markers; empty for no speech
    // The language the engine used when asked to detect it (a Whisper code
    // such as "de"), so later stretches of the same dictation can keep it.
    std::optional<QString> detectedLanguage;
    // Heard with context audio that ran into the stretch without a pause: the
    // text may open with a word or two of the context, which whoever joins it
    // to the text before drops where they repeat.
    bool mayRepeatBefore = false;
};

// The GPU an engine can compute on, or why there is none.
struct GpuOffer {
    std::optional<QString> device; // its name ("AMD Radeon RX 6600 (RADV NAVI23)")
    QString whyNone;                // a sentence, when there is none
};

// Turns 16 kHz mono samples into text with one loaded model.
class TranscriptionEngine {
public:
    virtual ~TranscriptionEngine() = default;
    virtual QCoro::Task<void> loadModel(QString id) = 0;
    virtual QCoro::Task<TranscriptionResult> transcribe(TranscriptionRequest request) = 0;
    virtual QCoro::Task<void> unloadModel() = 0;
    // A recording has started; its transcription follows when it ends (the
    // engine may measure the machine meanwhile). Returns at once.
    virtual void dictationStarted() {}
    // Compute on the GPU when there is one; takes effect at the next
    // loadModel(), which loads a loaded model anew when its device changes.
    virtual void setUseGpu(bool) {}
    // Looked for off the GUI thread.
    virtual QCoro::Task<GpuOffer> gpuOffer() { co_return GpuOffer{std::nullopt, QString()}; }

    // A whole dictation without context: its text.
    QCoro::Task<QString> transcribeText(std::vector<float> samples,
                                        DictationLanguage language = DictationLanguage::english)
    {
        TranscriptionRequest request{std::move(samples), language, {}};
        QCoro::Task<TranscriptionResult> job = transcribe(std::move(request));
        const TranscriptionResult result = co_await job;
        co_return result.text;
    }
};

} // namespace scrivo
