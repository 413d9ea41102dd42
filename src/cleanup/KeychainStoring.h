#pragma once

#include "base/SerialExecutor.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace scrivo {

inline const QString openAIKeyAccount = QStringLiteral("byok.openai.api_key");
inline const QString anthropicKeyAccount = QStringLiteral("byok.anthropic.api_key");
inline const QString remoteTranscriptionKeyAccount = QStringLiteral("transcription.remote.api_key");

// A byte-string secret store addressed by account name. Operations may block
// (a keyring daemon may be slow); call them off the GUI thread, for example
// through the async helpers below.
class KeychainStoring {
public:
    virtual ~KeychainStoring() = default;
    virtual std::optional<QByteArray> getData(const QString &key) = 0; // absent when no entry; throws on failure
    virtual void setData(const QByteArray &data, const QString &key) = 0;
    virtual void remove(const QString &key) = 0; // a missing entry is not an error
    // Why keys cannot be stored at all right now (no keyring running); absent
    // when the store works.
    virtual std::optional<QString> availabilityProblem() { return std::nullopt; }

    // Absent on failure, absent entry, or bytes that are not UTF-8.
    std::optional<QString> getString(const QString &key);
    // The same, but a keyring that fails or does not answer throws, so the
    // caller can tell that apart from a key never saved.
    std::optional<QString> readString(const QString &key);
    void setString(const QString &value, const QString &key) { setData(value.toUtf8(), key); }
};

// The store's operations on a worker of their own, so the GUI thread never
// waits for the keyring. Jobs share ownership of the store, so a late job
// never outlives it.
class AsyncKeychain {
public:
    explicit AsyncKeychain(std::shared_ptr<KeychainStoring> store) : m_store(std::move(store)) {}

    QCoro::Task<std::optional<QString>> getString(QString key);
    QCoro::Task<std::optional<QString>> readString(QString key); // throws when the keyring fails
    QCoro::Task<void> setString(QString value, QString key);
    QCoro::Task<void> remove(QString key);
    QCoro::Task<std::optional<QString>> availabilityProblem();

private:
    std::shared_ptr<KeychainStoring> m_store;
    SerialExecutor m_executor;
};

// No secret store in this session: nothing is kept, nothing is found, and
// saving says why.
class NoKeychainStore : public KeychainStoring {
public:
    std::optional<QByteArray> getData(const QString &) override { return std::nullopt; }
    void setData(const QByteArray &data, const QString &key) override;
    void remove(const QString &) override {}
    std::optional<QString> availabilityProblem() override;
};

} // namespace scrivo
