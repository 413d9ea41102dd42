#pragma once

#include "base/TaskScope.h"
#include "cleanup/AIProvider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace scrivo {

class AppState;
class AsyncKeychain;
struct PostProcessingSettings;

// "AI Cleanup": the switch, the provider and its settings, the API key kept in
// the system keyring, a trial run on a sample sentence, and the prompt presets.
// Every edit is stored at once; a key typed here is never read back from the
// keyring into the field.
class AICleanupTab : public QWidget {
    Q_OBJECT
public:
    static constexpr auto sampleText = "um so like we should uh ship scrivo today";

    // The keys of the providers are read and stored in `keychain`.
    AICleanupTab(AppState &appState, AsyncKeychain &keychain, QWidget *parent = nullptr);

    bool hasSavedKey() const { return m_hasSavedKey; }
    bool isTesting() const { return m_isTesting; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edit(const std::function<void(PostProcessingSettings &)> &change);
    void syncFromSettings();
    void syncPresetEditors();
    void showKeyState();
    QCoro::Task<void> refreshKeyState();
    QCoro::Task<void> checkKeyring();
    QCoro::Task<void> saveKey();
    QCoro::Task<void> clearKey();
    QCoro::Task<void> testCleanup();
    std::optional<QString> currentAccount() const;

    AppState &m_appState;
    AsyncKeychain &m_keychain;
    QCheckBox *m_enabled = nullptr;
    QComboBox *m_provider = nullptr;
    QFormLayout *m_providerForm = nullptr;
    QLineEdit *m_ollamaBaseURL = nullptr;
    QLineEdit *m_ollamaModel = nullptr;
    QLineEdit *m_openAIBaseURL = nullptr;
    QLineEdit *m_openAIModel = nullptr;
    QLineEdit *m_anthropicModel = nullptr;
    QWidget *m_keyRow = nullptr;
    QLineEdit *m_apiKey = nullptr;
    QPushButton *m_saveKey = nullptr;
    QPushButton *m_clearKey = nullptr;
    QLabel *m_keyringProblem = nullptr;
    QPushButton *m_test = nullptr;
    QLabel *m_testResult = nullptr;
    QComboBox *m_activePreset = nullptr;
    QVBoxLayout *m_presetEditors = nullptr;
    QList<QUuid> m_shownPresetIds;

    bool m_hasSavedKey = false;
    bool m_keyringAvailable = true;
    bool m_isTesting = false;
    quint64 m_keyStateGeneration = 0;
    std::optional<AIProvider> m_lastProvider;
    TaskScope m_tasks; // last, so it goes first: the coroutines end with the view
};

} // namespace scrivo
