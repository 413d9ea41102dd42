/*
 * Turns the state of four desktop services (secret store, tray, media players, sounds) into
 * findings for the doctor. Each check asks its service or takes the answer as arguments, then
 * returns on the first case that fits, so the order of the tests decides the wording. No check
 * here reports a fail: dictation can go on without these services, and dictationCanWork() counts
 * only fails. A feature that the user has switched off is reported as ok.
 */
#include "diagnostics/DesktopServiceChecks.h"

#include "audio/FeedbackSounds.h"
#include "audio/MediaPlayers.h"
#include "cleanup/KeychainStoring.h"

#include <QApplication>

namespace scrivo {

DiagnosticResult checkSecretStore(KeychainStoring &store)
{
    const QString check = QCoreApplication::translate("Doctor", "secret store");
    // Only the presence of a problem counts; its text is not passed on, and the finding uses a
    // fixed sentence instead.
    if (const std::optional<QString> problem = store.availabilityProblem())
        return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "no Secret Service answers, so API keys for AI cleanup cannot be saved"),
                QCoreApplication::translate("Doctor", "start a keyring (GNOME Keyring, KWallet or KeePassXC's Secret Service); dictation works without one")};
    return {DiagnosticResult::Level::ok, check, QCoreApplication::translate("Doctor", "the Secret Service answers; API keys are kept there"), QString()};
}

DiagnosticResult checkTray(bool trayAvailable, bool iconShown)
{
    const QString check = QCoreApplication::translate("Doctor", "tray");
    // The cast gives null when the application is a plain QCoreApplication, as in a run without
    // widgets. Both arguments are then ignored.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "not checked: no display"), QString()};
    // That the icon is in it is known only to the Scrivo that shows it (not to --doctor).
    if (trayAvailable && iconShown)
        return {DiagnosticResult::Level::ok, check, QCoreApplication::translate("Doctor", "a system tray shows Scrivo's icon"), QString()};
    // Reached when the tray exists but iconShown is false: still ok, only worded without claiming
    // that the icon is visible. iconShown without a tray falls through to the warning.
    if (trayAvailable)
        return {DiagnosticResult::Level::ok, check, QCoreApplication::translate("Doctor", "a system tray is there for Scrivo's icon"), QString()};
    return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "this desktop shows no system tray, so Scrivo opens its settings window at start"),
            QCoreApplication::translate("Doctor", "use a panel with a system tray to get the icon (on GNOME, the AppIndicator extension: "
               "gnome-shell-extension-appindicator)")};
}

// The coroutine keeps only a reference to the players, so they must live until the task has
// finished.
QCoro::Task<DiagnosticResult> checkMediaPlayers(MediaPlayers &players, bool enabled)
{
    const QString check = QCoreApplication::translate("Doctor", "media players");
    // Returns before the bus is asked, so a missing session bus gives no warning while the feature
    // is off.
    if (!enabled)
        co_return DiagnosticResult{DiagnosticResult::Level::ok, check,
                                   QCoreApplication::translate("Doctor", "not paused while you dictate (off in Settings → General)"), QString()};
    QCoro::Task<std::optional<QStringList>> asking = players.playerNames();
    const std::optional<QStringList> names = co_await asking;
    // No value and an empty list mean different things: the first is a bus that does not answer
    // and gives a warning, the second a bus that answers with no players and is ok.
    if (!names)
        co_return DiagnosticResult{DiagnosticResult::Level::warn, check,
                                   QCoreApplication::translate("Doctor", "no session bus answers, so players cannot be paused while you dictate"),
                                   QCoreApplication::translate("Doctor", "run Scrivo inside your desktop session, where the session bus runs")};
    if (names->isEmpty())
        co_return DiagnosticResult{DiagnosticResult::Level::ok, check,
                                   QCoreApplication::translate("Doctor", "no media player is running now (players that offer MPRIS on the session bus "
                                                                         "are paused while you dictate)"),
                                   QString()};
    co_return DiagnosticResult{DiagnosticResult::Level::ok, check,
                               QCoreApplication::translate("Doctor", "paused while you dictate when they play: %1").arg(names->join(QStringLiteral(", "))),
                               QString()};
}

DiagnosticResult checkSounds(FeedbackSounds &sounds, bool enabled)
{
    const QString check = QCoreApplication::translate("Doctor", "sounds");
    // Asked before the setting is looked at, because the text for "off" also mentions the problem.
    // The call therefore blocks even when sounds are off.
    const std::optional<QString> problem = sounds.problem();
    if (!enabled)
        return {DiagnosticResult::Level::ok, check,
                problem ? QCoreApplication::translate("Doctor", "off in Settings → General (they could not be heard here: %1)").arg(*problem)
                        : QCoreApplication::translate("Doctor", "off in Settings → General"),
                QString()};
    // Only sounds that are switched on and cannot be heard give a warning; the same problem with
    // sounds off stays ok.
    if (problem)
        return {DiagnosticResult::Level::warn, check,
                QCoreApplication::translate("Doctor", "the start and stop sounds cannot be heard: %1").arg(*problem),
                QCoreApplication::translate("Doctor", "install a sound theme (Debian: sound-theme-freedesktop) and run a sound server")};
    return {DiagnosticResult::Level::ok, check,
            QCoreApplication::translate("Doctor", "the desktop's sound theme plays them when recording starts and stops"), QString()};
}

} // namespace scrivo
