#pragma once

#include "base/SerialExecutor.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace scrivo {

// The model a local engine has loaded and its id, which change together
// under a lock (the id is asked from any thread). Transcriptions take a
// shared handle, so a model they use outlives an unload.
template <typename Model>
class LoadedModel {
public:
    using Handle = std::shared_ptr<Model>;
    struct Current {
        Handle model;
        std::optional<QString> id;
    };

    Current current() const
    {
        std::lock_guard lock(m_mutex);
        return {m_model, m_id};
    }
    std::optional<QString> id() const
    {
        std::lock_guard lock(m_mutex);
        return m_id;
    }
    // The model when `id` is the one loaded.
    Handle ifLoaded(const QString &id) const
    {
        std::lock_guard lock(m_mutex);
        return m_id == id ? m_model : nullptr;
    }
    void set(Handle model, QString id)
    {
        std::lock_guard lock(m_mutex);
        m_model = std::move(model);
        m_id = std::move(id);
    }
    // Empties the slot; the caller frees what it returns (freeModelOn).
    Handle take()
    {
        std::lock_guard lock(m_mutex);
        m_id.reset();
        return std::exchange(m_model, nullptr);
    }

private:
    mutable std::mutex m_mutex;
    Handle m_model;
    std::optional<QString> m_id;
};

// Frees an unloaded model on the engine's worker, after any transcription
// still using it, and hands its memory back to the system at once.
QCoro::Task<void> freeModelOn(SerialExecutor &worker, std::shared_ptr<void> model);

// On the worker, before a load: loads the CPU module, then finds the model's
// file in its folder; throws a ScrivoError that names what is missing.
QString modelFileToLoad(const QString &folder, const QString &modelId);

} // namespace scrivo
