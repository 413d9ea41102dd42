/*
 * Adds text handling on top of the byte store and runs the blocking store calls on a worker.
 * AsyncKeychain's methods each queue one job on its single-threaded executor, so a read queued
 * after a write sees that write finished. Exceptions from the store travel back through the
 * awaited task, except in getString(), which turns them into nullopt.
 */
#include "cleanup/KeychainStoring.h"

#include "base/Error.h"

#include <QCoreApplication>

#include <QStringDecoder>

namespace scrivo {

std::optional<QString> KeychainStoring::getString(const QString &key)
{
    try {
        return readString(key);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> KeychainStoring::readString(const QString &key)
{
    const std::optional<QByteArray> data = getData(key);
    if (!data)
        return std::nullopt;
    // Stateless treats the bytes as complete, so a UTF-8 sequence cut off at the end is an error
    // instead of waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Assigning to QString is what runs the conversion, so hasError() means something only after
    // this line.
    QString text = decoder.decode(*data);
    if (decoder.hasError())
        return std::nullopt;
    // An entry of zero bytes gives an empty string, which differs from a missing entry.
    return text;
}

QCoro::Task<std::optional<QString>> AsyncKeychain::getString(QString key)
{
    // The job captures the store and key by value and does not touch this object.
    QCoro::Task<std::optional<QString>> lookup = m_executor.run([store = m_store, key] { return store->getString(key); });
    co_return co_await lookup;
}

QCoro::Task<std::optional<QString>> AsyncKeychain::readString(QString key)
{
    QCoro::Task<std::optional<QString>> lookup = m_executor.run([store = m_store, key] { return store->readString(key); });
    co_return co_await lookup;
}

QCoro::Task<void> AsyncKeychain::setString(QString value, QString key)
{
    QCoro::Task<void> write = m_executor.run([store = m_store, value, key] { store->setString(value, key); });
    co_await write;
}

QCoro::Task<void> AsyncKeychain::remove(QString key)
{
    QCoro::Task<void> removal = m_executor.run([store = m_store, key] { store->remove(key); });
    co_await removal;
}

QCoro::Task<std::optional<QString>> AsyncKeychain::availabilityProblem()
{
    QCoro::Task<std::optional<QString>> probe = m_executor.run([store = m_store] { return store->availabilityProblem(); });
    co_return co_await probe;
}

std::optional<QString> NoKeychainStore::availabilityProblem()
{
    return QCoreApplication::translate("SecretServiceKeychainStore", "No system keyring is running (the Secret Service, such as GNOME Keyring or KWallet), "
                                       "so API keys cannot be saved. Start one and open this window again.");
}

void NoKeychainStore::setData(const QByteArray &, const QString &)
{
    // The dereference always has a value here, as this class's availabilityProblem() returns its
    // message unconditionally.
    throw ScrivoError(ErrorKind::keyring, *availabilityProblem());
}

} // namespace scrivo
