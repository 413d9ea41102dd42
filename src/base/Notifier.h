#pragma once

#include <QCoreApplication>
#include <QObject>

#include <coroutine>
#include <utility>
#include <vector>

namespace scrivo {

// A wake-up call to co_await: notify() resumes every coroutine waiting in
// wait(), from the event loop; a notify while nobody waits is kept for the
// next wait. Any number of notifies before the waiter runs count as one, so
// two finishers of a race in the same loop turn are safe (a queued signal
// connection is not: its second delivery reaches a freed awaiter). A notifier
// that goes while coroutines wait on it resumes them from the event loop
// afterwards, so they end (through their TaskScope) instead of waiting forever.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Notifier() override
    {
        if (m_waiters.empty())
            return;
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [waiters = std::move(m_waiters)] {
                for (auto waiter : waiters)
                    waiter.resume();
            }, Qt::QueuedConnection);
    }

    void notify()
    {
        m_pending = true;
        if (m_waiters.empty() || m_resumeQueued)
            return;
        m_resumeQueued = true;
        QMetaObject::invokeMethod(this, [this] { resumeWaiters(); }, Qt::QueuedConnection);
    }

    struct Awaiter {
        Notifier *notifier;
        bool await_ready() const noexcept { return std::exchange(notifier->m_pending, false); }
        void await_suspend(std::coroutine_handle<> waiter) { notifier->m_waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    void resumeWaiters()
    {
        m_resumeQueued = false;
        m_pending = false;
        for (auto waiter : std::exchange(m_waiters, {}))
            waiter.resume();
    }

    bool m_pending = false;
    bool m_resumeQueued = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace scrivo
