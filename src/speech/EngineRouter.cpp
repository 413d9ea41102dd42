#include "speech/EngineRouter.h"

namespace scrivo {

EngineRouter::EngineRouter(std::shared_ptr<TranscriptionEngine> whisper, std::shared_ptr<TranscriptionEngine> parakeet)
    : m_whisper(std::move(whisper)), m_parakeet(std::move(parakeet))
{
}

TranscriptionEngine &EngineRouter::engine(SpeechEngineKind kind) const
{
    return kind == SpeechEngineKind::parakeet ? *m_parakeet : *m_whisper;
}

QCoro::Task<void> EngineRouter::loadModel(QString id)
{
    const SpeechEngineKind kind = WhisperModelInfo::engineFor(id);
    const SpeechEngineKind other = kind == SpeechEngineKind::parakeet ? SpeechEngineKind::whisper : SpeechEngineKind::parakeet;
    QCoro::Task<void> unloading = engine(other).unloadModel();
    co_await unloading;
    m_active = kind;
    QCoro::Task<void> loading = engine(kind).loadModel(std::move(id));
    co_await loading;
}

QCoro::Task<TranscriptionResult> EngineRouter::transcribe(TranscriptionRequest request)
{
    QCoro::Task<TranscriptionResult> transcribing = engine(m_active).transcribe(std::move(request));
    TranscriptionResult result = co_await transcribing;
    co_return result;
}

QCoro::Task<void> EngineRouter::unloadModel()
{
    QCoro::Task<void> whisper = m_whisper->unloadModel();
    co_await whisper;
    QCoro::Task<void> parakeet = m_parakeet->unloadModel();
    co_await parakeet;
}

void EngineRouter::dictationStarted() { engine(m_active).dictationStarted(); }

void EngineRouter::setUseGpu(bool use) { m_whisper->setUseGpu(use); }

QCoro::Task<GpuOffer> EngineRouter::gpuOffer()
{
    QCoro::Task<GpuOffer> asking = m_whisper->gpuOffer();
    co_return co_await asking;
}

} // namespace scrivo
