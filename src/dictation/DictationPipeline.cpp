/*
 * Drives a dictation from the key press to the history entry: events go through handle() into the
 * state machine, and the effect that comes back decides the next step. A press opens a numbered
 * session with its capture and stream; a release runs transcriptionFlow() into concludeStream(),
 * then cleanupStep() or insertionStep(), or keepUnpasted() during a quit. A retry joins at
 * concludeStream() with the kept audio. Answers that may arrive late are compared with
 * m_recordingSessionID, so those of an older session change nothing. Long waits run in m_tasks and
 * end with the pipeline.
 */
#include "dictation/DictationPipeline.h"

#include "base/Error.h"
#include "base/Logging.h"
#include "base/Samples.h"
#include "dictation/DictationMessages.h"

#include <QCoreApplication>
#include <QPointer>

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
    // Reached by a value outside the enum alone; without a default above, a compiler that checks
    // enum switches can point out a stage with no name.
    return "";
}

StreamingServices streamingServices(const DictationServices &s)
{
    // Filled by position, so the order must follow the members of StreamingServices.
    return {s.audioCapture, s.transcriptionEngine, s.remoteTranscriptionEngine, s.modelManager, s.voiceActivity,
            s.vocabulary,   s.streamingInterval,   s.cutting,              s.context};
}

DeliveryServices deliveryServices(const DictationServices &s)
{
    // Filled by position too: record and keepPending have the same type in DeliveryServices, so
    // swapping them would still compile.
    return {s.textInjector, s.runPostProcessing, s.record, s.keepPending};
}

} // namespace

