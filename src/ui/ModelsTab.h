#pragma once

#include "speech/WhisperModelInfo.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace scrivo {

class AppState;
class AsyncKeychain;
class ModelManager;

// One catalogue model: name, size and badges, summary, and the action that
// fits its status (Download, progress, Retry, Use and Delete).
class ModelRow : public QWidget {
    Q_OBJECT
public:
    ModelRow(AppState &appState, ModelManager &models, WhisperModelInfo model, QWidget *parent = nullptr);
    const QString &modelId() const { return m_model.id; }

private:
    void refresh();
    void confirmDelete();

    AppState &m_appState;
    ModelManager &m_models;
    WhisperModelInfo m_model;
    QLabel *m_active = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_download = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_use = nullptr;
    QPushButton *m_delete = nullptr;
};

// "Models": the language again, the multilingual and English-only models, and
// the models folder.
class ModelsTab : public QWidget {
    Q_OBJECT
public:
    // `models` are the downloaded and downloadable ones; `keychain` holds the
    // transcription server's key.
    ModelsTab(AppState &appState, ModelManager &models, AsyncKeychain &keychain, QWidget *parent = nullptr);
};

} // namespace scrivo
