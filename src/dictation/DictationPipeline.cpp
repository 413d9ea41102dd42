#include "dictation/DictationPipeline.h"

#include "base/Error.h"
#include "base/Logging.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <limits>
#include <utility>

namespace scrivo {

using Event = DictationStateMachine::Event;
using Effect = DictationStateMachine::Effect;

namespace {

const char *stageName(PipelineStage s)
{
    switch (s) {
    case PipelineStage::stopRequested: return "stop requested";
    case PipelineStage::captureStopped: return "capture stopped";
    case PipelineStage::modelReady: return "model ready";
    case PipelineStage::transcribed: return "transcribed";
    case PipelineStage::cleanedUp: return "cleaned up";
    case PipelineStage::pasted: return "pasted";
    case PipelineStage::finished: return "finished";
    }
    return "";
}

QString pasteFailureMessage(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TextInjectionError &e) {
        if (e.errorCase() == TextInjectionError::Case::secureFieldActive)
            return QStringLiteral("Skipped paste into secure password field.");
        if (e.errorCase() == TextInjectionError::Case::accessibilityDeniedCopiedToClipboard)
            return QStringLiteral("Accessibility disabled — transcript copied to clipboard.");
        return QStringLiteral("Paste error: ") + e.description();
    } catch (...) {
        return QStringLiteral("Paste error: ") + describeError(std::current_exception());
    }
}

} // namespace

DictationPipeline::DictationPipeline(DictationServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    QPointer<DictationPipeline> self(this);
    QCoro::Task<void> install = m_services.audioCapture->setLevelHandler([self](float level) {
        // The sound library's thread: hand the value to the main thread.
        QMetaObject::invokeMethod(qApp, [self, level] {
            if (self)
                self->setAudioLevel(level);
        }, Qt::QueuedConnection);
    });
    Q_UNUSED(install);
    QCoro::Task<void> watch = m_services.audioCapture->setFailureHandler([self](std::uint64_t sessionID, QString reason) {
        QMetaObject::invokeMethod(qApp, [self, sessionID, reason] {
            if (self)
                self->captureBroke(sessionID, reason);
        }, Qt::QueuedConnection);
    });
    Q_UNUSED(watch);
}

void DictationPipeline::captureBroke(std::uint64_t sessionID, const QString &reason)
{
    // Only the recording in progress ends; what it heard is transcribed as usual.
    if (sessionID != m_recordingSessionID || !m_stateMachine.state().isRecording())
        return;
    const QString message = QStringLiteral("Microphone error: %1 — what was heard until then is transcribed.").arg(reason);
    qCWarning(lcAudio).noquote() << message;
    m_captureLostMessage = message;
    setActivity(QStringLiteral("Microphone lost — transcribing…"));
    emit statusMessage(message, StatusKind::problem);
    const bool toggleMode = m_stateMachine.state().isToggleMode;
    if (m_services.resetLatch)
        m_services.resetLatch();
    triggerStopRecording(toggleMode);
    if (!m_stateMachine.state().isBusy())
        setActivity({}); // too short to keep: discarded
}

DictationPipeline::~DictationPipeline() { disconnect(m_modelProgress); }

DictationStateMachine::TransitionResult DictationPipeline::handle(const Event &event)
{
    const auto result = m_stateMachine.handle(event);
    emit stateChanged();
    if (!m_stateMachine.state().isBusy() && !m_idleWaiters.empty()) {
        // Resumed from the event loop, not from inside this transition.
        QMetaObject::invokeMethod(this, [this, waiters = std::exchange(m_idleWaiters, {})] {
            for (auto waiter : waiters)
                waiter.resume();
        }, Qt::QueuedConnection);
    }
    return result;
}

void DictationPipeline::setAudioLevel(float level)
{
    m_audioLevel = level;
    emit audioLevelChanged();
}

void DictationPipeline::setActivity(const QString &activity)
{
    if (m_activity == activity)
        return;
    m_activity = activity;
    emit activityChanged();
}

void DictationPipeline::stage(PipelineStage s) const
{
    if (s == PipelineStage::stopRequested)
        m_sinceRelease.start();
    else
        qCDebug(lcDictation) << "stage:" << stageName(s) << "after" << m_sinceRelease.elapsed() << "ms";
    if (m_services.onStage)
        m_services.onStage(s);
}