// The two helpers are built from m_services, not from the parameter, which has been moved from by
// then.
DictationPipeline::DictationPipeline(DictationServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_streaming(streamingServices(m_services)),
      m_delivery(deliveryServices(m_services))
{
    connect(&m_streaming, &StreamingTranscriber::previewChanged, this, &DictationPipeline::previewed);
    connect(&m_streaming, &StreamingTranscriber::localModelInUse, this, &DictationPipeline::followModelProgress);
    connect(&m_delivery, &DictationDelivery::statusMessage, this, &DictationPipeline::statusMessage);
    // The handlers may be called after the pipeline is gone. They post to the application object
    // and look at the pointer on the main thread, where the pipeline lives, so no other thread
    // touches it.
    QPointer<DictationPipeline> self(this);
    QCoro::Task<void> install = m_services.audioCapture->setLevelHandler([self](float level) {
        // The sound library's thread: hand the value to the main thread.
        QMetaObject::invokeMethod(qApp, [self, level] {
            if (self)
                self->setAudioLevel(level);
        }, Qt::QueuedConnection);
    });
    // Not waited for: a constructor cannot, and the task has started without it.
    Q_UNUSED(install);
    QCoro::Task<void> watch = m_services.audioCapture->setFailureHandler([self](std::uint64_t sessionID, QString reason) {
        QMetaObject::invokeMethod(qApp, [self, sessionID, reason] {
            if (self)
                self->captureBroke(sessionID, reason);
        }, Qt::QueuedConnection);
    });
    Q_UNUSED(watch);
}

// Cut before the members go: the connection would otherwise last until the QObject base is
// destroyed, and a status change in between would run its lambda on members already gone.
DictationPipeline::~DictationPipeline() { disconnect(m_modelProgress); }

void DictationPipeline::captureBroke(std::uint64_t sessionID, const QString &reason)
{
    // Only the recording in progress ends; what it heard is transcribed as usual.
    if (sessionID != m_recordingSessionID || !m_stateMachine.state().isRecording())
        return;
    const QString message = DictationMessages::microphoneLost(reason);
    qCWarning(lcAudio).noquote() << message;
    // Kept beside being shown, because the paste at the end replaces the status line;
    // insertionStep() puts it into the note.
    m_captureLostMessage = message;
    setActivity(DictationMessages::microphoneLostActivity());
    emit statusMessage(message, StatusKind::problem);
    // Read before the stop, whose transition may change the state, so that the stop event matches
    // the way the recording was started.
    const bool toggleMode = m_stateMachine.state().isToggleMode;
    if (m_services.resetLatch)
        m_services.resetLatch();
    triggerStopRecording(toggleMode);
    if (!m_stateMachine.state().isBusy())
        setActivity({}); // too short to keep: discarded
}

void DictationPipeline::previewed()
{
    emit previewChanged();
    // An emptied preview is passed on to listeners but not written: it would replace words already
    // in the journal with none.
    if (!m_streaming.preview().isEmpty())
        journalHold();
}

void DictationPipeline::journalHold()
{
    // While the key is held: after the release the finished dictation is kept soon anyway.
    if (!m_services.keepPending || !m_streaming.active() || !m_stateMachine.state().isRecording() || m_services.settings().incognito)
        return;
    DictationRecord held;
    held.rawText = m_streaming.preview();
    // The start of the recording, not the time of this write: it stays the same for the whole
    // hold, and the finished entry names the journal by it in replacesJournalOf.
    held.createdAt = m_recordingWallStart;
    if (m_activeRecordingStartedAt)
        held.durationSeconds = std::max(0.0, secondsBetween(*m_activeRecordingStartedAt, m_services.clock()));
    held.modelId = m_streaming.modelInUse();
    // Copied before held is moved away; forgetHoldJournal() and concludeStream() need it to say
    // which journal is meant.
    m_holdJournal = held;
    QCoro::Task<void> keeping = m_services.keepPending(std::move(held));
    Q_UNUSED(keeping); // written in order on the journal's worker
}

// Called when the words of a hold are no longer wanted: after a cancel, a recording too short to
// keep, a transcript with nothing to insert, or at the next recording. Without a journal it does
// nothing, so callers need not ask first.
void DictationPipeline::forgetHoldJournal()
{
    if (!m_holdJournal)
        return;
    if (m_services.forgetPending) {
        QCoro::Task<void> forgetting = m_services.forgetPending(*m_holdJournal);
        Q_UNUSED(forgetting); // after the writes before it, on the same worker
    }
    m_holdJournal.reset();
}

DictationStateMachine::TransitionResult DictationPipeline::handle(const Event &event)
{
    // The transition comes first, so that the listeners and waiters called below find the new
    // state.
    const auto result = m_stateMachine.handle(event);
    if (!m_stateMachine.state().isBusy())
        setActivity({});
    emit stateChanged();
    // Wakes finishForQuit(), which waits on this notifier; the list below serves waitUntilIdle().
    // That list is emptied as it is handed over, so a second idle transition before the queued
    // call cannot resume the same waiter twice.
    if (!m_stateMachine.state().isBusy())
        m_becameIdle.notify();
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
    // Keeps repeated progress reports quiet: 0.421 and 0.429 of a download both read 42 %, and the
    // second emits nothing.
    if (m_activity == activity)
        return;
    m_activity = activity;
    emit activityChanged();
}

void DictationPipeline::stage(PipelineStage s) const
{
    // The stop request starts the timer that the later stages are measured from, so it must be the
    // first stage of a run; a retry reports it too, although no key was released.
    if (s == PipelineStage::stopRequested)
        m_sinceRelease.start();
    else
        qCDebug(lcDictation) << "stage:" << stageName(s) << "after" << m_sinceRelease.elapsed() << "ms";
    if (m_services.onStage)
        m_services.onStage(s);
}

void DictationPipeline::beginSession()
{
    // After the largest number the count goes on at 0. What matters is that the number differs
    // from the last one, as late answers are told apart by it.
    m_recordingSessionID = m_recordingSessionID == std::numeric_limits<std::uint64_t>::max() ? 0 : m_recordingSessionID + 1;
    // What belongs to one session is cleared, so that a new dictation does not paste with the last
    // target's settings or repeat its microphone message.
    m_activeTargetBundleId.reset();
    m_targetSettings.reset();
    m_captureLostMessage.reset();
}

void DictationPipeline::beginStream(const DictationSettings &settings, QString transcribedBefore)
{
    StreamStart start;
    start.sessionID = m_recordingSessionID;
    start.modelId = settings.modelId;
    start.language = settings.language;
    start.useServer = settings.place == TranscriptionPlace::remote;
    start.remoteModel = settings.remoteModel;
    // Tells the stream that targetKnown() will follow, which holds just when there is a service to
    // ask.
    start.targetPending = bool(m_services.frontmostApplicationId);
    start.transcribedBefore = std::move(transcribedBefore);
    m_streaming.begin(start);
}

void DictationPipeline::triggerStartRecording(bool toggleMode)
{
    if (m_quitting)
        return;
    const SteadyTime now = m_services.clock();
    const auto result = handle(Event::hotkeyDown(now, toggleMode));
    // The state machine did not take the press, for example because the last dictation is still
    // being finished. Nothing of the running session may be changed from here on.
    if (result.effect.kind != Effect::Kind::startRecording) {
        // The hands-free latch has switched on by now; left so, the next press would count as
        // switching off a recording that does not exist.
        if (toggleMode && m_services.resetLatch)
            m_services.resetLatch();
        // Said at once, in the HUD that is still up: what is spoken now is not recorded.
        if (m_stateMachine.state().isBusy() && !m_stateMachine.state().isRecording())
            setActivity(DictationMessages::stillFinishing());
        return;
    }
    // Before the stream, the capture and the target lookup, which are all given the new number.
    beginSession();
    // The steady time measures the duration, the wall time below dates the entry: a clock set
    // during the recording must not change its length.
    m_activeRecordingStartedAt = now;
    forgetHoldJournal(); // an earlier one's, kept for a failed transcription
    m_recordingWallStart = m_services.wallClock();
    qCDebug(lcDictation) << "recording" << m_recordingSessionID << (toggleMode ? "(hands-free)" : "(hold)");
    const DictationSettings settings = m_services.settings();
    beginStream(settings);
    setActivity({});
    // Neither this nor the lookup after it is waited for. Both come back later with the session
    // number, and the stream they report to has been begun above.
    startCapture(m_recordingSessionID);
    noteTargetApplication(m_recordingSessionID);
    m_streaming.listen();
    // Ready by the time the key is released, also after an idle unload.
    if (m_streaming.usesServer()) {
        // The server transcribes: no local model is loaded, let alone downloaded.
        m_services.remoteTranscriptionEngine->dictationStarted();
        return;
    }
    m_services.transcriptionEngine->dictationStarted();
    // Loading runs while the user is speaking, so that less of it is left to wait for after the
    // release.
    m_services.modelManager->preload(settings.modelId);
}

QCoro::Task<void> DictationPipeline::noteTargetApplication(std::uint64_t sessionID)
{
    if (!m_services.frontmostApplicationId)
        co_return;
    m_targetPending = true;
    QCoro::Task<QString> asking = m_tasks(m_services.frontmostApplicationId());
    const QString app = co_await asking;
    // A newer session has asked for itself; m_targetPending is left alone because it now stands
    // for that question.
    if (m_recordingSessionID != sessionID)
        co_return;
    if (!app.isEmpty()) {
        m_activeTargetBundleId = app;
        if (m_services.targetSettings)
            m_targetSettings = m_services.targetSettings(app);
    }
    // Told also when the application is unknown or has no language of its own: the stream was
    // begun with targetPending and is owed an answer.
    m_streaming.targetKnown(sessionID, m_targetSettings ? m_targetSettings->language : std::nullopt);
    // Cleared before the notify, since the condition that insertionStep() waits on reads it.
    m_targetPending = false;
    m_targetAnswered.notify();
}

// The user's settings as they are now, with the language and cleanup of the target application
// laid over them where it has its own. Before noteTargetApplication() has its answer these are the
// plain settings, so a caller that needs the target's must ask late.
DictationSettings DictationPipeline::currentSettings() const
{
    DictationSettings settings = m_services.settings();
    if (m_targetSettings) {
        if (m_targetSettings->language)
            settings.language = *m_targetSettings->language;
        if (m_targetSettings->cleanup)
            settings.cleanup = *m_targetSettings->cleanup;
    }
    return settings;
}

QCoro::Task<void> DictationPipeline::startCapture(std::uint64_t sessionID)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<void> starting = m_tasks(m_services.audioCapture->startCapture(sessionID));
        co_await starting;
    } catch (const TaskScope::OwnerGone &) {
        // The pipeline is gone, so the code below must not run: it reads members and emits.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || m_recordingSessionID != sessionID)
        co_return; // a failure of an older session changes nothing
    const QString message = DictationMessages::microphoneFailed(failure);
    qCWarning(lcAudio).noquote() << message;
    // Ends the recording in the state machine before the message goes out; the latch follows, so
    // that a hands-free key does not stay on without a microphone.
    handle(Event::cancelPressed());
    if (m_services.resetLatch)
        m_services.resetLatch();
    emit statusMessage(message, StatusKind::problem);
}

