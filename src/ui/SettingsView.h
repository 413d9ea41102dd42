#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QTabWidget;

namespace scrivo {

class AppState;
class AsyncKeychain;
class ComputerCheck;
class HistoryModel;
class ModelManager;
class SoftwareUpdaterManager;
class VocabularyStore;

// What the settings tabs show besides the preferences, handed in by whoever builds the window.
struct SettingsModels {
    ModelManager &models;
    HistoryModel &history;
    AsyncKeychain &keychain;
    ComputerCheck &computerCheck;
    VocabularyStore *vocabulary = nullptr; // none: its tab says there is no vocabulary file
    SoftwareUpdaterManager *updater = nullptr; // none: the package manager updates Scrivo
};

// The settings window: its tabs (Updates only with a release feed), opening on
// the first every time it is shown unless asked for another.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    SettingsView(AppState &appState, SettingsModels models, std::function<void()> onOpenOnboarding,
                 QWidget *parent = nullptr);

    enum class Tab { general, models, cleanup, vocabulary, applications, history, updates }; // in the order shown
    // Shows the window on its first tab (or `tab`), above the window the user was in.
    void present(Tab tab = Tab::general);
    QTabWidget *tabs() const { return m_tabs; }
    // A note above the tabs (how to come back without a tray icon); empty hides it.
    void setNotice(const QString &text);
    // The note for a desktop without a system tray.
    void showNoTrayNotice();

private:
    QTabWidget *m_tabs = nullptr;
    QLabel *m_notice = nullptr;
    bool m_sized = false;
};

} // namespace scrivo
