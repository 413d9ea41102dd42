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
// records what it is asked and presses shortcuts on request. Or, as
// `frontendV2`, the script alone in the frontend's place, offering the newer
// remote-desktop interface that keeps consent.
class TestPortal {
public:
    enum class Kind { realFrontend, frontendV2 };
    explicit TestPortal(Kind kind = Kind::realFrontend)
    {
        m_log = m_dir.filePath(QStringLiteral("backend.log"));
        QStringList arguments{QStringLiteral(SCRIVO_PORTAL_DIR "/test-portal-backend.py"), m_log};
        if (kind == Kind::frontendV2)
            arguments << QStringLiteral("--frontend-v2");
        m_backend.start(QStringLiteral("/usr/bin/python3"), arguments);
        m_ready = QTest::qWaitFor([&] { return log().contains(QStringLiteral("ready")); }, 10000);
        if (kind == Kind::frontendV2)
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"), QStringLiteral(SCRIVO_PORTAL_DIR));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("scrivotest"));
        m_frontend.setProcessEnvironment(env);
        m_frontend.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A portal that the bus started on demand earlier (for another test)
        // may still own the name until ours replaces it.
        const QString name = QStringLiteral("org.freedesktop.portal.Desktop");
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        const QString earlierOwner = bus->serviceOwner(name).value();
        m_frontend.start(QStringLiteral("/usr/libexec/xdg-desktop-portal"), {QStringLiteral("--replace")});
        m_ready = m_ready && QTest::qWaitFor([&] {
            const QString owner = bus->serviceOwner(name).value();
            return !owner.isEmpty() && owner != earlierOwner;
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
    // What the user answers to the remote-desktop question (0 yes, 1 no).
    void setStartAnswer(uint answer) { call(QStringLiteral("SetStartAnswer"), answer); }
    // Whether BindShortcuts answers with the shortcuts it bound (true) or
    // with success and none listed (false).
    void setBindListsShortcuts(bool lists) { call(QStringLiteral("SetBindAnswer"), uint(lists ? 0 : 1)); }
    // The desktop ends the latest remote-desktop session.
    void closeRemoteSession() { call(QStringLiteral("CloseRemoteSession"), 0u); }
    void closeShortcutSession() { call(QStringLiteral("CloseShortcutSession"), 0u); }

private:
    void call(const QString &method, const QVariant &argument)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.impl.portal.desktop.scrivotest"),
                                                              QStringLiteral("/org/freedesktop/portal/desktop"),
                                                              QStringLiteral("test.scrivo.PortalBackend"), method);
        message << argument;
        QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    }

    QTemporaryDir m_dir;
    QString m_log;
    QProcess m_backend, m_frontend;
    bool m_ready = false;
};

} // namespace scrivo::test
