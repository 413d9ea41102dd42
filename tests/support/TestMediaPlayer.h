/*
 * Puts a scriptable player on the session bus for code that finds and pauses media players.
 * TestMediaPlayer holds the status and the call counts, while two adaptors, its children, expose
 * them as the two MPRIS interfaces on one object path. Bus calls change the same fields the test
 * reads and sets, and they are handled by the event loop, so it must run for a call to be
 * answered.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace scrivo::test {

// A media player of the test's own on the session bus, as MPRIS players are:
// org.mpris.MediaPlayer2.<name> on a connection of its own (so each player
// has its own unique name), PlaybackStatus and the Play/Pause/Stop methods.
class TestMediaPlayer : public QObject {
    Q_OBJECT
public:
    TestMediaPlayer(const QString &name, const QString &status);
    ~TestMediaPlayer() override;
    bool isOnBus() const { return m_registered; }
    QString status;
    int playCalls = 0;
    int pauseCalls = 0;

private:
    QString m_connectionName;
    QString m_service;
    // Stays false when there is no session bus or when the object or service name could not be
    // registered; check isOnBus() before relying on the player.
    bool m_registered = false;
};

class TestMediaPlayerRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
public:
    explicit TestMediaPlayerRoot(TestMediaPlayer *player, QString identity)
        : QDBusAbstractAdaptor(player), m_identity(std::move(identity))
    {
    }
    QString identity() const { return m_identity; }

private:
    QString m_identity;
};

class TestMediaPlayerControls : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
public:
    explicit TestMediaPlayerControls(TestMediaPlayer *player) : QDBusAbstractAdaptor(player), m_player(player) {}
    // Read from the player at each request, so a status the test assigns shows in the next reply.
    QString playbackStatus() const { return m_player->status; }

public Q_SLOTS:
    void Play()
    {
        ++m_player->playCalls;
        m_player->status = QStringLiteral("Playing");
    }
    void Pause()
    {
        // Counts the call even if nothing plays, but only "Playing" becomes "Paused"; a stopped
        // player stays "Stopped".
        ++m_player->pauseCalls;
        if (m_player->status == QLatin1String("Playing"))
            m_player->status = QStringLiteral("Paused");
    }
    // Goes through Pause() or Play(), so the matching counter rises too.
    void PlayPause() { m_player->status == QLatin1String("Playing") ? Pause() : Play(); }
    void Stop() { m_player->status = QStringLiteral("Stopped"); }

private:
    TestMediaPlayer *m_player;
};

inline TestMediaPlayer::TestMediaPlayer(const QString &name, const QString &initialStatus) : status(initialStatus)
{
    static int instance = 0;
    // connectToBus() returns the existing connection for a name already in use, so the number
    // keeps two players from sharing one.
    m_connectionName = QStringLiteral("test-player-%1").arg(++instance);
    m_service = QStringLiteral("org.mpris.MediaPlayer2.") + name;
    new TestMediaPlayerRoot(this, QStringLiteral("Test Player %1").arg(name));
    new TestMediaPlayerControls(this);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
    // The object is registered before the service name, so a client that sees the name appear
    // finds the object there. The chain stops at the first failure.
    m_registered = bus.isConnected() && bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), this,
                                                            QDBusConnection::ExportAdaptors)
                   && bus.registerService(m_service);
}

inline TestMediaPlayer::~TestMediaPlayer()
{
    {
        // The inner block releases this reference to the connection before disconnectFromBus()
        // closes it by name.
        QDBusConnection bus(m_connectionName);
        bus.unregisterService(m_service);
        bus.unregisterObject(QStringLiteral("/org/mpris/MediaPlayer2"));
    }
    QDBusConnection::disconnectFromBus(m_connectionName);
}

} // namespace scrivo::test
