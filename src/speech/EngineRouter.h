#pragma once

#include "speech/TranscriptionEngine.h"
#include "speech/WhisperModelInfo.h"

#include <memory>

namespace scrivo {

// The one engine the app sees: each catalogue entry goes to the engine that
// serves it (WhisperModelInfo::engine), and loading a model of one engine
// unloads the other's, so only one model holds memory at a time.
class EngineRouter : public TranscriptionEngine {
public:
    EngineRouter(std::shared_ptr<TranscriptionEngine> whisper, std::shared_ptr<TranscriptionEngine> parakeet);

    QCoro::Task<void> loadModel(QString id) override;
    QCoro::Task<TranscriptionResult> transcribe(TranscriptionRequest request) override;
    QCoro::Task<void> unloadModel() override;
    void dictationStarted() override;
    // Whisper's models compute on the GPU; Parakeet's on the CPU.
    void setUseGpu(bool use) override;
    QCoro::Task<GpuOffer> gpuOffer() override;

private:
    TranscriptionEngine &engine(SpeechEngineKind kind) const;
    std::shared_ptr<TranscriptionEngine> m_whisper;
    std::shared_ptr<TranscriptionEngine> m_parakeet;
    SpeechEngineKind m_active = SpeechEngineKind::whisper;
};

} // namespace scrivo
