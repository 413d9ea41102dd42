#pragma once

#include "base/TaskScope.h"
#include "appstate/AppSettings.h"
#include "appstate/ComputerCheck.h"
#include "appstate/MicrophoneLevel.h"
#include "appstate/HistoryModel.h"
#include "appstate/LoginItem.h"
#include "appstate/Permissions.h"
#include "appstate/SoftwareUpdaterManager.h"
#include "appstate/StatusLine.h"
#include "audio/AudioInput.h"
#include "audio/AudioLevelMeter.h"
#include "audio/CuedCapture.h"
#include "audio/QuietMedia.h"
#include "cleanup/KeychainStoring.h"
#include "cleanup/TimeoutFallbackPostProcessor.h"
#include "diagnostics/Doctor.h"
#include "dictation/DictationPipeline.h"
#include "hotkeys/HotkeyManager.h"
#include "insertion/FocusProbe.h"
#include "insertion/PasteAccess.h"
#include "speech/ModelManager.h"
#include "vocabulary/VocabularyStore.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace scrivo {

// Everything AppState uses of the outside world, handed in by the application
// (real services) or by tests (fakes).
struct AppServices {
    std::unique_ptr<Preferences> preferences;
    std::shared_ptr<KeychainStoring> keychain;
    std::shared_ptr<TranscriptionEngine> transcriptionEngine;
    std::shared_ptr<VoiceActivityDetecting> voiceActivity; // none: each dictation is transcribed at release
    std::unique_ptr<ModelManager> modelManager;
    std::shared_ptr<AudioCapturing> audioCapture;
    std::shared_ptr<TextInjector> textInjector;
    std::unique_ptr<HotkeyManager> hotkeyManager;
    HistoryModel::Opener openHistory;              // runs on the history's worker; may throw
    // Where finished dictations wait until saved, and where a killed Scrivo's
    // leftovers are found at start (the runtime directory); empty: none.
    QString journalFolder;
    // The platform's microphone (sources, the chosen one, the sound settings),
    // its paste path and its focus probe: asked on workers.
    std::shared_ptr<AudioInput> microphone = std::make_shared<NoAudioInput>();
    std::shared_ptr<PasteAccess> pasteAccess = std::make_shared<NoPasteAccess>();
    std::shared_ptr<FocusProbe> focus = std::make_shared<NoFocusProbe>();
    // Other programs' players, paused while recording when the setting says so.
    std::shared_ptr<MediaPlayers> mediaPlayers = std::make_shared<NoMediaPlayers>();
    // The cues when recording starts and ends, when the setting says so.
    std::shared_ptr<FeedbackSounds> sounds = std::make_shared<NoFeedbackSounds>();
    std::chrono::milliseconds permissionPollInterval{1000};
    std::shared_ptr<AudioLevelMeter> levelMeter; // none: the setup shows no level
    QNetworkAccessManager *network = nullptr;
    std::shared_ptr<Autostart> autostart = std::make_shared<NoAutostart>(); // what the login switch turns on
    std::unique_ptr<UpdateChecker> updateChecker; // none: updates come from the package manager
    std::shared_ptr<VocabularyStore> vocabulary;  // none: dictation without a vocabulary
    SteadyClock clock = steadyNow;
    WallClock wallClock = wallNow;
    std::chrono::milliseconds cleanupTimeout = TimeoutFallbackPostProcessor::defaultTimeout;
    std::chrono::milliseconds noticeDuration{5000}; // how long a HUD notice stays
    RemoteTranscriptionLimits remoteTranscriptionLimits; // shorter in tests
    std::function<void(PipelineStage)> onStage; // optional, for timing
    // The checks of this computer ("Check This Computer"), made afresh for each run.
    std::shared_ptr<DiagnosticChecks> diagnosticChecks; // none: nothing to check
};

// The one observable application object that every view binds to: a façade
// over the settings, the permissions, the history, the status line and the
// dictation pipeline. Main thread.
class AppState : public QObject {
    Q_OBJECT
public:
    explicit AppState(AppServices services, QObject *parent = nullptr);
    ~AppState() override;

    // The user's settings: a view shows one with `value()`, listens to its
    // `onChange(this, ...)` and changes it through the setters below.
    AppSettings &settings() { return m_settings; }
    const AppSettings &settings() const { return m_settings; }

