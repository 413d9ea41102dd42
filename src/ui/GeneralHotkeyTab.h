#pragma once

#include "base/TaskScope.h"
#include "audio/AudioInput.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace scrivo {

class AppState;
class ComputerCheck;

// "General & Hotkey": dictation language, microphone, pausing media, sounds, push-to-talk key, double tap, the
// toggle shortcut, idle unload, start at login, the two permissions, and the
// checks of this computer.
class GeneralHotkeyTab : public QWidget {
    Q_OBJECT
public:
    GeneralHotkeyTab(AppState &appState, ComputerCheck &computerCheck, std::function<void()> onOpenOnboarding,
                     QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshPermissionRows();
    void fillMicrophones(const std::vector<AudioSource> &sources);
    QCoro::Task<void> reloadMicrophones();
    QCoro::Task<void> checkThisComputer();

    AppState &m_appState;
    ComputerCheck &m_computerCheck;
    QComboBox *m_microphonePicker = nullptr;
    QLabel *m_microphone = nullptr;
    QPushButton *m_enableMicrophone = nullptr;
    QLabel *m_accessibility = nullptr;
    QPushButton *m_enableAccessibility = nullptr;
    QPushButton *m_checkComputer = nullptr;
    QListWidget *m_checks = nullptr;
    TaskScope m_tasks; // last, so it goes first: the coroutines end with the view
};

} // namespace scrivo