// Ends a recording for a released key, a hands-free switch-off, a lost microphone or a quit. The
// state machine decides whether it is long enough; with any other effect than the two below
// nothing more happens.
void DictationPipeline::triggerStopRecording(bool toggleMode)
{
    const std::uint64_t sid = m_recordingSessionID;
    const SteadyTime now = m_services.clock();
    const auto result = handle(toggleMode ? Event::toggleOff(now) : Event::hotkeyUp(now));
    if (result.effect.kind == Effect::Kind::stopRecordingAndTranscribe) {
        stage(PipelineStage::stopRequested);
        // With no start known the duration is 0. A start at 10 s and a release at 13.5 s give 3.5
        // s, and a negative difference is raised to 0.
        const SteadyTime startedAt = m_activeRecordingStartedAt.value_or(now);
        transcriptionFlow(sid, std::max(Seconds(0), Seconds(now - startedAt)));
    } else if (result.effect.kind == Effect::Kind::discardShortRecording) {
        setAudioLevel(0);
        // The stream is dropped before the capture is cancelled, so it no longer waits for audio
        // that nobody wants.
        m_streaming.drop();
        forgetHoldJournal();
        cancelCapture(sid);
    }
}

void DictationPipeline::triggerCancelRecording()
{
    const std::uint64_t sid = m_recordingSessionID;
    const auto result = handle(Event::cancelPressed());
    // Done whatever the effect, so that a cancel with nothing recording still releases a
    // hands-free key.
    if (m_services.resetLatch)
        m_services.resetLatch();
    if (result.effect.kind == Effect::Kind::cancelRecording) {
        setAudioLevel(0);
        m_streaming.drop();
        forgetHoldJournal();
        cancelCapture(sid);
    }
}

