#pragma once

#include "base/Notifier.h"

#include <QCoro/QCoroTask>
#include <QTimer>

#include <chrono>
#include <functional>

#include <exception>
#include <memory>
#include <optional>

namespace scrivo {

// The owner of the coroutines an object starts, kept as a member of that
// object. A coroutine awaits its steps through the scope
// (`co_await m_tasks(step())`); once the scope has gone with its owner, the
// coroutine ends at that step instead of coming back to a freed object: the
// step's result is dropped and `OwnerGone` unwinds the coroutine (its locals
// are destroyed, whoever awaits it ends the same way, a task nobody awaits
// ends quietly). A step that fails after the owner has gone ends the
// coroutine with `OwnerGone` too, so no error handler runs for a freed
// object. `OwnerGone` is no std::exception, so handlers for errors let it
// through; a `catch (...)` around a scoped step must rethrow it first
// (`catch (const TaskScope::OwnerGone &) { throw; }`).
// Main thread, like the owner.
class TaskScope {
public:
    struct OwnerGone {};

    TaskScope() = default;
    ~TaskScope() { *m_alive = false; }
    TaskScope(const TaskScope &) = delete;
    TaskScope &operator=(const TaskScope &) = delete;

    template<typename T>
    QCoro::Task<T> operator()(QCoro::Task<T> step) const
    {
        return guarded(std::move(step), m_alive);
    }

    // A wake-up of a notifier that outlives the owner (one in shared state).
    QCoro::Task<void> operator()(Notifier &notifier) const { return guarded(woken(notifier), m_alive); }

    // Waits on `notifier` until `done()` holds, at most `limit` (something
    // that does not answer costs no more). Ends with OwnerGone like any step.
    QCoro::Task<void> waitUntil(Notifier &notifier, std::function<bool()> done, std::chrono::milliseconds limit) const
    {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &notifier, &Notifier::notify);
        timer.start(limit);
        const std::shared_ptr<bool> alive = m_alive;
        while (!done() && timer.isActive()) {
            QCoro::Task<void> woke = guarded(woken(notifier), alive);
            co_await woke;
        }
    }

private:
    template<typename T>
    static QCoro::Task<T> guarded(QCoro::Task<T> step, std::shared_ptr<bool> alive)
    {
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            T value = co_await step;
            result.emplace(std::move(value));
        } catch (...) {
            failure = std::current_exception();
        }
        settle(*alive, failure);
        T value = std::move(*result);
        co_return value;
    }
    static QCoro::Task<void> guarded(QCoro::Task<void> step, std::shared_ptr<bool> alive)
    {
        std::exception_ptr failure;
        try {
            co_await step;
        } catch (...) {
            failure = std::current_exception();
        }
        settle(*alive, failure);
    }
    // The owner's absence comes first: its error handler must not run on a freed object.
    static void settle(bool alive, const std::exception_ptr &failure)
    {
        if (!alive)
            throw OwnerGone{};
        if (failure)
            std::rethrow_exception(failure);
    }
    static QCoro::Task<void> woken(Notifier &notifier) { co_await notifier.wait(); }

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace scrivo
