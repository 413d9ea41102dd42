#pragma once

#include "appstate/Preferences.h"

#include <functional>
#include <optional>
#include <vector>

namespace scrivo {

// One typed preference: its key, how it reads (with its default for a missing
// or unreadable value) and writes, and who hears of a change. Read once at
// construction; every assignment is written, also of an equal value.
template<typename T>
class Setting {
public:
    using Decode = std::function<T(const std::optional<QVariant> &stored)>;
    // None: the value cannot be encoded and nothing is written.
    using Encode = std::function<std::optional<QVariant>(const T &value)>;

    Setting(Preferences &store, QString key, Decode decode, Encode encode)
        : m_store(store), m_key(std::move(key)), m_encode(std::move(encode)), m_value(decode(m_store.value(m_key)))
    {
    }

    const T &value() const { return m_value; }
    const QString &key() const { return m_key; }

    void set(T value)
    {
        m_value = std::move(value);
        if (const auto encoded = m_encode(m_value))
            m_store.write(m_key, *encoded);
        for (const auto &listener : m_listeners)
            listener(m_value);
    }

    void onChange(std::function<void(const T &)> listener) { m_listeners.push_back(std::move(listener)); }

private:
    Preferences &m_store;
    QString m_key;
    Encode m_encode;
    T m_value;
    std::vector<std::function<void(const T &)>> m_listeners;
};

} // namespace scrivo
