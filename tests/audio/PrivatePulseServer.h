/*
 * Runs a separate pulseaudio process for a test, with its configuration, socket and FIFOs in a
 * temporary directory. The constructor saves PULSE_SERVER and starts the server; the destructor
 * kills it and puts the variable back. In between, clients in this process and the pactl commands
 * it launches find the server through that variable. Tests feed microphones by writing samples
 * into FIFOs, which are opened at the first write and closed when the server or the headset goes
 * away.
 */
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
        // Must come before start(), which overwrites the variable.
        m_savedServer = qgetenv("PULSE_SERVER");
        start();
    }
    ~PrivatePulseServer()
    {
        kill();
        qputenv("PULSE_SERVER", m_savedServer);
    }

    // Can be called again after kill() to bring up a new server on the same paths. Returns true
    // once the socket, and the microphone's FIFO if there is one, exist; gives up after 200 waits
    // of 20 ms, about 4 seconds.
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
        // kill() leaves this FIFO behind, and a leftover one would satisfy the wait below before
        // the new server has made its own.
        QFile::remove(fifoPath());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps the server's per-user files inside the temporary directory, away from the real
        // home.
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")); // the rig's own server holds the bus name
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        // With -n the default script isn't loaded, so only the modules written above exist. The
        // idle time of -1 keeps the server up while no client is connected, and doing without a
        // PID file lets it run beside another server of the same user.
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

    // Ends the server abruptly, as a crash would. The descriptors go back to -1 so that the next
    // write opens the FIFO of a restarted server.
    void kill()
    {
        if (m_headsetFifo >= 0)
            ::close(m_headsetFifo);
        m_headsetFifo = -1;
        if (m_fifo >= 0)
            ::close(m_fifo);
        m_fifo = -1;
        m_process.kill();
        m_process.waitForFinished(3000);
        // A killed process can't remove its own socket, and a leftover one would make the next
        // start() report success too early.
        QFile::remove(socketPath());
    }

    // Writes interleaved s16le frames into the microphone.
    void write(const std::vector<std::int16_t> &samples)
    {
        // Opening a FIFO for writing blocks until something has it open for reading, so the server
        // must be running by now.
        if (m_fifo < 0)
            m_fifo = ::open(QFile::encodeName(fifoPath()).constData(), O_WRONLY);
        const char *p = reinterpret_cast<const char *>(samples.data());
        std::size_t left = samples.size() * 2;
        // A write may take only part of the data, so this goes on from where the last one stopped;
        // two bytes per sample, so 100 samples are 200 bytes. An error ends it without a report.
        while (left > 0) {
            const ssize_t n = ::write(m_fifo, p, left);
            if (n <= 0)
                return;
            p += n;
            left -= std::size_t(n);
        }
    }

    qint64 pid() const { return m_process.processId(); }

    // A microphone that hears what the speakers play (a room with a laptop's
    // speakers and microphone), made the default source.
    bool listenToTheRoom()
    {
        // pactl inherits PULSE_SERVER and so talks to this server. Remapping the sink's monitor
        // presents it as an ordinary source; the default is changed only if the module loaded.
        const int loaded = QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                                                                       QStringLiteral("master=speakers.monitor"), QStringLiteral("source_name=room")});
        return loaded == 0 && QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("set-default-source"), QStringLiteral("room")}) == 0;
    }

    // A second microphone plugged in: "USB Headset" (name "headset"), 16 kHz mono
    // through a FIFO of its own; unplugging unloads it as a removed device goes.
    bool plugHeadset()
    {
        QProcess pactl;
        // The inner quotes keep the space in the description from splitting the property.
        pactl.start(QStringLiteral("pactl"),
                    {QStringLiteral("load-module"), QStringLiteral("module-pipe-source"), QStringLiteral("source_name=headset"),
                     QStringLiteral("file=%1").arg(m_dir.filePath(QStringLiteral("headset.fifo"))),
                     QStringLiteral("format=s16le"), QStringLiteral("rate=16000"), QStringLiteral("channels=1"),
                     QStringLiteral("source_properties=\"device.description='USB Headset'\"")});
        pactl.waitForFinished(5000);
        bool ok = false;
        // pactl prints the index of the module it loaded, which unplugHeadset() needs to unload
        // it. Empty or other output fails the conversion, and the method returns false.
        m_headsetModule = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed().toInt(&ok);
        return ok;
    }
    void unplugHeadset()
    {
        if (m_headsetFifo >= 0)
            ::close(m_headsetFifo);
        m_headsetFifo = -1;
        QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), QString::number(m_headsetModule)});
    }
    void writeHeadset(const std::vector<std::int16_t> &samples)
    {
        // Opened again after each unplugging, which resets the descriptor to -1; the FIFO exists
        // only once plugHeadset() has loaded its module.
        if (m_headsetFifo < 0)
            m_headsetFifo = ::open(QFile::encodeName(m_dir.filePath(QStringLiteral("headset.fifo"))).constData(), O_WRONLY);
        if (m_headsetFifo >= 0)
            (void)!::write(m_headsetFifo, samples.data(), samples.size() * 2);
    }

    QString socketPath() const { return m_dir.filePath(QStringLiteral("native")); }
    QString fifoPath() const { return m_dir.filePath(QStringLiteral("mic.fifo")); }

private:
    std::optional<Mic> m_mic;
    // Declared before m_process, so it is destroyed after it and the files outlast the process
    // object.
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_savedServer;
    // -1 means not open, here and for the headset's descriptor.
    int m_fifo = -1;
    int m_headsetModule = -1;
    int m_headsetFifo = -1;
};

} // namespace scrivo::test
