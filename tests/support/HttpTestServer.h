/*
 * Lets HTTP client code talk to a scripted server in the test's own process. Each connection's
 * bytes collect in a buffer of its own until serve() can cut out a whole request, which is
 * recorded, passed to `handler` and answered by respond(). TLS changes only how sockets are
 * accepted; parsing and replies are shared. The client must leave the event loop running, since
 * accepting, reading and delayed pieces all depend on it.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace scrivo::test {

// A certificate and key for a loopback HTTPS server.
struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

// Accepts connections as TLS with the given identity.
class TlsTcpServer : public QTcpServer {
public:
    explicit TlsTcpServer(TlsIdentity identity) : m_identity(std::move(identity)) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // QTcpServer would make a plain socket here, so the descriptor is wrapped in a TLS one
        // instead. It is queued before the handshake has finished; readyRead later delivers
        // decrypted bytes, so serve() needs no TLS case.
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(m_identity.certificate);
        socket->setPrivateKey(m_identity.key);
        socket->startServerEncryption();
        addPendingConnection(socket);
    }

private:
    TlsIdentity m_identity;
};

// A small HTTP/1.1 server on loopback that records every request and answers
// as the test scripts it: a status and body, a redirect, a reply that never
// ends, or no reply at all. Speaks HTTPS when given a TLS identity. Runs on
// the test's event loop.
class HttpTestServer : public QObject {
public:
    struct Request {
        QByteArray method, path;
        QList<std::pair<QByteArray, QByteArray>> headers; // as received, in order
        QByteArray body;
        // Gives the first match when a header is repeated. A missing header and one with an empty
        // value both come back empty.
        QByteArray header(const QByteArray &name) const
        {
            for (const auto &[n, v] : headers)
                if (n.compare(name, Qt::CaseInsensitive) == 0)
                    return v;
            return {};
        }
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray location;  // for redirects
        bool hang = false;    // never answer
        bool endless = false; // send headers and a first chunk, never finish
        // With body "ab" and padTo 5 the client gets "abaaa"; an empty body is padded with spaces,
        // and a longer body is left alone.
        qint64 padTo = 0;     // repeat the body's first byte up to this size
        QByteArray extraHeaders;             // raw "Name: value\r\n" lines
        // Takes precedence over endless and chunkDelayMs, which are not looked at when this is
        // set.
        std::optional<qint64> declaredLength; // a Content-Length other than the body's
        // Has an effect only together with declaredLength.
        bool closeAfter = false;             // drop the connection after the body
        int chunkDelayMs = 0;                // a slow host: the body in pieces this far apart
        int chunkBytes = 16384;              // the size of those pieces
    };

    // Called after the request has been added to `requests`, so a script can answer by count, such
    // as failing the first request and accepting the second.
    std::function<Response(const Request &)> handler = [](const Request &) { return Response{}; };
    QList<Request> requests;
    int connections = 0;
    int disconnects = 0;

    explicit HttpTestServer(std::optional<TlsIdentity> tls = std::nullopt)
        : m_tls(tls.has_value()), m_owned(tls ? new TlsTcpServer(*tls) : new QTcpServer), m_server(*m_owned)
    {
        // Port 0 has the system pick a free port, so several servers can run at once; port() and
        // baseUrl() report the one chosen.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    ++disconnects;
                    socket->deleteLater();
                });
            }
        });
    }

    QString baseUrl() const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_server.serverPort());
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void serve(QTcpSocket *socket)
    {
        // A request may arrive over several readyRead signals, so unfinished bytes stay here
        // between calls.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // Goes round again because one read may hold several requests; it ends when the rest is
        // not a whole one.
        for (;;) {
            const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            Request request;
            // Splitting at '\n' leaves a '\r' on the lines, which the trimmed() calls below take
            // off.
            const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = lines[i].left(colon).trimmed(), value = lines[i].mid(colon + 1).trimmed();
                request.headers.append({name, value});
                if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                    length = value.toLongLong();
            }
            // The 4 is the blank line's "\r\n\r\n". With headerEnd 50 and a length of 10, nothing
            // is taken before 64 bytes are there; until then the headers are simply parsed again
            // on the next read.
            if (buffer.size() < headerEnd + 4 + length)
                return;
            request.body = buffer.mid(headerEnd + 4, length);
            // Taken out before the reply, so that the buffer starts at the next request.
            buffer.remove(0, headerEnd + 4 + length);
            requests.append(request);
            respond(socket, handler(request));
        }
    }

    void respond(QTcpSocket *socket, const Response &response)
    {
        // The connection stays open and the request is already recorded, so a test can see that it
        // arrived while the client waits.
        if (response.hang)
            return;
        QByteArray body = response.body;
        if (response.padTo > body.size())
            body += QByteArray(response.padTo - body.size(), body.isEmpty() ? ' ' : body[0]);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        if (!response.location.isEmpty())
            head += "Location: " + response.location + "\r\n";
        head += "Content-Type: application/json\r\n" + response.extraHeaders;
        if (response.declaredLength) {
            head += "Content-Length: " + QByteArray::number(*response.declaredLength) + "\r\n\r\n";
            socket->write(head + body);
            // disconnectFromHost() closes once pending data is written. A declared length of 100
            // with a 10-byte body thus reaches the client as a reply cut off 90 bytes early.
            if (response.closeAfter) {
                socket->flush();
                socket->disconnectFromHost();
            }
            return;
        }
        if (response.endless) {
            // Promises far more than is sent, so the client goes on waiting for the rest.
            head += "Content-Length: 100000000\r\n\r\n";
            socket->write(head + body);
            return;
        }
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        if (response.chunkDelayMs > 0) {
            socket->write(head);
            dripFrom(socket, body, 0, response.chunkDelayMs, response.chunkBytes);
            return;
        }
        socket->write(head + body);
    }

    // Writes one piece at once and schedules the next. A body of 40000 bytes in pieces of 16384
    // goes out as 16384, 16384 and 7232, and the fourth call finds nothing left. The QPointer
    // turns null when the socket is deleted, which ends the chain if the client leaves midway.
    // pieceBytes must be above 0 for the offset to move on.
    void dripFrom(QPointer<QTcpSocket> socket, QByteArray body, qsizetype offset, int delayMs, int pieceBytes)
    {
        if (!socket || offset >= body.size())
            return;
        socket->write(body.mid(offset, pieceBytes));
        QTimer::singleShot(delayMs, this, [this, socket, body, offset, delayMs, pieceBytes] {
            dripFrom(socket, body, offset + pieceBytes, delayMs, pieceBytes);
        });
    }

    bool m_tls;
    std::unique_ptr<QTcpServer> m_owned;
    // Refers to what m_owned holds, so it has to be declared after it: members are initialised in
    // the order of declaration.
    QTcpServer &m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace scrivo::test
