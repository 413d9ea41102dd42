#include "diagnostics/DesktopServiceChecks.h"

#include "cleanup/KeychainStoring.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QSystemTrayIcon>

namespace scrivo {

namespace {
QString tr(const char *text) { return QCoreApplication::translate("Doctor", text); }
} // namespace

DiagnosticResult checkSecretStore(KeychainStoring &store)
{
    const QString check = tr("secret store");
    if (const std::optional<QString> problem = store.availabilityProblem())
        return {DiagnosticResult::Level::warn, check, tr("no Secret Service answers, so API keys for AI cleanup cannot be saved"),
                tr("start a keyring (GNOME Keyring, KWallet or KeePassXC's Secret Service); dictation works without one")};
    return {DiagnosticResult::Level::ok, check, tr("the Secret Service answers; API keys are kept there"), QString()};
}

DiagnosticResult checkTray()
{
    const QString check = tr("tray");
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {DiagnosticResult::Level::warn, check, tr("not checked: no display"), QString()};
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return {DiagnosticResult::Level::ok, check, tr("a system tray shows Scrivo's icon"), QString()};
    return {DiagnosticResult::Level::warn, check, tr("this desktop shows no system tray, so Scrivo opens its settings window at start"),
            tr("use a panel with a system tray to get the icon (on GNOME, the AppIndicator extension: "
               "gnome-shell-extension-appindicator)")};
}

DiagnosticResult checkAutostart(const QString &entryPath)
{
    const QString check = tr("autostart");
    if (!QFile::exists(entryPath))
        return {DiagnosticResult::Level::ok, check, tr("off: start Scrivo yourself after logging in"),
                QString()};
    QSettings entry(entryPath, QSettings::IniFormat);
    const QString exec = entry.value(QStringLiteral("Desktop Entry/Exec")).toString().section(QLatin1Char(' '), 0, 0);
    const QString program = exec.startsWith(QLatin1Char('/')) ? exec : QStandardPaths::findExecutable(exec);
    if (exec.isEmpty() || program.isEmpty() || !QFileInfo(program).isExecutable())
        return {DiagnosticResult::Level::warn, check, tr("the autostart entry %1 runs \"%2\", which is not there").arg(entryPath, exec),
                tr("turn \"Start at login\" off and on again in Settings > General")};
    return {DiagnosticResult::Level::ok, check, tr("on: %1 starts at login").arg(program), QString()};
}

} // namespace scrivo