void DictationPipeline::triggerStartRecording(bool toggleMode)
{
    const TimePoint now = m_services.clock();
    const auto result = handle(Event::hotkeyDown(now, toggleMode));
    if (result.effect.kind != Effect::Kind::startRecording) {
        if (toggleMode && m_services.resetLatch)
            m_services.resetLatch();
        return;
    }
    m_recordingSessionID = m_recordingSessionID == std::numeric_limits<std::uint64_t>::max() ? 0 : m_recordingSessionID + 1;
    m_activeRecordingStartedAt = now;
    m_activeTargetBundleId.reset();
    m_captureLostMessage.reset();
    qCDebug(lcDictation) << "recording" << m_recordingSessionID << (toggleMode ? "(hands-free)" : "(hold)");
    startCapture(m_recordingSessionID);
    noteTargetApplication(m_recordingSessionID);
    // Ready by the time the key is released, also after an idle unload.
    const DictationSettings settings = m_services.settings();
    if (settings.place == TranscriptionPlace::remote && m_services.remoteTranscriptionEngine) {
        // The server transcribes: no local model is loaded, let alone downloaded.
        m_services.remoteTranscriptionEngine->dictationStarted();
        return;
    }
    m_services.transcriptionEngine->dictationStarted();
    m_services.modelManager->preload(settings.modelId);
}

QCoro::Task<void> DictationPipeline::noteTargetApplication(std::uint64_t sessionID)
{
    if (!m_services.frontmostApplicationId)
        co_return;
    QPointer<DictationPipeline> self(this);
    m_targetPending = true;
    QCoro::Task<QString> asking = m_services.frontmostApplicationId();
    const QString app = co_await asking;
    if (!self || m_recordingSessionID != sessionID)
        co_return;
    if (!app.isEmpty())
        m_activeTargetBundleId = app;
    m_targetPending = false;
    m_targetAnswered.notify();
}

QCoro::Task<void> DictationPipeline::startCapture(std::uint64_t sessionID)
{
    QPointer<DictationPipeline> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> starting = m_services.audioCapture->startCapture(sessionID);
        co_await starting;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self || m_recordingSessionID != sessionID)
        co_return; // a failure of an older session changes nothing
    const QString message = QStringLiteral("Microphone error: ") + describeError(failure);
    qCWarning(lcAudio).noquote() << message;
    handle(Event::cancelPressed());
    if (m_services.resetLatch)
        m_services.resetLatch();
    emit statusMessage(message, StatusKind::problem);
}

void DictationPipeline::triggerStopRecording(bool toggleMode)
{
    const std::uint64_t sid = m_recordingSessionID;
    const TimePoint now = m_services.clock();
    const auto result = handle(toggleMode ? Event::toggleOff(now) : Event::hotkeyUp(now));
    if (result.effect.kind == Effect::Kind::stopRecordingAndTranscribe) {
        stage(PipelineStage::stopRequested);
        const TimePoint startedAt = m_activeRecordingStartedAt.value_or(now);
        const double duration = std::max(0.0, secondsBetween(startedAt, now));
        transcriptionFlow(sid, duration);
    } else if (result.effect.kind == Effect::Kind::discardShortRecording) {
        setAudioLevel(0);
        cancelCapture(sid);
    }
}

void DictationPipeline::triggerCancelRecording()
{
    const std::uint64_t sid = m_recordingSessionID;
    const auto result = handle(Event::cancelPressed());
    if (m_services.resetLatch)
        m_services.resetLatch();
    if (result.effect.kind == Effect::Kind::cancelRecording) {
        setAudioLevel(0);
        cancelCapture(sid);
    }
}

QCoro::Task<void> DictationPipeline::cancelCapture(std::uint64_t sessionID)
{
    QCoro::Task<void> cancelling = m_services.audioCapture->cancelCapture(sessionID);
    co_await cancelling;
}

void DictationPipeline::followModelProgress(const QString &modelId)
{
    disconnect(m_modelProgress);
    m_modelProgress = connect(m_services.modelManager, &ModelManager::statusesChanged, this, [this, modelId] {
        const auto status = m_services.modelManager->status(modelId);
        if (status.kind == ModelManager::ModelStatus::Kind::downloading)
            setActivity(QStringLiteral("Downloading model… %1 %").arg(int(std::floor(status.progress * 100))));
        else if (status.kind == ModelManager::ModelStatus::Kind::loading)
            setActivity(QStringLiteral("Loading model…"));
    });
}

QCoro::Task<void> DictationPipeline::transcriptionFlow(std::uint64_t sessionID, double duration)
{
    QPointer<DictationPipeline> self(this);
    QCoro::Task<std::vector<float>> stopping = m_services.audioCapture->stopCapture(sessionID);
    std::vector<float> samples = co_await stopping;
    if (!self)
        co_return;
    stage(PipelineStage::captureStopped);
    qCDebug(lcDictation) << "captured" << samples.size() / 16000.0 << "s of audio in" << duration << "s";
    QCoro::Task<void> transcribing = transcriptionStep(std::move(samples), duration);
    co_await transcribing;
}

