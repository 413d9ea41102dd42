#pragma once

#include "base/TaskScope.h"
#include "app/ClipboardKeeper.h"
#include "audio/AudioInput.h"
#include "ui/OnboardingView.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QTimer>

#include <memory>

class QAction;
class QMenu;
class QNetworkAccessManager;

namespace scrivo {

class AppState;
class AudioCaptureService;
class FloatingHUDPanel;
class HudFramePublisher;
class MenuBarPopoverView;
class SettingsView;
class ModelDownloader;
class Preferences;
class SleepMonitor;
class UpdateWindow;
class VocabularyStore;
struct Platform;

// The composition root: builds the services over the platform it is given
// (the session's, or fakes in tests), the one AppState, the HUD and the tray
// icon with its menu. Closing a window never quits; only Quit does.
class ScrivoApp : public QObject {
    Q_OBJECT
public:
    ScrivoApp(std::unique_ptr<Preferences> preferences, std::unique_ptr<Platform> platform, QObject *parent = nullptr);
    ~ScrivoApp() override;
    AppState &appState();
    // Brings the settings window to the front (a second start, --settings, the bus).
    void showSettings();
    // Finishes the dictation under way (bounded), tells the user what they
    // must know, hands the clipboard on, then ends the event loop. Tray Quit,
    // the quit signals and the session's end come here.
    void quit();

private:
    void updateTrayIcon();
    void togglePopover();
    void openOnboarding();
    void notifyIfUnseen();
    void updateTrayMenu();
    // The microphones as the sound server lists them now, the chosen one ticked.
    QCoro::Task<void> fillMicrophoneMenu();
    void showMicrophones(const std::vector<AudioSource> &sources);
    QCoro::Task<void> finishAndQuit();

    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<ModelDownloader> m_downloader;
    std::unique_ptr<Platform> m_platform;
    std::shared_ptr<AudioCaptureService> m_audioCapture;
    std::unique_ptr<SleepMonitor> m_sleepMonitor;
    Preferences *m_preferences = nullptr; // inside m_appState: the portal's restore token
    VocabularyStore *m_vocabulary = nullptr; // inside m_appState: for the settings' Vocabulary tab
    std::unique_ptr<AppState> m_appState;
    std::unique_ptr<FloatingHUDPanel> m_hud;
    std::unique_ptr<HudFramePublisher> m_hudFrames;
    std::unique_ptr<SettingsView> m_settings;
    std::unique_ptr<MenuBarPopoverView> m_popover;
    std::unique_ptr<UpdateWindow> m_updateWindow;
    OnboardingWindowController m_onboarding;
    QTimer m_pulse;
    bool m_pulseOn = true;
    bool m_quitting = false;
    ClipboardHandover m_clipboardHandover;
    bool m_shortcutsReopening = false; // the desktop closed the shortcut session; it is being bound again
    bool m_pushToTalkUnbound = false; // the desktop's portal bound no push-to-talk key
    bool m_remoteDesktopReopening = false;
    QAction *m_askToTypeAction = nullptr; // shown after the user refused the desktop's question // the desktop closed the portal session; a new one is being asked for
    std::unique_ptr<QMenu> m_menu;
    QAction *m_dictationAction = nullptr;
    QMenu *m_microphoneMenu = nullptr; // in m_menu
    TaskScope m_tasks; // last, so it goes first: the quit coroutine ends with the app
};

} // namespace scrivo
