#pragma once

#include "updates/UpdateChecker.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace scrivo {

class SoftwareUpdaterManager;

// The update check's own window: checking, then the new version with its notes
// and a link to the download page, "up to date", or what went wrong. It opens
// whenever a check starts.
class UpdateWindow : public QWidget {
    Q_OBJECT
public:
    explicit UpdateWindow(SoftwareUpdaterManager &updater, QWidget *parent = nullptr);

    const QString &title() const { return m_titleText; }

private:
    void showChecking();
    void showResult(const UpdateCheckResult &result);
    void present();

    SoftwareUpdaterManager &m_updater;
    QString m_titleText;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QProgressBar *m_progress = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPushButton *m_download = nullptr;
    QUrl m_downloadPage;
};

} // namespace scrivo
