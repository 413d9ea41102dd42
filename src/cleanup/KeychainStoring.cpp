#include "cleanup/KeychainStoring.h"

#include <QCoro/QCoroFuture>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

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
QThreadPool &keychainPool()
{
    static QThreadPool pool;
    return pool;
}
} // namespace

QCoro::Task<std::optional<QString>> getStringAsync(KeychainStoring &store, QString key)
{
    QFuture<std::optional<QString>> lookup = QtConcurrent::run(&keychainPool(), [&store, key] { return store.getString(key); });
    co_return co_await lookup;
}

QCoro::Task<void> setStringAsync(KeychainStoring &store, QString value, QString key)
{
    QFuture<std::exception_ptr> write = QtConcurrent::run(&keychainPool(), [&store, value, key]() -> std::exception_ptr {
        try {
            store.setString(value, key);
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    });
    if (std::exception_ptr error = co_await write)
        std::rethrow_exception(error);
}

QCoro::Task<void> removeAsync(KeychainStoring &store, QString key)
{
    QFuture<std::exception_ptr> removal = QtConcurrent::run(&keychainPool(), [&store, key]() -> std::exception_ptr {
        try {
            store.remove(key);
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    });
    if (std::exception_ptr error = co_await removal)
        std::rethrow_exception(error);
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
