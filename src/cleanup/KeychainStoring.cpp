#include "cleanup/KeychainStoring.h"

#include "base/SerialExecutor.h"

#include <QStringDecoder>

namespace scrivo {

std::optional<QString> KeychainStoring::getString(const QString &key)
{
    std::optional<QByteArray> data;
    try {
        data = getData(key);
    } catch (...) {
        return std::nullopt;
    }
    if (!data)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

namespace {
// Keyring calls run one at a time on a worker of their own.
SerialExecutor &keychainExecutor()
{
    static SerialExecutor executor;
    return executor;
}
} // namespace

QCoro::Task<std::optional<QString>> getStringAsync(KeychainStoring &store, QString key)
{
    QCoro::Task<std::optional<QString>> lookup = keychainExecutor().run([&store, key] { return store.getString(key); });
    co_return co_await lookup;
}

QCoro::Task<void> setStringAsync(KeychainStoring &store, QString value, QString key)
{
    QCoro::Task<void> write = keychainExecutor().run([&store, value, key] { store.setString(value, key); });
    co_await write;
}

QCoro::Task<void> removeAsync(KeychainStoring &store, QString key)
{
    QCoro::Task<void> removal = keychainExecutor().run([&store, key] { store.remove(key); });
    co_await removal;
}

std::optional<QByteArray> InMemoryKeychainStore::getData(const QString &key)
{
    std::lock_guard lock(m_lock);
    auto it = m_storage.find(key);
    if (it == m_storage.end())
        return std::nullopt;
    return it->second;
}

void InMemoryKeychainStore::setData(const QByteArray &data, const QString &key)
{
    std::lock_guard lock(m_lock);
    m_storage[key] = data;
}

void InMemoryKeychainStore::remove(const QString &key)
{
    std::lock_guard lock(m_lock);
    m_storage.erase(key);
}

} // namespace scrivo
