#pragma once

#include "base/TaskScope.h"
#include "speech/TranscriptionEngine.h"
#include "speech/WhisperModelInfo.h"

#include <cstdint>
#include <memory>

namespace scrivo {

// The one engine the app sees: each catalogue entry goes to the engine that
// serves it (WhisperModelInfo::engine), and loading a model of one engine
// unloads the other's, so only one model holds memory at a time. Loads run
// one after another, in the order asked, and an engine serves transcriptions
// once its load has finished, so the model asked for last is the one used.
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
    struct Loads { // a ticket per load, served in order
        std::uint64_t issued = 0;
        std::uint64_t serving = 0;
        Notifier ended;
    };
    std::shared_ptr<Loads> m_loads = std::make_shared<Loads>();
    TaskScope m_tasks;
};

} // namespace scrivo
