#include "diagnostics/DesktopServiceChecks.h"

#include "cleanup/KeychainStoring.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QSystemTrayIcon>

namespace scrivo {

DiagnosticResult checkSecretStore(KeychainStoring &store)
{
    const QString check = QCoreApplication::translate("Doctor", "secret store");
    if (const std::optional<QString> problem = store.availabilityProblem())
        return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "no Secret Service answers, so API keys for AI cleanup cannot be saved"),
                QCoreApplication::translate("Doctor", "start a keyring (GNOME Keyring, KWallet or KeePassXC's Secret Service); dictation works without one")};
    return {DiagnosticResult::Level::ok, check, QCoreApplication::translate("Doctor", "the Secret Service answers; API keys are kept there"), QString()};
}

DiagnosticResult checkTray()
{
    const QString check = QCoreApplication::translate("Doctor", "tray");
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "not checked: no display"), QString()};
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return {DiagnosticResult::Level::ok, check, QCoreApplication::translate("Doctor", "a system tray shows Scrivo's icon"), QString()};
    return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "this desktop shows no system tray, so Scrivo opens its settings window at start"),
            QCoreApplication::translate("Doctor", "use a panel with a system tray to get the icon (on GNOME, the AppIndicator extension: "
               "gnome-shell-extension-appindicator)")};
}

DiagnosticResult checkAutostart(const QString &entryPath)
{
    const QString check = QCoreApplication::translate("Doctor", "autostart");
    if (!QFile::exists(entryPath))
        return {DiagnosticResult::Level::ok, check, QCoreApplication::translate("Doctor", "off: start Scrivo yourself after logging in"),
                QString()};
    QSettings entry(entryPath, QSettings::IniFormat);
    const QString exec = entry.value(QStringLiteral("Desktop Entry/Exec")).toString().section(QLatin1Char(' '), 0, 0);
    const QString program = exec.startsWith(QLatin1Char('/')) ? exec : QStandardPaths::findExecutable(exec);
    if (exec.isEmpty() || program.isEmpty() || !QFileInfo(program).isExecutable())
        return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "the autostart entry %1 runs \"%2\", which is not there").arg(entryPath, exec),
                QCoreApplication::translate("Doctor", "turn \"Start Scrivo when I log in\" off and on again in Settings → General")};
    return {DiagnosticResult::Level::ok, check, QCoreApplication::translate("Doctor", "on: %1 starts at login").arg(program), QString()};
}

} // namespace scrivo
