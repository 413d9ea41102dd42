/*
 * Builds a page that does not change afterwards: a button that hands the check to the updater, and
 * a note on where updates come from. Nothing here listens for the result.
 */
#include "ui/UpdatesTab.h"

#include "ui/ThemeColours.h"
#include "appstate/SoftwareUpdaterManager.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrivo {

UpdatesTab::UpdatesTab(SoftwareUpdaterManager &updater, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("updatesTab"));
    auto *column = new QVBoxLayout(this);
    auto *box = new QGroupBox(tr("Software Updates"), this);
    auto *inner = new QVBoxLayout(box);
    auto *check = new QPushButton(tr("&Check for Updates…"), box);
    check->setObjectName(QStringLiteral("checkForUpdates"));
    // The updater is also the connection's context, so the connection ends with it and the
    // captured reference is not used afterwards.
    connect(check, &QPushButton::clicked, &updater, [&updater] { updater.checkForUpdates(); });
    inner->addWidget(check, 0, Qt::AlignLeft);
    // The text is chosen once, while the page is built. The two-argument arg() fills both places
    // in one pass, so a "%2" inside the version would stay as it is.
    auto *note = new QLabel(updater.isConfigured()
                                ? tr("Scrivo %1 checks a signed release announcement from %2. It never "
                                     "downloads or installs anything itself.")
                                      .arg(updater.currentVersion(), updater.feedHost())
                                : tr("Updates for this copy of Scrivo come from the package manager that "
                                     "installed it."),
                            box);
    note->setObjectName(QStringLiteral("updatesNote"));
    note->setWordWrap(true);
    ThemeColours::useSecondaryText(note);
    inner->addWidget(note);
    column->addWidget(box);
    column->addStretch();
}

} // namespace scrivo
