#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace scrivo::test {

// The real xdg-desktop-portal frontend on the rig's session bus with this
// test's own backend behind it (tests/portal/test-portal-backend.py), which
// records what it is asked and presses shortcuts on request.
class TestPortal {
public:
    TestPortal()
    {
        m_log = m_dir.filePath(QStringLiteral("backend.log"));
        m_backend.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SCRIVO_PORTAL_DIR "/test-portal-backend.py"), m_log});
        m_ready = QTest::qWaitFor([&] { return log().contains(QStringLiteral("ready")); }, 10000);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"), QStringLiteral(SCRIVO_PORTAL_DIR));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("scrivotest"));
        m_frontend.setProcessEnvironment(env);
        m_frontend.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_frontend.start(QStringLiteral("/usr/libexec/xdg-desktop-portal"), {QStringLiteral("--replace")});
        m_ready = m_ready && QTest::qWaitFor([] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")).value();
        }, 10000);
    }
    ~TestPortal()
    {
        for (QProcess *p : {&m_frontend, &m_backend}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
        }
    }
    bool isReady() const { return m_ready; }
    QString log() const
    {
        QFile file(m_log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void press(const QString &id) { call(QStringLiteral("Press"), id); }
    void release(const QString &id) { call(QStringLiteral("Release"), id); }

private:
    void call(const QString &method, const QString &id)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.impl.portal.desktop.scrivotest"),
                                                              QStringLiteral("/org/freedesktop/portal/desktop"),
                                                              QStringLiteral("test.scrivo.PortalBackend"), method);
        message << id;
        QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    }

    QTemporaryDir m_dir;
    QString m_log;
    QProcess m_backend, m_frontend;
    bool m_ready = false;
};

} // namespace scrivo::test
