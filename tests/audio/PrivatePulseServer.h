#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace scrivo::test {

// A PulseAudio server of the test's own on a fresh socket, optionally with a
// FIFO microphone; PULSE_SERVER points at it while it lives.
class PrivatePulseServer {
public:
    struct Mic {
        int rate = 16000;
        int channels = 1;
    };

    explicit PrivatePulseServer(std::optional<Mic> mic) : m_mic(mic)
    {
        m_savedServer = qgetenv("PULSE_SERVER");
        start();
    }
    ~PrivatePulseServer()
    {
        kill();
        qputenv("PULSE_SERVER", m_savedServer);
    }

    bool start()
    {
        QFile config(m_dir.filePath(QStringLiteral("default.pa")));
        config.open(QIODevice::WriteOnly);
        config.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n").arg(socketPath()).toUtf8());
        config.write("load-module module-null-sink sink_name=speakers\n"); // its monitor is no microphone
        if (m_mic) {
            config.write(QStringLiteral("load-module module-pipe-source source_name=testmic file=%1 format=s16le rate=%2 channels=%3\n"
                                        "set-default-source testmic\n")
                             .arg(fifoPath()).arg(m_mic->rate).arg(m_mic->channels).toUtf8());
        }
        config.close();
        QFile::remove(fifoPath());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")); // the rig's own server holds the bus name
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("pulseaudio"),
                        {"--daemonize=no", "--system=false", "--exit-idle-time=-1", "--use-pid-file=no",
                         "--disallow-exit", "-n", "--log-level=error", "-F", config.fileName()});
        qputenv("PULSE_SERVER", ("unix:" + socketPath()).toUtf8());
        for (int i = 0; i < 200; ++i) {
            if (QFile::exists(socketPath()) && (!m_mic || QFile::exists(fifoPath())))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    void kill()
    {
        if (m_fifo >= 0)
            ::close(m_fifo);
        m_fifo = -1;
        m_process.kill();
        m_process.waitForFinished(3000);
        QFile::remove(socketPath());
    }

    // Writes interleaved s16le frames into the microphone.
    void write(const std::vector<std::int16_t> &samples)
    {
        if (m_fifo < 0)
            m_fifo = ::open(QFile::encodeName(fifoPath()).constData(), O_WRONLY);
        const char *p = reinterpret_cast<const char *>(samples.data());
        std::size_t left = samples.size() * 2;
        while (left > 0) {
            const ssize_t n = ::write(m_fifo, p, left);
            if (n <= 0)
                return;
            p += n;
            left -= std::size_t(n);
        }
    }

    qint64 pid() const { return m_process.processId(); }

    QString socketPath() const { return m_dir.filePath(QStringLiteral("native")); }
    QString fifoPath() const { return m_dir.filePath(QStringLiteral("mic.fifo")); }

private:
    std::optional<Mic> m_mic;
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_savedServer;
    int m_fifo = -1;
};

} // namespace scrivo::test
