#pragma once

#include "audio/AudioCapturing.h"
#include "base/Clock.h"
#include "base/Notifier.h"
#include "base/TaskScope.h"
#include "cleanup/PostProcessingSettings.h"
#include "cleanup/PostProcessor.h"
#include "dictation/ContextPolicy.h"
#include "dictation/DictationDelivery.h"
#include "dictation/DictationStateMachine.h"
#include "dictation/StretchCutter.h"
#include "dictation/StreamingTranscriber.h"
#include "insertion/TextInjector.h"
#include "speech/DictationLanguage.h"
#include "speech/ModelManager.h"
#include "speech/RemoteTranscriptionEngine.h"
#include "speech/TranscriptionEngine.h"
#include "speech/VoiceActivity.h"
#include "vocabulary/Vocabulary.h"

#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace scrivo {

// Points of a dictation that a benchmark may time.
enum class PipelineStage { stopRequested, captureStopped, modelReady, transcribed, cleanedUp, pasted, finished };

// The settings one dictation uses, read when it needs them.
struct DictationSettings {
    QString modelId; // the local model; with a server, the one to fall back on
    DictationLanguage language = DictationLanguage::english;
    PostProcessingSettings cleanup;
    bool incognito = false;
    TranscriptionPlace place = TranscriptionPlace::local;
    QString remoteModel; // what the server is asked for, for the history
    bool spaceAfterDictation = true; // where the text before the caret cannot be read
};

// What the user set for the application being dictated into, over the
// general settings.
struct TargetSettings {
    std::optional<DictationLanguage> language;
    std::optional<PostProcessingSettings> cleanup; // the cleanup to use there (perhaps off)
    PasteOptions paste;
};

// Everything the pipeline uses of the outside world.
struct DictationServices {
    std::shared_ptr<AudioCapturing> audioCapture;
    std::shared_ptr<TranscriptionEngine> transcriptionEngine;
    // The server's engine, used when the settings say so; the local engine
    // stands in when it fails and the local model is on disk.
    std::shared_ptr<TranscriptionEngine> remoteTranscriptionEngine;
    ModelManager *modelManager = nullptr;
    std::shared_ptr<TextInjector> textInjector;
    std::function<DictationSettings()> settings;
    // Clears the hotkey monitor's hands-free latch.
    std::function<void()> resetLatch;
    // The focused application's id, asked off the GUI thread; empty when unknown.
    std::function<QCoro::Task<QString>()> frontmostApplicationId;
    // The user's settings for an application id, if any. Optional.
    std::function<std::optional<TargetSettings>(const QString &)> targetSettings;
    // The cleanup chain for a raw transcript, with the words to spell as
    // written (empty for none) and the cleanup settings to use; never fails.
    std::function<QCoro::Task<PostProcessingOutcome>(QString, QString, PostProcessingSettings)> runPostProcessing;
    // The user's vocabulary as it is now (none: no vocabulary); never fails.
    std::function<QCoro::Task<Vocabulary>()> vocabulary;
    // Saves the dictation and reloads the recent entries; failures are the callee's to report.
    std::function<QCoro::Task<void>(DictationRecord)> record;
    // Keeps a finished transcript where a restart finds it until `record` has
    // saved it (a kill must not lose it); never called in incognito. Optional.
    std::function<QCoro::Task<void>(DictationRecord)> keepPending;
    // Drops such a journal (by the record's creation time): the text of a
    // recording kept while it is spoken, once the finished one is kept or
    // the recording is cancelled. Optional.
    std::function<QCoro::Task<void>(DictationRecord)> forgetPending;
    SteadyClock clock = steadyNow; // times the recording
    WallClock wallClock = wallNow; // dates the record
    std::function<void(PipelineStage)> onStage; // optional, for timing
    // Finds the pauses, so that a dictation is transcribed stretch by stretch
    // while it is spoken; without it (or its model) each dictation is
    // transcribed whole at release.
    std::shared_ptr<VoiceActivityDetecting> voiceActivity;
    std::chrono::milliseconds streamingInterval{200}; // how often the audio heard so far is looked at
    StretchCutter::Tuning cutting;
    ContextPolicy::Tuning context;
};

// Carries each dictation from key press to pasted text: the state machine
// decides, the pipeline performs the effect. It conducts: the recording and
// the focused application are its own; the transcription while the user
// speaks is the StreamingTranscriber's, and the cleanup, the paste and the
// record are the DictationDelivery's. Every recording has a session number,
// so late capture calls of an older recording change nothing.
// Main thread; tasks end without effect once the pipeline is gone.
class DictationPipeline : public QObject {
    Q_OBJECT
public:
    explicit DictationPipeline(DictationServices services, QObject *parent = nullptr);
    ~DictationPipeline() override;

    const DictationStateMachine &stateMachine() const { return m_stateMachine; }
    float audioLevel() const { return m_audioLevel; }
    std::uint64_t recordingSessionID() const { return m_recordingSessionID; }
    // What the dictation is waiting for beyond its phase ("Downloading model… 42 %"); empty otherwise.
    const QString &activity() const { return m_activity; }
    // The words of this dictation transcribed so far, while it is spoken.
    const QString &preview() const { return m_streaming.preview(); }

