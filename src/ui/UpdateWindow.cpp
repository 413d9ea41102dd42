/*
 * Shows an update check from start to result in one window that is used again for the next check.
 * The updater's checkStarted signal puts it in a busy state and brings it to the front;
 * checkFinished then fills in the outcome without raising it again. Both states share the same
 * widgets and only hide or show them, so each has to set the visibility of the progress bar, the
 * notes and the download button.
 */
#include "ui/UpdateWindow.h"

#include "appstate/SoftwareUpdaterManager.h"
#include "ui/CloseKeys.h"
#include "ui/TrayIcons.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrivo {

UpdateWindow::UpdateWindow(SoftwareUpdaterManager &updater, QWidget *parent) : QWidget(parent, Qt::Window), m_updater(updater)
{
    setObjectName(QStringLiteral("updateWindow"));
    setWindowTitle(tr("Software Update"));
    setWindowIcon(TrayIcons::application());
    setMinimumWidth(440);
    addCloseKeys(this);
    auto *column = new QVBoxLayout(this);
    m_title = new QLabel(this);
    QFont headline = m_title->font();
    headline.setPointSizeF(headline.pointSizeF() * 1.25);
    headline.setWeight(QFont::DemiBold);
    m_title->setFont(headline);
    column->addWidget(m_title);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("updateMessage"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    column->addWidget(m_message);
    m_progress = new QProgressBar(this);
    // A range of 0 to 0 makes the bar a busy indicator, as a check has no percentage to show.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("releaseNotes"));
    m_notes->setReadOnly(true); // plain text: a feed's notes are never markup
    m_notes->setAccessibleName(tr("Release notes"));
    column->addWidget(m_notes, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_download = new QPushButton(tr("&Open Download Page"), this);
    m_download->setObjectName(QStringLiteral("openDownloadPage"));
    // The address is read at the click, so this one connection serves later results too. The
    // button is visible only after a result has set the address.
    connect(m_download, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(m_downloadPage); });
    buttons->addWidget(m_download);
    auto *close = new QPushButton(tr("&Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(close);
    column->addLayout(buttons);

    connect(&updater, &SoftwareUpdaterManager::checkStarted, this, [this] {
        showChecking();
        present();
    });
    connect(&updater, &SoftwareUpdaterManager::checkFinished, this, &UpdateWindow::showResult);
    showChecking();
}

void UpdateWindow::present()
{
    // Clears only the minimised bit, so a maximised window stays maximised; show() alone would
    // leave a minimised window minimised.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void UpdateWindow::showChecking()
{
    m_titleText = tr("Checking for Updates…");
    m_title->setText(m_titleText);
    m_message->setText(m_updater.isConfigured()
                           ? tr("Reading Scrivo's signed release announcement from %1.").arg(m_updater.feedHost())
                           : QString());
    // Without a configured feed the text is empty, and an empty label would leave a gap in the
    // column.
    m_message->setVisible(!m_message->text().isEmpty());
    m_progress->show();
    m_notes->hide();
    m_download->hide();
    adjustSize();
}

void UpdateWindow::showResult(const UpdateCheckResult &result)
{
    using Outcome = UpdateCheckResult::Outcome;
    const QString current = m_updater.currentVersion();
    QString message;
    switch (result.outcome) {
    case Outcome::updateAvailable:
        m_titleText = tr("Scrivo %1 is available").arg(result.release->version.text());
        message = tr("You have version %1. Scrivo does not download or install anything itself: get the new "
                     "version from its download page, or from your package manager.")
                      .arg(current);
        m_notes->setPlainText(result.release->notes);
        m_downloadPage = result.release->downloadPage;
        break;
    case Outcome::upToDate:
        m_titleText = tr("Scrivo is up to date");
        message = tr("Version %1 is the newest version.").arg(current);
        break;
    case Outcome::fromPackageManager:
        m_titleText = tr("Updates come from your package manager");
        message = tr("This copy of Scrivo is updated by the package manager that installed it, such as apt "
                     "or your software centre.");
        break;
    case Outcome::failed:
        m_titleText = tr("Could not check for updates");
        // Turns a phrase into a sentence: "no connection" becomes "No connection."
        message = result.problem.left(1).toUpper() + result.problem.mid(1) + QLatin1Char('.');
        break;
    }
    m_title->setText(m_titleText);
    m_message->setText(message);
    m_message->show();
    m_progress->hide();
    // Notes and address of an earlier release are not cleared by the other outcomes, so they must
    // be hidden here.
    const bool available = result.outcome == Outcome::updateAvailable;
    m_notes->setVisible(available);
    m_download->setVisible(available);
    adjustSize();
}

} // namespace scrivo
