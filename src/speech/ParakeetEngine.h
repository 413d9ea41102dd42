#pragma once

#include "base/SerialExecutor.h"
#include "speech/IdleCores.h"
#include "speech/TranscriptionEngine.h"

#include <memory>
#include <optional>

namespace scrivo {

// The transcription engine over whisper.cpp's Parakeet (TDT) models: it finds
// the spoken language itself among the languages its model knows, so the
// dictation language only has to be one of them. Loads, transcribes and
// unloads on its own worker thread; a running transcription keeps its model
// alive even if an unload runs meanwhile.
class ParakeetEngine : public TranscriptionEngine {
public:
    explicit ParakeetEngine(QString modelsDirectory);
    ~ParakeetEngine() override;

    QCoro::Task<void> loadModel(QString id) override;
    // The prompt is not used (Parakeet's decoder takes none), and the
    // language it detects is not reported.
    QCoro::Task<TranscriptionResult> transcribe(TranscriptionRequest request) override;
    QCoro::Task<void> unloadModel() override;
    void dictationStarted() override;

    std::optional<QString> loadedModelId() const;

private:
    struct State;
    QString m_modelsDirectory;
    std::shared_ptr<State> m_state;
    std::shared_ptr<IdleCores> m_cores;
    SerialExecutor m_executor;
};

} // namespace scrivo