    // Observed properties.
    const DictationStateMachine &stateMachine() const { return m_pipeline->stateMachine(); }
    bool microphoneGranted() const { return m_permissions.microphoneGranted(); }
    bool accessibilityGranted() const { return m_permissions.accessibilityGranted(); }
    // How Scrivo pastes in this session and what is missing, for the paste
    // permission's row and the wizard.
    QString pastePathDescription() const { return m_services.pasteAccess->description(); }
    bool incognitoMode() const { return m_settings.incognitoMode.value(); }
    const QString &selectedModelId() const { return m_settings.selectedModelId.value(); }
    const DictationLanguage &selectedLanguage() const { return m_settings.selectedLanguage.value(); }
    bool hasCompletedOnboarding() const { return m_settings.hasCompletedOnboarding.value(); }
    const PushToTalkModifier &selectedModifier() const { return m_settings.selectedModifier.value(); }
    bool doubleTapToggleEnabled() const { return m_settings.doubleTapToggleEnabled.value(); }
    const PostProcessingSettings &postProcessingSettings() const { return m_settings.postProcessingSettings.value(); }
    const QString &toggleDictationShortcut() const { return m_settings.toggleDictationShortcut.value(); }
    int idleUnloadMinutes() const { return m_settings.idleUnloadMinutes.value(); }
    // The chosen microphone's name; empty for the system default.
    const QString &microphone() const { return m_settings.microphone.value(); }
    // Where dictations are transcribed, and the server's address and model.
    TranscriptionPlace transcriptionPlace() const { return m_settings.transcriptionEngine.value(); }
    void setTranscriptionPlace(TranscriptionPlace place) { m_settings.transcriptionEngine.set(place); }
    const QString &remoteTranscriptionURL() const { return m_settings.remoteTranscriptionURL.value(); }
    void setRemoteTranscriptionURL(const QString &url) { m_settings.remoteTranscriptionURL.set(url); }
    const QString &remoteTranscriptionModel() const { return m_settings.remoteTranscriptionModel.value(); }
    void setRemoteTranscriptionModel(const QString &model) { m_settings.remoteTranscriptionModel.set(model); }
    // Sends the short test recording to the server as set now; its answer and round trip.
    QCoro::Task<RemoteAnswer> testRemoteTranscription();
    // A recording whose transcription failed, kept for "Retry".
    bool hasKeptRecording() const { return m_pipeline->hasKeptRecording(); }
    void retryKeptRecording() { m_pipeline->retryKeptRecording(); }
    void setMicrophone(const QString &name) { m_settings.microphone.set(name); }
    // The sound server's input sources, asked off the GUI thread.
    QCoro::Task<std::vector<AudioSource>> availableMicrophones();
    // While a dictation runs: what the desktop calls the microphone it records
    // from, when that is not the system default; empty otherwise.
    const QString &microphoneInUse() const { return m_microphoneInUse; }
    // The key held to dictate as the user knows it: the desktop's own name for
    // it where the desktop's shortcuts decide it (Wayland), else the chosen key.
    QString holdKeyName() const { return m_holdKeyName.isEmpty() ? selectedModifier().shortName() : m_holdKeyName; }
    QString holdKeyDisplayName() const { return m_holdKeyName.isEmpty() ? selectedModifier().displayName() : m_holdKeyName; }
    void setHoldKeyName(const QString &name)
    {
        m_holdKeyName = name;
        emit holdKeyChanged();
    }
    bool startsAtLogin() const { return m_loginItem.isEnabled(); }
    float audioLevel() const { return m_pipeline->audioLevel(); }
    // What the dictation waits for beyond its phase ("Downloading model… 42 %"); empty otherwise.
    const QString &dictationActivity() const { return m_pipeline->activity(); }
    // The words of the dictation being spoken, as far as they are transcribed.
    const QString &dictationPreview() const { return m_pipeline->preview(); }
    const std::optional<QString> &lastStatusMessage() const { return m_status.message(); }
    const QList<TranscriptEntry> &recentEntries() const { return m_history.recentEntries(); }
    ModelManager &modelManager() { return *m_services.modelManager; }
    HistoryModel &history() { return m_history; }
    AsyncKeychain &keychain() { return *m_keychain; }
    std::uint64_t recordingSessionID() const { return m_pipeline->recordingSessionID(); }
    SoftwareUpdaterManager &softwareUpdater() { return m_softwareUpdater; }
    // The setup's microphone level and "Check This Computer", for the views that show them.
    MicrophoneLevel &microphoneLevel() { return m_microphoneLevel; }
    ComputerCheck &computerCheck() { return m_computerCheck; }
    // The vocabulary file; none in a state built without one.
    VocabularyStore *vocabulary() { return m_services.vocabulary.get(); }
    // Shows a message in the status line (for problems found outside a dictation).
    void reportStatus(const QString &message) { m_status.set(message); }

