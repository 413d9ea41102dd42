#pragma once

#include "support/HttpTestServer.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace scrivo::test {

// A self-signed certificate for 127.0.0.1, made once per process with the
// openssl tool; empty when that fails.
inline const TlsIdentity &loopbackTlsIdentity()
{
    static const TlsIdentity identity = [] {
        QTemporaryDir dir;
        const QString cert = dir.filePath(QStringLiteral("cert.pem")), key = dir.filePath(QStringLiteral("key.pem"));
        QProcess::execute(QStringLiteral("openssl"),
                          {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
                           "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days", "2", "-keyout", key,
                           "-out", cert});
        QFile certFile(cert), keyFile(key);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return TlsIdentity{};
        return TlsIdentity{QSslCertificate(certFile.readAll()), QSslKey(keyFile.readAll(), QSsl::Ec)};
    }();
    return identity;
}

// Trusts the loopback certificate in this process for as long as it lives,
// as a real server's certificate is trusted through the system's authorities.
class TrustLoopbackCertificate {
public:
    TrustLoopbackCertificate()
    {
        QSslConfiguration tls = m_saved;
        tls.addCaCertificate(loopbackTlsIdentity().certificate);
        QSslConfiguration::setDefaultConfiguration(tls);
    }
    ~TrustLoopbackCertificate() { QSslConfiguration::setDefaultConfiguration(m_saved); }
    TrustLoopbackCertificate(const TrustLoopbackCertificate &) = delete;
    TrustLoopbackCertificate &operator=(const TrustLoopbackCertificate &) = delete;

private:
    QSslConfiguration m_saved = QSslConfiguration::defaultConfiguration();
};

} // namespace scrivo::test
