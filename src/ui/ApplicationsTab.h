#pragma once

#include "appstate/AppProfiles.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace scrivo {

class AppState;

// Settings for single applications (language, cleanup, paste key, a key
// after the paste), and whether a space follows each dictation where the
// text before the caret cannot be read. Every change is stored at once.
class ApplicationsTab : public QWidget {
    Q_OBJECT
public:
    explicit ApplicationsTab(AppState &appState, QWidget *parent = nullptr);

private:
    void showProfiles();
    void showSelected();
    void editSelected();
    void addApplication(const QString &appId);
    void followLastTarget();

    AppState &m_appState;
    bool m_showing = false; // filling the widgets: their change signals are not edits
    QListWidget *m_list = nullptr;
    QPushButton *m_addLast = nullptr;
    QLabel *m_lastName = nullptr;
    QLineEdit *m_newId = nullptr;
    QPushButton *m_remove = nullptr;
    QWidget *m_editor = nullptr;
    QComboBox *m_language = nullptr;
    QComboBox *m_cleanup = nullptr;
    QComboBox *m_pasteKey = nullptr;
    QComboBox *m_after = nullptr;
    QLabel *m_problems = nullptr;
    QCheckBox *m_spaceAfter = nullptr;
};

} // namespace scrivo
