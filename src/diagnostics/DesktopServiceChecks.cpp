#include "diagnostics/DesktopServiceChecks.h"

#include "cleanup/KeychainStoring.h"

#include <QApplication>

namespace scrivo {

DiagnosticResult checkSecretStore(KeychainStoring &store)
{
    const QString check = QCoreApplication::translate("Doctor", "secret store");
    if (const std::optional<QString> problem = store.availabilityProblem())
        return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "no Secret Service answers, so API keys for AI cleanup cannot be saved"),
                QCoreApplication::translate("Doctor", "start a keyring (GNOME Keyring, KWallet or KeePassXC's Secret Service); dictation works without one")};
    return {DiagnosticResult::Level::ok, check, QCoreApplication::translate("Doctor", "the Secret Service answers; API keys are kept there"), QString()};
}

DiagnosticResult checkTray(bool trayAvailable, bool iconShown)
{
    const QString check = QCoreApplication::translate("Doctor", "tray");
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "not checked: no display"), QString()};
    // That the icon is in it is known only to the Scrivo that shows it (not to --doctor).
    if (trayAvailable && iconShown)
        return {DiagnosticResult::Level::ok, check, QCoreApplication::translate("Doctor", "a system tray shows Scrivo's icon"), QString()};
    if (trayAvailable)
        return {DiagnosticResult::Level::ok, check, QCoreApplication::translate("Doctor", "a system tray is there for Scrivo's icon"), QString()};
    return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "this desktop shows no system tray, so Scrivo opens its settings window at start"),
            QCoreApplication::translate("Doctor", "use a panel with a system tray to get the icon (on GNOME, the AppIndicator extension: "
               "gnome-shell-extension-appindicator)")};
}

} // namespace scrivo
