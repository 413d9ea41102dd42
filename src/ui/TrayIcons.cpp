#include "ui/TrayIcons.h"

// The icons are compiled into this static library; its resources must be
// registered by hand (a static library has no load-time initialiser).
static void registerIcons() { Q_INIT_RESOURCE(scrivo); }

namespace scrivo::TrayIcons {

namespace {
void ensureRegistered()
{
    static const bool done = (registerIcons(), true);
    Q_UNUSED(done);
}
} // namespace

QIcon application()
{
    ensureRegistered();
    return QIcon(QStringLiteral(":/icons/app.scrivo.Scrivo.svg"));
}

QIcon symbol(const QString &name)
{
    ensureRegistered();
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
}

QIcon forState(const DictationStateMachine::State &state, bool pulseOn)
{
    ensureRegistered();
    using Kind = DictationStateMachine::State::Kind;
    switch (state.kind) {
    case Kind::recording:
        return QIcon(pulseOn ? QStringLiteral(":/icons/tray-recording.svg") : QStringLiteral(":/icons/tray-recording-dim.svg"));
    case Kind::transcribing: return QIcon(QStringLiteral(":/icons/tray-transcribing.svg"));
    case Kind::postProcessing:
    case Kind::inserting: return QIcon(QStringLiteral(":/icons/tray-busy.svg"));
    case Kind::idle: break;
    }
    return QIcon(QStringLiteral(":/icons/tray-idle.svg"));
}

} // namespace scrivo::TrayIcons