// Nothing after the wait touches the pipeline, so this is not bound to m_tasks and the capture is
// still cancelled when the pipeline goes meanwhile.
QCoro::Task<void> DictationPipeline::cancelCapture(std::uint64_t sessionID)
{
    QCoro::Task<void> cancelling = m_services.audioCapture->cancelCapture(sessionID);
    co_await cancelling;
}

void DictationPipeline::followModelProgress(const QString &modelId)
{
    // One connection at a time: a second would go on reporting the progress of the model followed
    // before.
    disconnect(m_modelProgress);
    m_modelProgress = connect(m_services.modelManager, &ModelManager::statusesChanged, this, [this, modelId] {
        const auto status = m_services.modelManager->status(modelId);
        // Rounded down, so that 100 % is not shown before the download is complete: 0.999 gives
        // 99.
        if (status.kind == ModelManager::ModelStatus::Kind::downloading)
            setActivity(DictationMessages::downloadingModel(int(std::floor(status.progress * 100))));
        else if (status.kind == ModelManager::ModelStatus::Kind::loading)
            setActivity(DictationMessages::loadingModel());
    });
}

QCoro::Task<void> DictationPipeline::transcriptionFlow(std::uint64_t sessionID, Seconds duration)
{
    // The stream stops listening before the capture is stopped, so the two do not both take the
    // last audio. False means that no stream of this session is left to conclude.
    QCoro::Task<bool> stopping = m_tasks(m_streaming.stopListening(sessionID));
    const bool streaming = co_await stopping;
    if (!streaming)
        co_return;
    QCoro::Task<std::vector<float>> capturing = m_tasks(m_services.audioCapture->stopCapture(sessionID));
    // The tail that the stream has not taken yet, not the whole recording: of 20 s with 17 s
    // already cut into stretches, 3 s arrive here.
    std::vector<float> rest = co_await capturing;
    stage(PipelineStage::captureStopped);
    qCDebug(lcDictation) << "the last" << durationOf(rest.size()).count() << "s of" << duration.count() << "s of recording after"
                         << m_streaming.stretches() << "stretches";
    QCoro::Task<void> concluding = m_tasks(concludeStream(std::move(rest), duration));
    co_await concluding;
}

