#include "app/ControlInterface.h"

#include "appstate/AppState.h"
#include "base/Logging.h"

#include <QDBusConnectionInterface>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QTimer>

namespace scrivo {

namespace {

bool isLocalBus()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    return !address.contains("tcp:"); // unix: sockets (also the default when unset)
}

QString stateName(DictationStateMachine::State::Kind kind)
{
    using Kind = DictationStateMachine::State::Kind;
    switch (kind) {
    case Kind::idle: return QStringLiteral("idle");
    case Kind::recording: return QStringLiteral("recording");
    case Kind::transcribing: return QStringLiteral("transcribing");
    case Kind::postProcessing: return QStringLiteral("postProcessing");
    case Kind::inserting: return QStringLiteral("inserting");
    }
    return QStringLiteral("idle");
}

} // namespace

ControlInterface::NameClaim ControlInterface::claimName()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !isLocalBus())
        return NameClaim::noSessionBus;
    // A short, one-time call before any window exists.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        QLatin1String(serviceName), QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        qCWarning(lcApp).noquote() << "Could not take the bus name" << serviceName << ":" << reply.error().message();
        return NameClaim::noSessionBus;
    }
    return reply.value() == QDBusConnectionInterface::ServiceRegistered ? NameClaim::owned : NameClaim::heldByAnother;
}

void ControlInterface::exportFor(AppState &appState, std::function<void()> showSettings, std::function<void()> quit,
                                 QObject *owner)
{
    auto *exported = new QObject(owner);
    new ControlInterface(appState, std::move(showSettings), std::move(quit), exported);
    if (!QDBusConnection::sessionBus().registerObject(QLatin1String(objectPath), exported))
        qCWarning(lcApp) << "Could not offer the control interface on the session bus";
}

ControlInterface::ControlInterface(AppState &appState, std::function<void()> showSettings, std::function<void()> quit,
                                   QObject *exported)
    : QDBusAbstractAdaptor(exported), m_appState(appState), m_showSettings(std::move(showSettings)),
      m_quit(std::move(quit)), m_announcedState(state())
{
    connect(&appState, &AppState::stateChanged, this, &ControlInterface::announceState);
}

QString ControlInterface::state() const { return stateName(m_appState.stateMachine().state().kind); }

void ControlInterface::StartDictation() { m_appState.pressPushToTalk(); }
void ControlInterface::StopDictation() { m_appState.releasePushToTalk(); }
void ControlInterface::ToggleDictation() { m_appState.toggleDictation(); }
void ControlInterface::CancelDictation() { m_appState.cancelDictation(); }
void ControlInterface::PasteLastDictation() { m_appState.pasteLastDictation(); }
void ControlInterface::ShowSettings() { m_showSettings(); }
// After the reply has gone out: the caller hears "done", not "no reply".
void ControlInterface::Quit()
{
    // After the bus call has been answered.
    QTimer::singleShot(0, this, [this] { m_quit(); });
}

void ControlInterface::announceState()
{
    const QString current = state();
    if (current == m_announcedState)
        return;
    m_announcedState = current;
    QDBusMessage changed = QDBusMessage::createSignal(QLatin1String(objectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    changed << QLatin1String(interfaceName) << QVariantMap{{QStringLiteral("State"), current}} << QStringList();
    QDBusConnection::sessionBus().send(changed); // queued by the bus library; never waits
}

} // namespace scrivo
