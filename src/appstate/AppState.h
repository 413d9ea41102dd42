#pragma once

#include "audio/AudioCapturing.h"
#include "cleanup/KeychainStoring.h"
#include "cleanup/PostProcessingSettings.h"
#include "cleanup/PostProcessor.h"
#include "base/Clock.h"
#include "dictation/DictationStateMachine.h"
#include "hotkeys/HotkeyManager.h"
#include "appstate/HudPresenter.h"
#include "appstate/Preferences.h"
#include "base/SerialExecutor.h"
#include "history/HistoryStore.h"
#include "insertion/TextInjector.h"
#include "speech/ModelManager.h"
#include "speech/TranscriptionEngine.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace scrivo {

// Points of a dictation that a benchmark may time (no logging happens here).
enum class PipelineStage { stopRequested, captureStopped, modelReady, transcribed, cleanedUp, pasted, finished };

// Everything AppState uses of the outside world, handed in by the application
// (real services) or by tests (fakes).
struct AppServices {
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<KeychainStoring> keychain;
    std::shared_ptr<TranscriptionEngine> transcriptionEngine;
    std::unique_ptr<ModelManager> modelManager;
    std::shared_ptr<AudioCapturing> audioCapture;
    std::shared_ptr<TextInjector> textInjector;
    std::unique_ptr<HotkeyManager> hotkeyManager;
    std::function<std::unique_ptr<HistoryStore>()> openHistory; // may throw
    std::function<std::unique_ptr<HudPresenter>(class AppState &)> makeHud;
    std::function<QString()> frontmostApplicationId;
    std::function<bool()> microphoneAvailable;
    std::function<bool()> inputInjectionAvailable;
    std::function<void()> openMicrophoneSettings;
    std::function<void()> openAccessibilitySettings;
    QNetworkAccessManager *network = nullptr;
    Clock clock = systemNow;
    double cleanupTimeoutSeconds = 8.0;
    std::chrono::milliseconds accessibilityPollInterval{1000};
    std::function<void(PipelineStage)> onStage; // optional, for timing
};

// The one observable application object: preferences, permissions, the
// services and the dictation pipeline. Main thread.
class AppState : public QObject {
    Q_OBJECT
public:
    explicit AppState(AppServices services, QObject *parent = nullptr);
    ~AppState() override;

    // Observed properties.
    const DictationStateMachine &stateMachine() const { return m_stateMachine; }
    bool microphoneGranted() const { return m_microphoneGranted; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    bool incognitoMode() const { return m_prefs.incognitoMode; }
    const QString &selectedModelId() const { return m_prefs.selectedModelId; }
    DictationLanguage selectedLanguage() const { return m_prefs.selectedLanguage; }
    bool hasCompletedOnboarding() const { return m_prefs.hasCompletedOnboarding; }
    PushToTalkModifier selectedModifier() const { return m_prefs.selectedModifier; }
    bool doubleTapToggleEnabled() const { return m_prefs.doubleTapToggleEnabled; }
    const PostProcessingSettings &postProcessingSettings() const { return m_prefs.postProcessingSettings; }
    float audioLevel() const { return m_audioLevel; }
    const std::optional<QString> &lastStatusMessage() const { return m_lastStatusMessage; }
    const QList<TranscriptEntry> &recentEntries() const { return m_recentEntries; }
    ModelManager &modelManager() { return *m_services.modelManager; }
    HistoryStore *historyStore() { return m_history.get(); }
    KeychainStoring &keychain() { return *m_services.keychain; }
    HotkeyManager &hotkeyManager() { return *m_services.hotkeyManager; }
    std::uint64_t recordingSessionID() const { return m_recordingSessionID; }
    Preferences &preferences() { return *m_services.preferences; }
    // Shows a message in the status line (for problems found outside a dictation).
    void reportStatus(const QString &message) { setStatus(message); }

    // Preference setters (each writes at once).
    void setIncognitoMode(bool value);
    void setSelectedModelId(const QString &value);
    void setSelectedLanguage(DictationLanguage value);
    void setHasCompletedOnboarding(bool value);
    void setSelectedModifier(PushToTalkModifier value);
    void setDoubleTapToggleEnabled(bool value);
    void setPostProcessingSettings(const PostProcessingSettings &value);

    // Derived.
    std::optional<WhisperModelInfo> selectedModelInfo() const;
    QString selectedModelDisplayName() const;
    bool isSelectedModelMultilingual() const;
    bool needsMultilingualModelForSelectedLanguage() const;
    QString activePresetName() const;

    // Permissions.
    QCoro::Task<void> refreshPermissions();
    QCoro::Task<void> requestMicrophonePermission();
    void openAccessibilitySettings();
    void startAccessibilityPolling();
    void stopAccessibilityPolling();
    bool isAccessibilityPolling() const { return m_accessibilityPoll.isActive(); }

    // Models and languages.
    void selectLanguage(DictationLanguage language);
    void selectModel(const QString &modelId);
    QCoro::Task<void> downloadAndActivateRecommendedMultilingualModel();
    QCoro::Task<void> reloadRecentEntries();

    // The pipeline.
    void triggerStartRecording(bool toggleMode);
    void triggerStopRecording(bool toggleMode);
    void triggerCancelRecording();
    QCoro::Task<PostProcessingOutcome> runPostProcessing(QString rawText);

    // Resolves when the dictation in flight (if any) has returned to idle; for tests.
    QCoro::Task<void> waitUntilIdle();

signals:
    void stateChanged();
    void permissionsChanged();
    void preferencesChanged();
    void audioLevelChanged();
    void lastStatusMessageChanged();
    void recentEntriesChanged();

private:
    DictationStateMachine::TransitionResult handle(const DictationStateMachine::Event &event);
    void setStatus(std::optional<QString> message);
    void setAudioLevel(float level);
    QCoro::Task<void> startCapture(std::uint64_t sessionID);
    QCoro::Task<void> transcriptionFlow(std::uint64_t sessionID, double duration);
    QCoro::Task<void> cleanupStep(QString raw, double duration);
    QCoro::Task<void> insertionStep(QString raw, std::optional<QString> cleaned, QString finalText, double duration);
    QCoro::Task<void> cancelCapture(std::uint64_t sessionID);
    void hideHud();
    QCoro::Task<bool> checkMicrophone();
    void stage(PipelineStage s) const
    {
        if (m_services.onStage)
            m_services.onStage(s);
    }

    AppServices m_services;
    Preferences::Values m_prefs;
    DictationStateMachine m_stateMachine;
    bool m_microphoneGranted = false;
    bool m_accessibilityGranted = false;
    float m_audioLevel = 0;
    std::optional<QString> m_lastStatusMessage;
    QList<TranscriptEntry> m_recentEntries;
    std::unique_ptr<HistoryStore> m_history;
    SerialExecutor m_historyExecutor; // the store's disk work stays off the GUI thread
    SerialExecutor m_probeExecutor;   // permission checks that talk to other processes
    std::unique_ptr<HudPresenter> m_hud;
    QTimer m_accessibilityPoll;
    std::optional<TimePoint> m_activeRecordingStartedAt;
    std::optional<QString> m_activeTargetBundleId;
    std::uint64_t m_recordingSessionID = 0;
};

} // namespace scrivo