void DictationPipeline::retryKeptRecording()
{
    if (!m_keptRecording || m_stateMachine.state().isBusy())
        return;
    const auto result = handle(Event::retryRequested());
    if (result.effect.kind != Effect::Kind::transcribeKeptRecording)
        return;
    KeptRecording kept = std::move(*m_keptRecording);
    m_keptRecording.reset();
    emit keptRecordingChanged();
    // A new session: the paste goes where the focus is now.
    m_recordingSessionID = m_recordingSessionID == std::numeric_limits<std::uint64_t>::max() ? 0 : m_recordingSessionID + 1;
    m_activeTargetBundleId.reset();
    m_captureLostMessage.reset();
    qCDebug(lcDictation) << "retrying a kept recording of" << kept.samples.size() / 16000.0 << "s";
    noteTargetApplication(m_recordingSessionID);
    stage(PipelineStage::stopRequested);
    transcriptionStep(std::move(kept.samples), kept.duration);
}

void DictationPipeline::keepRecording(std::vector<float> samples, double duration)
{
    m_keptRecording = KeptRecording{std::move(samples), duration};
    emit keptRecordingChanged();
}

QCoro::Task<QString> DictationPipeline::transcribeLocally(std::vector<float> samples, DictationSettings settings)
{
    QPointer<DictationPipeline> self(this);
    followModelProgress(settings.modelId);
    // Tasks go into locals before co_await (GCC 12 loses temporaries otherwise).
    QCoro::Task<void> loading = m_services.modelManager->loadModel(settings.modelId);
    co_await loading;
    if (!self)
        throw CancelledError();
    disconnect(m_modelProgress);
    if (!m_captureLostMessage)
        setActivity({});
    stage(PipelineStage::modelReady);
    QCoro::Task<QString> transcribing = m_services.transcriptionEngine->transcribe(std::move(samples), settings.language);
    co_return co_await transcribing;
}