void DictationPipeline::retryKeptRecording()
{
    if (!m_keptRecording || m_stateMachine.state().isBusy())
        return;
    const auto result = handle(Event::retryRequested());
    // When the state machine refuses, the recording stays kept for another try.
    if (result.effect.kind != Effect::Kind::transcribeKeptRecording)
        return;
    // Moved out and the member reset before the signal, so that listeners asking for a kept
    // recording find none.
    KeptRecording kept = std::move(*m_keptRecording);
    m_keptRecording.reset();
    emit keptRecordingChanged();
    beginSession(); // a new session: the paste goes where the focus is now
    qCDebug(lcDictation) << "retrying a kept recording of" << durationOf(kept.samples.size()).count() << "s";
    // The words transcribed before the failure go in front, so just the unheard audio is
    // transcribed again. Settings are read anew, which lets a retry use another model or place.
    beginStream(m_services.settings(), std::move(kept.transcribedBefore));
    noteTargetApplication(m_recordingSessionID);
    stage(PipelineStage::stopRequested);
    // Kept speech needs no second look for pauses: one stretch.
    concludeStream(std::move(kept.samples), kept.duration);
}

QCoro::Task<void> DictationPipeline::concludeStream(std::vector<float> rest, Seconds duration)
{
    DictationSettings settings = m_services.settings();
    // With a server there is no local loading to show from here; should this computer stand in
    // later, localModelInUse starts the display.
    if (!m_streaming.usesServer())
        followModelProgress(settings.modelId);
    stage(PipelineStage::modelReady);
    QCoro::Task<StreamOutcome> finishing = m_tasks(m_streaming.finish(std::move(rest)));
    StreamOutcome heard = co_await finishing;
    settings = currentSettings(); // the target's language and cleanup are known by now
    // Disconnected before the activity is cleared, as a late status change could otherwise put a
    // loading text back.
    disconnect(m_modelProgress);
    setActivity({});
    stage(PipelineStage::transcribed);
    if (heard.failure) {
        const QString message = DictationMessages::transcriptionFailed(*heard.failure);
        qCWarning(lcSpeech).noquote() << message;
        // Keeps the audio not yet heard along with the text so far, while the duration stays that
        // of the whole dictation. The journal of the hold is not forgotten here, so the words
        // survive a kill before the retry.
        m_keptRecording = KeptRecording{std::move(heard.unheard), duration, heard.text};
        emit keptRecordingChanged();
        handle(Event::transcriptionFailed());
        emit statusMessage(message, StatusKind::problem);
        co_return;
    }
    // These belong to one dictation; left over, they would be repeated in the note of the next
    // paste.
    m_fallbackMessage.reset();
    m_cleanupMessage.reset();
    if (heard.fellBack)
        m_fallbackMessage = DictationMessages::transcribedLocallyInstead(heard.fallbackReason);
    qCDebug(lcDictation) << "transcript of" << heard.text.size() << "characters";
    // Asked just when this computer took part: a server's language support says nothing about the
    // local model. An unknown model is named by its id.
    if (!heard.serverOnly && settings.language.requiresMultilingualModel() && !WhisperModelInfo::isMultilingualModel(settings.modelId)) {
        const auto info = WhisperModelInfo::info(settings.modelId);
        emit statusMessage(DictationMessages::englishOnlyModel(info ? info->displayName : settings.modelId, settings.language.displayName()),
                           StatusKind::englishOnlyWarning);
    }

    // A server that answers no words for speech: said, not a silent nothing.
    if (heard.serverOnly && heard.heardSpeech && heard.text.trimmed().isEmpty() && duration.count() >= 2.0) {
        // Needs speech heard and at least 2 s of recording: after 1.9 s without words nothing is
        // said. The flow goes on below all the same, so that the state machine gets its event.
        const QString message = DictationMessages::serverHeardNothing(duration);
        qCWarning(lcSpeech).noquote() << message;
        emit statusMessage(message, StatusKind::problem);
    }

    // Cleanup is passed as off during a quit, which cannot wait for it; the raw words are then
    // kept.
    const auto result = handle(Event::transcriptionSucceeded(heard.text, settings.cleanup.isEnabled && !m_quitting));
    if (result.effect.kind != Effect::Kind::insertText && result.effect.kind != Effect::Kind::runPostProcessing) {
        forgetHoldJournal(); // nothing to keep
        co_return;
    }
    DictationRecord entry;
    entry.rawText = result.effect.text; // as the state machine trimmed it
    entry.durationSeconds = duration.count();
    entry.modelId = heard.transcribedWith.isEmpty() ? settings.modelId : heard.transcribedWith;
    const auto preset = settings.cleanup.activePreset();
    if (settings.cleanup.isEnabled && preset)
        entry.presetName = preset->name;
    entry.incognito = settings.incognito;
    entry.createdAt = m_services.wallClock();
    if (m_holdJournal)
        entry.replacesJournalOf = m_holdJournal->createdAt;
    QCoro::Task<void> keeping = m_tasks(m_delivery.keepPending(entry));
    // Waited for before cleanup or paste begin, so that the transcript is written by the time
    // either can be interrupted.
    co_await keeping;
    m_holdJournal.reset(); // the finished one has taken its journal over

    // Looked at again after the wait above, during which a quit may have come. The cleanup branch
    // needs no such check, as cleanUp() does not wait once the delivery is quitting.
    if (m_quitting && result.effect.kind == Effect::Kind::insertText)
        co_await keepUnpasted(entry);
    else if (result.effect.kind == Effect::Kind::insertText)
        co_await insertionStep(entry, result.effect.text, heard.vocabulary, settings);
    else
        co_await cleanupStep(entry, heard.vocabulary, settings);
}