    // How each application is dictated into.
    const AppProfiles &appProfiles() const { return m_settings.appProfiles.value(); }
    void setAppProfiles(const AppProfiles &profiles) { m_settings.appProfiles.set(profiles); }
    // The application the last dictation went to (memory only).
    const std::optional<QString> &lastTargetApplication() const { return m_pipeline->lastTargetApplication(); }
    bool spaceAfterDictation() const { return m_settings.spaceAfterDictation.value(); }
    void setSpaceAfterDictation(bool value) { m_settings.spaceAfterDictation.set(value); }
    // "Use the GPU" (Whisper models; switching loads the model anew), and the
    // GPU there is to use or why there is none (asked off the GUI thread).
    bool useGpu() const { return m_settings.useGpu.value(); }
    void setUseGpu(bool value) { m_settings.useGpu.set(value); }
    // Other programs' media players pause while recording and play on after it.
    bool pauseMediaWhileDictating() const { return m_settings.pauseMediaWhileDictating.value(); }
    void setPauseMediaWhileDictating(bool value) { m_settings.pauseMediaWhileDictating.set(value); }
    // A sound when recording starts and when it ends (never in the recording).
    bool playSounds() const { return m_settings.playSounds.value(); }
    void setPlaySounds(bool value) { m_settings.playSounds.set(value); }
    QCoro::Task<GpuOffer> gpuOffer() { return m_services.transcriptionEngine->gpuOffer(); }
    // Preference setters: each writes at once, also an equal value.
    void setIncognitoMode(bool value) { m_settings.incognitoMode.set(value); }
    void setSelectedModelId(const QString &value) { m_settings.selectedModelId.set(value); }
    void setSelectedLanguage(const DictationLanguage &value) { m_settings.selectedLanguage.set(value); }
    void setHasCompletedOnboarding(bool value) { m_settings.hasCompletedOnboarding.set(value); }
    void setSelectedModifier(const PushToTalkModifier &value) { m_settings.selectedModifier.set(value); }
    void setDoubleTapToggleEnabled(bool value) { m_settings.doubleTapToggleEnabled.set(value); }
    void setPostProcessingSettings(const PostProcessingSettings &value) { m_settings.postProcessingSettings.set(value); }
    void setIdleUnloadMinutes(int minutes) { m_settings.idleUnloadMinutes.set(minutes); }
    // Writes or removes the desktop's autostart entry for Scrivo.
    void setStartsAtLogin(bool enabled) { m_loginItem.setEnabled(enabled); }
    // Binds the global toggle shortcut at once and stores it; when another
    // program holds the combination nothing is stored and the reason returned.
    std::optional<QString> setToggleDictationShortcut(const QString &value);

    // Derived.
    std::optional<WhisperModelInfo> selectedModelInfo() const;
    QString selectedModelDisplayName() const;
    bool isSelectedModelMultilingual() const;
    // The selected model cannot transcribe the selected language (an
    // English-only model, or Parakeet outside its European languages).
    bool needsMultilingualModelForSelectedLanguage() const;
    bool selectedModelSupports(const DictationLanguage &language) const;
    QString activePresetName() const;


    // Permissions.
    QCoro::Task<void> refreshPermissions() { return m_permissions.refresh(); }
    QCoro::Task<void> requestMicrophonePermission() { return m_permissions.requestMicrophone(); }
    // Refreshes, then keeps polling the paste path until it works (a settings tab being shown).
    QCoro::Task<void> refreshAndWatchPermissions();
    // There is no settings page for the paste path: say what this session needs, and watch for it.
    void openAccessibilitySettings();
    void startAccessibilityPolling() { m_permissions.startPolling(); }
    void stopAccessibilityPolling() { m_permissions.stopPolling(); }
    bool isAccessibilityPolling() const { return m_permissions.isPolling(); }

    // Models and languages.
    void selectLanguage(const DictationLanguage &language);
    void selectModel(const QString &modelId);
    QCoro::Task<void> downloadAndActivateRecommendedMultilingualModel();
    QCoro::Task<void> reloadRecentEntries() { return m_history.reloadRecentEntries(); }