QCoro::Task<void> DictationPipeline::transcriptionStep(std::vector<float> samples, double duration)
{
    QPointer<DictationPipeline> self(this);
    const DictationSettings settings = m_services.settings();
    const bool useServer = settings.place == TranscriptionPlace::remote && m_services.remoteTranscriptionEngine;
    QString text;
    std::exception_ptr failure;
    std::optional<QString> serverProblem; // the server failed and nothing here could stand in
    m_fallbackMessage.reset();
    if (useServer) {
        std::exception_ptr serverFailure;
        try {
            stage(PipelineStage::modelReady);
            QCoro::Task<QString> asking =
                m_services.remoteTranscriptionEngine->transcribe(std::vector<float>(samples), settings.language);
            text = co_await asking;
            m_transcribedWith = settings.remoteModel;
        } catch (...) {
            serverFailure = std::current_exception();
        }
        if (!self)
            co_return;
        if (serverFailure) {
            const QString reason = describeError(serverFailure);
            qCWarning(lcSpeech).noquote() << "The transcription server failed:" << reason;
            // Never download here: the user chose the server, perhaps to keep models off this computer.
            QCoro::Task<bool> looking = m_services.modelManager->isOnDisk(settings.modelId);
            const bool localModel = co_await looking;
            if (!self)
                co_return;
            if (localModel) {
                try {
                    QCoro::Task<QString> local = transcribeLocally(std::vector<float>(samples), settings);
                    text = co_await local;
                    m_transcribedWith = settings.modelId;
                    m_fallbackMessage = tr("Server unreachable — transcribed on this computer");
                } catch (...) {
                    failure = std::current_exception();
                }
            } else {
                failure = serverFailure;
                serverProblem = reason;
            }
        }
    } else {
        try {
            QCoro::Task<QString> local = transcribeLocally(std::vector<float>(samples), settings);
            text = co_await local;
            m_transcribedWith = settings.modelId;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return;
    disconnect(m_modelProgress);
    setActivity({});
    stage(PipelineStage::transcribed);
    if (failure) {
        QString message;
        if (serverProblem)
            message = tr("The server could not transcribe: %1. No model is on this computer to fall back on.")
                          .arg(*serverProblem);
        else
            message = tr("Transcription failed: %1").arg(describeError(failure));
        if (!message.endsWith(QLatin1Char('.')))
            message += QLatin1Char('.');
        message += QLatin1Char(' ') + tr("The recording is kept — choose Retry to transcribe it again.");
        qCWarning(lcSpeech).noquote() << message;
        keepRecording(std::move(samples), duration);
        handle(Event::transcriptionFailed());
        emit statusMessage(message, StatusKind::problem);
        co_return;
    }
    qCDebug(lcDictation) << "transcript of" << text.size() << "characters";
    if (!useServer && settings.language.requiresMultilingualModel() && !WhisperModelInfo::isMultilingualModel(settings.modelId)) {
        const auto info = WhisperModelInfo::info(settings.modelId);
        emit statusMessage(QStringLiteral("%1 is English-only. Download Small Multilingual (~216 MB) for %2.")
                               .arg(info ? info->displayName : settings.modelId, settings.language.displayName()),
                               StatusKind::englishOnlyWarning);
    }

    const auto result = handle(Event::transcriptionSucceeded(text, settings.cleanup.isEnabled));
    if (result.effect.kind == Effect::Kind::insertText)
        co_await insertionStep(result.effect.text, std::nullopt, result.effect.text, duration);
    else if (result.effect.kind == Effect::Kind::runPostProcessing)
        co_await cleanupStep(result.effect.text, duration);
}

QCoro::Task<void> DictationPipeline::cleanupStep(QString raw, double duration)
{
    QPointer<DictationPipeline> self(this);
    QCoro::Task<PostProcessingOutcome> cleaning = m_services.runPostProcessing(raw);
    const PostProcessingOutcome outcome = co_await cleaning;
    if (!self)
        co_return;
    stage(PipelineStage::cleanedUp);
    if (outcome.didFallbackToRaw && outcome.fallbackReason) {
        qCWarning(lcCleanup).noquote() << "cleanup fell back to the raw transcript:" << *outcome.fallbackReason;
        emit statusMessage(QStringLiteral("AI cleanup fell back to raw transcript (%1).").arg(*outcome.fallbackReason),
                           StatusKind::problem);
    }
    const auto result = handle(Event::postProcessingFinished(outcome.text));
    if (result.effect.kind == Effect::Kind::insertText) {
        std::optional<QString> cleaned; // not inside the co_await: GCC 12 and ?: do not mix there
        if (!outcome.didFallbackToRaw)
            cleaned = outcome.text;
        co_await insertionStep(raw, cleaned, result.effect.text, duration);
    }
}

QCoro::Task<void> DictationPipeline::insertionStep(QString raw, std::optional<QString> cleaned, QString finalText,
                                                   double duration)
{
    QPointer<DictationPipeline> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> pasting = m_services.textInjector->insertAtCursor(finalText);
        co_await pasting;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    stage(PipelineStage::pasted);
    if (!failure) {
        // A paste clears the status line, except the word that the microphone
        // went away (this dictation may be missing its end) or that the server
        // failed and this computer stood in.
        std::optional<QString> note = m_captureLostMessage;
        if (m_fallbackMessage)
            note = note ? *note + QLatin1Char(' ') + *m_fallbackMessage : *m_fallbackMessage;
        emit statusMessage(note, StatusKind::problem);
    } else {
        const QString message = pasteFailureMessage(failure);
        qCWarning(lcInsertion).noquote() << message;
        emit statusMessage(message, StatusKind::problem);
    }

    if (m_targetPending) { // asked at the start; a very short dictation may get here first
        QTimer limit; // a display server that does not answer costs at most this
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &m_targetAnswered, &Notifier::notify);
        limit.start(500);
        while (m_targetPending && limit.isActive()) {
            co_await m_targetAnswered.wait();
            if (!self)
                co_return;
        }
    }
    const DictationSettings settings = m_services.settings();
    if (m_services.record) {
        DictationRecord entry;
        entry.rawText = raw;
        entry.cleanedText = cleaned;
        entry.durationSeconds = duration;
        entry.modelId = m_transcribedWith.isEmpty() ? settings.modelId : m_transcribedWith;
        const auto preset = settings.cleanup.activePreset();
        if (settings.cleanup.isEnabled && preset)
            entry.presetName = preset->name;
        entry.targetAppBundleId = m_activeTargetBundleId;
        entry.incognito = settings.incognito;
        entry.createdAt = m_services.clock();
        QCoro::Task<void> recording = m_services.record(std::move(entry));
        co_await recording;
        if (!self)
            co_return;
    }
    m_services.modelManager->scheduleIdleUnload(settings.modelId);
    handle(Event::insertionCompleted());
    stage(PipelineStage::finished);
}

QCoro::Task<void> DictationPipeline::waitUntilIdle()
{
    // A custom awaiter: a queued signal connection would be hit again by a
    // second transition after the first one had resumed and freed it.
    co_await IdleAwaiter{this};
}

} // namespace scrivo
