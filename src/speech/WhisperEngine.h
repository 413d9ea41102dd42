#pragma once

#include "base/SerialExecutor.h"
#include "speech/DecodingOptions.h"
#include "speech/IdleCores.h"
#include "speech/TranscriptionEngine.h"

#include <memory>
#include <optional>

struct whisper_context;

namespace scrivo {


// The transcription engine over whisper.cpp, on the CPU or a GPU. Loads, transcribes and
// unloads on its own worker thread; a running transcription keeps its model
// alive even if an unload runs meanwhile.
class WhisperEngine : public TranscriptionEngine {
public:
    // Loads models from their folders below `modelsDirectory`; it never
    // downloads (the model manager does, with progress).
    explicit WhisperEngine(QString modelsDirectory);
    ~WhisperEngine() override;

    QCoro::Task<void> loadModel(QString id) override;
    QCoro::Task<TranscriptionResult> transcribe(TranscriptionRequest request) override;
    QCoro::Task<void> unloadModel() override;

    const QString &modelsDirectory() const { return m_modelsDirectory; }
    std::optional<QString> loadedModelId() const;

    void dictationStarted() override;

    // Compute on the GPU when one is there (GpuBackend); takes effect at the
    // next load, and a loaded model is loaded anew by the next loadModel()
    // when that changes where it computes.
    void setUseGpu(bool use) override;
    QCoro::Task<GpuOffer> gpuOffer() override;
    // Where the loaded model computes: the GPU's name, or none for the CPU.
    std::optional<QString> loadedOnGpu() const;

private:
    struct State;
    QString m_modelsDirectory;
    std::shared_ptr<State> m_state;
    std::shared_ptr<IdleCores> m_cores;
    SerialExecutor m_executor;
};

} // namespace scrivo