QCoro::Task<void> DictationPipeline::cleanupStep(DictationRecord entry, Vocabulary vocabulary, DictationSettings settings)
{
    const QString raw = entry.rawText;
    QCoro::Task<std::optional<PostProcessingOutcome>> cleaning =
        m_tasks(m_delivery.cleanUp(raw, vocabulary.glossary(), settings.cleanup));
    const std::optional<PostProcessingOutcome> outcome = co_await cleaning;
    if (!outcome) { // quitting
        // The state machine is still waiting for the cleanup, so it is given the raw text before
        // keepUnpasted() reports the insertion as completed.
        handle(Event::postProcessingFinished(raw));
        co_await keepUnpasted(entry);
        co_return;
    }
    stage(PipelineStage::cleanedUp);
    if (outcome->didFallbackToRaw && outcome->fallbackReason) {
        qCWarning(lcCleanup).noquote() << "cleanup fell back to the raw transcript:" << *outcome->fallbackReason;
        // Kept for the note of the paste, which would otherwise clear this message from the status
        // line moments later.
        m_cleanupMessage = DictationMessages::cleanupFellBack(*outcome->fallbackReason);
        emit statusMessage(m_cleanupMessage, StatusKind::problem);
        emit cleanupFallbackNotice(*m_cleanupMessage);
    }
    const auto result = handle(Event::postProcessingFinished(outcome->text));
    if (result.effect.kind != Effect::Kind::insertText)
        co_return;
    // After a fallback cleanedText stays empty, so the history does not present the raw words as
    // cleaned. A real result is written to the journal once more, now with both texts.
    if (!outcome->didFallbackToRaw) {
        entry.cleanedText = outcome->text;
        QCoro::Task<void> keeping = m_tasks(m_delivery.keepPending(entry));
        co_await keeping;
    }
    // The cleanup and the write both take time, so a quit may have come since the transcript was
    // ready.
    if (m_quitting)
        co_await keepUnpasted(entry);
    else
        co_await insertionStep(entry, result.effect.text, vocabulary, settings);
}

