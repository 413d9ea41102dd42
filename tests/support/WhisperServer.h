/*
 * Runs a whisper-server child process for tests and returns from the constructor once the server
 * answers. start() picks a free loopback port, launches the process and polls its health address
 * until the reply is 200; the destructor goes through stop(). The port is kept across a stop, so
 * start() after stop() serves the same baseUrl(). A start that fails throws std::runtime_error.
 */
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <stdexcept>

#ifndef SCRIVO_WHISPER_SERVER
#error "SCRIVO_WHISPER_SERVER must name whisper.cpp's whisper-server (scripts/build-whisper-server.sh)"
#endif

namespace scrivo::test {

// whisper.cpp's own server, built from the pinned source, serving the OpenAI
// audio endpoint on 127.0.0.1 with the given model. Stopped when destroyed.
class WhisperServer {
public:
    explicit WhisperServer(const QString &modelFile, int threads = 2) : m_model(modelFile), m_threads(threads) { start(); }
    ~WhisperServer() { stop(); }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/v1").arg(m_port); }
    quint16 port() const { return m_port; }

    void start()
    {
        if (!QFileInfo::exists(QStringLiteral(SCRIVO_WHISPER_SERVER)))
            throw std::runtime_error("whisper-server is missing: run scripts/build-whisper-server.sh");
        if (m_port == 0) { // the same port again after a stop, as a restarted server would have
            // Port 0 lets the system pick a free port. The probe closes at the end of this block,
            // which releases the number for the child to bind.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            m_port = probe.serverPort();
        }
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Nothing here reads the child's output, so it is discarded rather than collected in
        // QProcess's buffer.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(SCRIVO_WHISPER_SERVER),
                        {"-m", m_model, "--host", "127.0.0.1", "--port", QString::number(m_port), "-t",
                         QString::number(m_threads), "--inference-path", "/v1/audio/transcriptions", "-nt"});
        if (!m_process.waitForStarted(5000))
            throw std::runtime_error("whisper-server did not start");
        QNetworkAccessManager network;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) { // loading the model
            QNetworkReply *reply = network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/health").arg(m_port))));
            // The request needs a running event loop to finish. A refused connection finishes too,
            // without a status attribute, so status becomes 0 and the polling goes on.
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            reply->deleteLater();
            if (status == 200)
                return;
            // A child that has already exited ends the wait here instead of using up the 60 s.
            if (m_process.state() != QProcess::Running)
                throw std::runtime_error("whisper-server ended while starting");
            QThread::msleep(100);
        }
        throw std::runtime_error("whisper-server did not become ready within 60 s");
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QString m_model;
    int m_threads;
    quint16 m_port = 0;
    QProcess m_process;
};

} // namespace scrivo::test
