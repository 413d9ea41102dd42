#include "ui/UpdatesTab.h"

#include "appstate/AppState.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrivo {

UpdatesTab::UpdatesTab(AppState &appState, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("updatesTab"));
    auto *column = new QVBoxLayout(this);
    // The checker reads feed format 2, hence the version in the header.
    auto *box = new QGroupBox(QStringLiteral("Software Updates (Scrivo Update Checker 2)"), this);
    auto *inner = new QVBoxLayout(box);
    auto *check = new QPushButton(QStringLiteral("Check for Updates…"), box);
    check->setObjectName(QStringLiteral("checkForUpdates"));
    connect(check, &QPushButton::clicked, &appState, [&appState] { appState.softwareUpdater().checkForUpdates(); });
    inner->addWidget(check, 0, Qt::AlignLeft);
    SoftwareUpdaterManager &updater = appState.softwareUpdater();
    auto *note = new QLabel(updater.isConfigured()
                                ? QStringLiteral("Scrivo %1 checks a signed release announcement from %2. It never "
                                                 "downloads or installs anything itself.")
                                      .arg(updater.currentVersion(), updater.feedHost())
                                : QStringLiteral("Updates for this copy of Scrivo come from the package manager that "
                                                 "installed it."),
                            box);
    note->setObjectName(QStringLiteral("updatesNote"));
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    inner->addWidget(note);
    column->addWidget(box);
    column->addStretch();
}

} // namespace scrivo