QCoro::Task<void> DictationPipeline::insertionStep(DictationRecord entry, QString text, Vocabulary vocabulary, DictationSettings settings)
{
    // Bounded by targetAnswerLimit: without an answer by then the paste goes on with default
    // options.
    if (m_targetPending) { // asked at the start; its paste settings are needed now
        QCoro::Task<void> answered =
            m_tasks.waitUntil(m_targetAnswered, [this] { return !m_targetPending || m_quitting; }, targetAnswerLimit);
        co_await answered;
    }
    // An unknown target leaves the last known one standing, and the same application twice in a
    // row emits no signal.
    if (m_activeTargetBundleId && m_activeTargetBundleId != m_lastTargetApplication) {
        m_lastTargetApplication = m_activeTargetBundleId;
        emit lastTargetApplicationChanged();
    }
    PasteOptions options = m_targetSettings ? m_targetSettings->paste : PasteOptions{};
    // Taken from the general settings, also when the target brought paste options of its own.
    options.spaceAfterWhenUnknown = settings.spaceAfterDictation;
    // A paste clears the status line, except the word that the microphone went
    // away (this dictation may be missing its end), that the server failed and
    // this computer stood in, or that the cleanup fell back.
    std::optional<QString> note = m_captureLostMessage;
    // Joins the messages that exist with a space: a lost microphone and a failed cleanup give both
    // sentences, while none at all leaves the note empty and the status line is cleared.
    for (const std::optional<QString> &more : {m_fallbackMessage, m_cleanupMessage})
        if (more)
            note = note ? *note + QLatin1Char(' ') + *more : *more;
    QCoro::Task<DictationRecord> pasting = m_tasks(m_delivery.paste(std::move(entry), text, std::move(vocabulary), options, note));
    DictationRecord pasted = co_await pasting;
    stage(PipelineStage::pasted);
    // Added after the paste, for the history alone; an unknown target stays empty.
    pasted.targetAppBundleId = m_activeTargetBundleId;
    QCoro::Task<void> recording = m_tasks(m_delivery.record(std::move(pasted)));
    // The save is waited for before the insertion is reported as completed. The pipeline is busy
    // until then, so finishForQuit() covers the save too.
    co_await recording;
    m_services.modelManager->scheduleIdleUnload(m_services.settings().modelId);
    handle(Event::insertionCompleted());
    stage(PipelineStage::finished);
}

QCoro::Task<void> DictationPipeline::keepUnpasted(DictationRecord entry)
{
    QCoro::Task<QString> keeping = m_tasks(m_delivery.keepUnpasted(std::move(entry)));
    // Stored before handle(), which wakes finishForQuit(); that one returns this message to its
    // caller.
    m_quitMessage = co_await keeping;
    handle(Event::insertionCompleted());
    stage(PipelineStage::finished);
}

QCoro::Task<void> DictationPipeline::pasteLastDictation()
{
    // Whether a dictation is under way is read now and handed over, since the delivery does not
    // know the state machine.
    QCoro::Task<void> pasting =
        m_tasks(m_delivery.pasteAgain(m_stateMachine.state().isBusy(), m_services.settings().spaceAfterDictation));
    co_await pasting;
}

QCoro::Task<std::optional<QString>> DictationPipeline::finishForQuit(std::chrono::milliseconds bound)
{
    // Set before the recording is stopped, so that the flow started below finds it and neither
    // cleans up nor pastes.
    m_quitting = true;
    m_delivery.quit();
    // A recording is stopped and transcribed like a release of the key; what
    // it says is kept, not pasted.
    if (m_stateMachine.state().isRecording()) {
        if (m_services.resetLatch)
            m_services.resetLatch();
        // A recording too short to keep is discarded here, and the wait below then has nothing
        // left to wait for.
        triggerStopRecording(m_stateMachine.state().isToggleMode);
    }
    QCoro::Task<void> idle = m_tasks.waitUntil(m_becameIdle, [this] { return !m_stateMachine.state().isBusy(); }, bound);
    co_await idle;
    // The wait also ends when the bound has run out, so the state tells which of the two it was. A
    // message already set by keepUnpasted() is more exact and is left as it is.
    if (m_stateMachine.state().isBusy()) {
        qCWarning(lcDictation) << "The dictation under way did not finish within" << bound.count()
                               << "ms of the quit; it is given up";
        // Its words exist nowhere else: the user hears of it rather than finding nothing.
        if (!m_quitMessage)
            m_quitMessage = DictationMessages::quitBeforeTranscribed();
    }
    std::optional<QString> message = m_quitMessage; // a copy: GCC 12 and members in co_return
    co_return message;
}

QCoro::Task<void> DictationPipeline::waitUntilIdle()
{
    // A custom awaiter: a queued signal connection would be hit again by a
    // second transition after the first one had resumed and freed it.
    co_await IdleAwaiter{this};
}

} // namespace scrivo
