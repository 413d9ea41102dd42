#pragma once

#include "base/TaskScope.h"

#include <QCoro/QCoroTask>
#include <QGroupBox>

class QButtonGroup;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace scrivo {

class AppState;
class AsyncKeychain;

// "Transcription" in the Models tab: on this computer or on a server, and
// the server's address, model and key, with "Test Connection".
class TranscriptionServerSection : public QGroupBox {
    Q_OBJECT
public:
    // The server's key is read and stored in `keychain`.
    TranscriptionServerSection(AppState &appState, AsyncKeychain &keychain, QWidget *parent = nullptr);

private:
    void syncFromSettings();
    void showAddressProblem();
    void showKeyState();
    QCoro::Task<void> refreshKeyState();
    QCoro::Task<void> saveKey();
    QCoro::Task<void> clearKey();
    QCoro::Task<void> testConnection();

    AppState &m_appState;
    AsyncKeychain &m_keychain;
    QButtonGroup *m_place = nullptr;
    QWidget *m_server = nullptr;
    QLineEdit *m_url = nullptr;
    QLabel *m_urlProblem = nullptr;
    QLineEdit *m_model = nullptr;
    QLineEdit *m_apiKey = nullptr;
    QPushButton *m_saveKey = nullptr;
    QPushButton *m_clearKey = nullptr;
    QPushButton *m_test = nullptr;
    QLabel *m_testResult = nullptr;
    bool m_hasSavedKey = false;
    bool m_isTesting = false;
    TaskScope m_tasks; // last, so it goes first: the coroutines end with the view
};

} // namespace scrivo
