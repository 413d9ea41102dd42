#pragma once

#include "cleanup/KeychainStoring.h"

#include <map>
#include <mutex>

namespace scrivo::test {

// A secret store that keeps its secrets in this process, for tests of what
// stores and reads them. Safe on any thread, as the keychain's worker uses it.
class InMemoryKeychainStore : public KeychainStoring {
public:
    std::optional<QByteArray> getData(const QString &key) override
    {
        std::lock_guard lock(m_lock);
        const auto it = m_storage.find(key);
        if (it == m_storage.end())
            return std::nullopt;
        return it->second;
    }
    void setData(const QByteArray &data, const QString &key) override
    {
        std::lock_guard lock(m_lock);
        m_storage[key] = data;
    }
    void remove(const QString &key) override
    {
        std::lock_guard lock(m_lock);
        m_storage.erase(key);
    }

private:
    std::mutex m_lock;
    std::map<QString, QByteArray> m_storage;
};

} // namespace scrivo::test