    // The pipeline.
    // Without a model on disk nothing is recorded: the HUD says so at once.
    void triggerStartRecording(bool toggleMode);
    // A short message for the HUD when the key was pressed but no dictation
    // started (no model yet); empty otherwise. It clears itself.
    const QString &hudNotice() const { return m_hudNotice; }
    // What the notice is about, so the HUD can offer the settings that answer it.
    enum class HudNoticeKind { model, cleanup };
    HudNoticeKind hudNoticeKind() const { return m_hudNoticeKind; }
    // Why this start looks like a first one although preferences were there (empty: it does not).
    const QString &preferencesNotice() const { return m_preferencesNotice; }
    void triggerStopRecording(bool toggleMode);
    void triggerCancelRecording();
    // The cleanup of a raw transcript; `glossary` lists words to spell as written.
    // `cleanup`: other settings than the general ones (an application's).
    QCoro::Task<PostProcessingOutcome> runPostProcessing(QString rawText, QString glossary = {},
                                                         std::optional<PostProcessingSettings> cleanup = std::nullopt);
    // Dictation driven from outside the keyboard monitor, exactly as its keys.
    void pressPushToTalk() { m_services.hotkeyManager->pressPushToTalk(); }
    void releasePushToTalk() { m_services.hotkeyManager->releasePushToTalk(); }
    void toggleDictation() { m_services.hotkeyManager->toggle(); }
    void cancelDictation() { m_services.hotkeyManager->cancel(); }
    // Resolves when the dictation in flight (if any) has returned to idle.
    QCoro::Task<void> waitUntilIdle() { return m_pipeline->waitUntilIdle(); }
    // The most recent dictation's text at the cursor again (memory only).
    // A call while one runs is dropped without a word (a script's flood of
    // them must not queue pastes, messages or memory).
    QCoro::Task<void> pasteLastDictation();
    bool hasLastDictation() const { return m_pipeline->hasLastDictation(); }
    // Quitting: finishes or gives up the dictation under way within `bound`;
    // resolves to what the user must be told (the dictation was not pasted).
    // The media players paused for the recording play on before it resolves.
    QCoro::Task<std::optional<QString>> finishForQuit(std::chrono::milliseconds bound);
    // At start: what a killed Scrivo left half done (the clipboard of a paste,
    // unsaved dictations) is put right.
    QCoro::Task<void> recoverAfterKill();

signals:
    void stateChanged();
    void permissionsChanged();
    void microphoneInUseChanged();
    void startsAtLoginChanged(bool on);
    // The hold key's name: the chosen key, or the desktop's name for it.
    void holdKeyChanged();
    void audioLevelChanged();
    void dictationActivityChanged();
    void dictationPreviewChanged();
    void lastStatusMessageChanged();
    void hudNoticeChanged();
    void lastTargetApplicationChanged();
    void recentEntriesChanged();
    void keptRecordingChanged();

private:
    QCoro::Task<QString> askFrontmostApplication();
    void followRecording();
    QCoro::Task<void> noteMicrophoneInUse(std::uint64_t ask);
    void wireSettings();

    AppServices m_services;
    AppSettings m_settings;
    std::shared_ptr<AsyncKeychain> m_keychain;
    StatusLine m_status;
    LoginItem m_loginItem;
    Permissions m_permissions;
    HistoryModel m_history;
    SoftwareUpdaterManager m_softwareUpdater;
    SerialExecutor m_probeExecutor; // asks the display server which window has focus
    std::shared_ptr<RemoteTranscriptionEngine> m_remoteEngine;
    std::unique_ptr<DictationPipeline> m_pipeline;
    QuietMedia m_quietMedia;
    QString m_microphoneInUse;
    bool m_wasRecording = false;
    std::uint64_t m_microphoneAsk = 0; // the latest recording's question for its microphone
    QString m_hudNotice;
    QString m_preferencesNotice;
    HudNoticeKind m_hudNoticeKind = HudNoticeKind::model;
    QString m_holdKeyName; // set by the desktop's shortcuts; empty: the chosen key
    QTimer m_hudNoticeTimer;
    bool m_hudNoticeUntilRelease = false; // a refused press: the notice stays while the key is held
    MicrophoneLevel m_microphoneLevel;
    ComputerCheck m_computerCheck;
    bool m_pastingAgain = false;
    TaskScope m_tasks; // last, so it goes first: the coroutines end with this object
};

} // namespace scrivo
