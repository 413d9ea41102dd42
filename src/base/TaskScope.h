#pragma once

#include <QCoro/QCoroTask>

#include <memory>

namespace scrivo {

// The owner of the coroutines an object starts, kept as a member of that
// object. A coroutine awaits its steps through the scope
// (`co_await m_tasks(step())`); once the scope has gone with its owner, the
// coroutine ends at that step instead of coming back to a freed object: the
// step's result is dropped and `OwnerGone` unwinds the coroutine (its locals
// are destroyed, whoever awaits it ends the same way, a task nobody awaits
// ends quietly). `OwnerGone` is no std::exception, so handlers for errors
// let it through; a `catch (...)` around a scoped step must rethrow it.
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

private:
    template<typename T>
    static QCoro::Task<T> guarded(QCoro::Task<T> step, std::shared_ptr<bool> alive)
    {
        T result = co_await step;
        if (!*alive)
            throw OwnerGone{};
        co_return result;
    }
    static QCoro::Task<void> guarded(QCoro::Task<void> step, std::shared_ptr<bool> alive)
    {
        co_await step;
        if (!*alive)
            throw OwnerGone{};
    }

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace scrivo
