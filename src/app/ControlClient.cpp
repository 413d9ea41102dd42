#include "app/ControlClient.h"

#include "app/ControlInterface.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>

#include <cstdio>

namespace scrivo {

namespace {

constexpr int answerTimeoutMs = 5000;

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

int runControlVerb(const QString &verb)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail(QCoreApplication::translate("ControlClient", "Scrivo is not running (there is no session bus to reach it)."));
    QDBusMessage call;
    if (verb == QLatin1String("state")) {
        call = QDBusMessage::createMethodCall(QLatin1String(ControlInterface::serviceName), QLatin1String(ControlInterface::objectPath),
                                              QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << QLatin1String(ControlInterface::interfaceName) << QStringLiteral("State");
    } else {
        static const QHash<QString, QString> methods = {{QStringLiteral("start"), QStringLiteral("StartDictation")},
                                                        {QStringLiteral("stop"), QStringLiteral("StopDictation")},
                                                        {QStringLiteral("toggle"), QStringLiteral("ToggleDictation")},
                                                        {QStringLiteral("cancel"), QStringLiteral("CancelDictation")},
                                                        {QStringLiteral("paste-last"), QStringLiteral("PasteLastDictation")},
                                                        {QStringLiteral("settings"), QStringLiteral("ShowSettings")},
                                                        {QStringLiteral("quit"), QStringLiteral("Quit")}};
        call = QDBusMessage::createMethodCall(QLatin1String(ControlInterface::serviceName), QLatin1String(ControlInterface::objectPath),
                                              QLatin1String(ControlInterface::interfaceName), methods.value(verb));
    }
    const QDBusMessage reply = bus.call(call, QDBus::Block, answerTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QString name = reply.errorName();
        if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            return fail(QCoreApplication::translate("ControlClient", "Scrivo is not running."));
        if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
            return fail(QCoreApplication::translate("ControlClient", "Scrivo did not answer within %1 s.").arg(answerTimeoutMs / 1000));
        return fail(QCoreApplication::translate("ControlClient", "Scrivo did not take the request: %1").arg(reply.errorMessage()));
    }
    if (verb == QLatin1String("state")) {
        const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
        std::printf("%s\n", qPrintable(value.toString()));
    }
    return 0;
}

} // namespace scrivo