    void triggerStartRecording(bool toggleMode);
    void triggerStopRecording(bool toggleMode);
    void triggerCancelRecording();
    // A recording whose transcription failed is kept until it is transcribed
    // again; this starts that when idle.
    bool hasKeptRecording() const { return m_keptRecording.has_value(); }
    void retryKeptRecording();

    // Resolves when the dictation in flight (if any) has returned to idle.
    QCoro::Task<void> waitUntilIdle();

    // Pastes the most recent dictation's final text again at the cursor (kept
    // in memory only, also in incognito, gone when Scrivo quits). Problems go
    // to the status line.
    QCoro::Task<void> pasteLastDictation();
    bool hasLastDictation() const { return m_delivery.hasLastDictation(); }
    // The application the last dictation went to, when it was known (memory only).
    const std::optional<QString> &lastTargetApplication() const { return m_lastTargetApplication; }

    // Scrivo is quitting: the dictation under way is finished without a
    // paste (kept in the history, which the message returned says) or, past
    // `bound`, given up; a paste in progress puts the clipboard back at once.
    // New dictations are refused from now on.
    QCoro::Task<std::optional<QString>> finishForQuit(std::chrono::milliseconds bound);

signals:
    void stateChanged();
    void audioLevelChanged();
    void activityChanged();
    void previewChanged();
    void keptRecordingChanged();
    void lastTargetApplicationChanged();
    // The status line: a message to show, or none to clear it.
    void statusMessage(std::optional<QString> message, StatusKind kind);
    // The cleanup fell back to the text as said: for the HUD, once the paste is done.
    void cleanupFallbackNotice(const QString &message);

private:
    DictationStateMachine::TransitionResult handle(const DictationStateMachine::Event &event);
    void setAudioLevel(float level);
    void setActivity(const QString &activity);
    void stage(PipelineStage s) const;
    // The next session number; what was known of the last recording's target goes.
    void beginSession();
    // A new recording's (or a retried one's) stream.
    void beginStream(const DictationSettings &settings, QString transcribedBefore = {});
    QCoro::Task<void> startCapture(std::uint64_t sessionID);
    QCoro::Task<void> noteTargetApplication(std::uint64_t sessionID);
    // The general settings with those of the target application over them.
    DictationSettings currentSettings() const;
    QCoro::Task<void> cancelCapture(std::uint64_t sessionID);
    QCoro::Task<void> transcriptionFlow(std::uint64_t sessionID, Seconds duration);
    // The release's end of a dictation: the rest transcribed, then the paste,
    // or the failure with the recording kept.
    QCoro::Task<void> concludeStream(std::vector<float> rest, Seconds duration);
    QCoro::Task<void> cleanupStep(DictationRecord entry, Vocabulary vocabulary, DictationSettings settings);
    QCoro::Task<void> insertionStep(DictationRecord entry, QString text, Vocabulary vocabulary, DictationSettings settings);
    QCoro::Task<void> keepUnpasted(DictationRecord entry);
    void followModelProgress(const QString &modelId);
    void captureBroke(std::uint64_t sessionID, const QString &reason);
    void previewed();
    void journalHold();
    void forgetHoldJournal();

    DictationServices m_services;
    DictationStateMachine m_stateMachine;
    StreamingTranscriber m_streaming;
    DictationDelivery m_delivery;
    float m_audioLevel = 0;
    QString m_activity;
    std::optional<SteadyTime> m_activeRecordingStartedAt;
    std::optional<QString> m_activeTargetBundleId;
    std::optional<TargetSettings> m_targetSettings; // of the application being dictated into
    std::optional<QString> m_lastTargetApplication;
    // Set when this recording's microphone went away; said again after the paste.
    std::optional<QString> m_captureLostMessage;
    // Said after the paste: the server failed and this computer transcribed.
    std::optional<QString> m_fallbackMessage;
    // Said after the paste, and until the next dictation: the cleanup fell back.
    std::optional<QString> m_cleanupMessage;
    // The text transcribed while the key is held, journaled as it grows so a
    // kill before the end keeps it; dropped once the finished one is kept.
    std::optional<DictationRecord> m_holdJournal;
    WallTime m_recordingWallStart{};
    // What a retry needs: the text of the stretches done before one failed,
    // and the audio from that one on.
    struct KeptRecording {
        std::vector<float> samples;
        Seconds duration{0};
        QString transcribedBefore;
    };
    std::optional<KeptRecording> m_keptRecording;
    bool m_targetPending = false; // the focused application's id is still being asked
    Notifier m_targetAnswered;
    std::uint64_t m_recordingSessionID = 0;
    QMetaObject::Connection m_modelProgress;
    mutable QElapsedTimer m_sinceRelease; // for the stage log
    std::vector<std::coroutine_handle<>> m_idleWaiters;
    bool m_quitting = false;
    Notifier m_becameIdle;
    std::optional<QString> m_quitMessage;

    struct IdleAwaiter {
        DictationPipeline *pipeline;
        bool await_ready() const noexcept { return !pipeline->m_stateMachine.state().isBusy(); }
        void await_suspend(std::coroutine_handle<> waiter) { pipeline->m_idleWaiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    TaskScope m_tasks; // last, so it goes first: the coroutines end with the pipeline
};

} // namespace scrivo
