/*
 * Covers a session without autostart: asking to turn it on only logs a warning, turning it off
 * does nothing, and the check gives a fixed warning with a hint.
 */
#include "appstate/Autostart.h"

#include "base/Logging.h"

#include <QCoreApplication>

namespace scrivo {

void NoAutostart::setEnabled(bool enabled)
{
    if (enabled)
        qCWarning(lcApp) << "This session offers no way to start Scrivo at login";
}

DiagnosticResult NoAutostart::check()
{
    return {DiagnosticResult::Level::warn, QCoreApplication::translate("Doctor", "autostart"),
            QCoreApplication::translate("Doctor", "this session offers no way to start programs at login"),
            QCoreApplication::translate("Doctor", "start Scrivo yourself after logging in")};
}

} // namespace scrivo
