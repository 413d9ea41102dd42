/*
 * Passes calls on to one of two engines. Loads queue by ticket, and each unloads the other engine
 * before loading its own; only a successful load changes the engine that transcriptions reach.
 */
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
    // A shared copy keeps the counters alive if the router goes while this load is suspended.
    const std::shared_ptr<Loads> loads = m_loads;
    const std::uint64_t ticket = loads->issued++;
    // A wake says only that some load ended, so the ticket is checked again: ticket 2 keeps
    // waiting while 1 is served.
    while (loads->serving != ticket) {
        QCoro::Task<void> waiting = m_tasks(loads->ended);
        co_await waiting;
    }
    const SpeechEngineKind kind = WhisperModelInfo::engineFor(id);
    const SpeechEngineKind other = kind == SpeechEngineKind::parakeet ? SpeechEngineKind::whisper : SpeechEngineKind::parakeet;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> unloading = m_tasks(engine(other).unloadModel());
        co_await unloading;
        QCoro::Task<void> loading = m_tasks(engine(kind).loadModel(std::move(id)));
        co_await loading;
    } catch (...) {
        // Held back so that the turn passes on first; otherwise a failed load would block all
        // later ones.
        failure = std::current_exception();
    }
    ++loads->serving;
    loads->ended.notify();
    if (failure)
        std::rethrow_exception(failure); // OwnerGone too: nothing of the router is touched
    // Not reached after a failure, which leaves the previous choice in place.
    m_active = kind;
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
