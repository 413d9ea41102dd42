#pragma once

#include "cleanup/KeychainStoring.h"

namespace scrivo {

// Entries are Secret Service items in the default collection with the
// attributes `service` and `account`. Every call is bounded by `timeoutMs`;
// a daemon that does not answer in time is a failure.
class SecretServiceKeychainStore : public KeychainStoring {
public:
    explicit SecretServiceKeychainStore(QString service = QStringLiteral("app.scrivo.keychain"), int timeoutMs = 5000);

    std::optional<QByteArray> getData(const QString &key) override;
    void setData(const QByteArray &data, const QString &key) override;
    void remove(const QString &key) override;
    std::optional<QString> availabilityProblem() override;

    const QString &service() const { return m_service; }

private:
    QString m_service;
    int m_timeoutMs;
};

} // namespace scrivo
