#pragma once

#include "appstate/Preferences.h"
#include "appstate/SettingSignal.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace scrivo {

// One typed preference: its key, how it reads (with its default for a missing
// or unreadable value) and writes, and who hears of a change. Read once at
// construction; every assignment is written, also of an equal value, and
// announced to every listener with the new value. A view listens with
// `onChange(this, ...)`: the listener goes with the view.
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
        emit m_signal->changed();
    }

    // For the owner of the settings, which lives as long as they do.
    void onChange(std::function<void(const T &)> listener) { m_listeners.push_back(std::move(listener)); }
    // For anyone else: called while `context` lives, on its thread, with the
    // new value or with nothing.
    template<typename Listener>
    QMetaObject::Connection onChange(const QObject *context, Listener listener)
    {
        return QObject::connect(m_signal.get(), &SettingSignal::changed, context, [this, listener = std::move(listener)] {
            if constexpr (std::is_invocable_v<Listener, const T &>)
                listener(m_value);
            else
                listener();
        });
    }

private:
    Preferences &m_store;
    QString m_key;
    Encode m_encode;
    T m_value;
    std::vector<std::function<void(const T &)>> m_listeners;
    std::unique_ptr<SettingSignal> m_signal = std::make_unique<SettingSignal>();
};

} // namespace scrivo
