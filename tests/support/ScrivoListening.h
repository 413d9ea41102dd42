#pragma once

#include "support/Async.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>

namespace scrivo::test {

// Waits until the Scrivo started as `app` answers on the session bus. Its
// control interface is offered once the dictation and its keys are set up,
// so a key pressed after this is heard: no fixed start-up sleep to outrun.
inline bool waitUntilScrivoListens(const QProcess &app, int ms = 120000)
{
    return eventually(
        [&] {
            if (app.state() != QProcess::Running)
                return true; // it left: the caller's own checks say why
            QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("app.scrivo.Scrivo"), QStringLiteral("/app/scrivo/Scrivo"),
                                                               QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            call << QStringLiteral("app.scrivo.Scrivo1") << QStringLiteral("State");
            const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
            return reply.type() == QDBusMessage::ReplyMessage;
        },
        ms);
}

} // namespace scrivo::test
