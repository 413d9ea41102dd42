#pragma once

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <exception>
#include <optional>

namespace scrivo::test {

namespace detail {
template<typename T>
QCoro::Task<std::pair<std::optional<T>, std::exception_ptr>> capture(QCoro::Task<T> task)
{
    try {
        // Into a local first: GCC 12 mishandles co_await inside braced initialisers.
        T value = co_await std::move(task);
        co_return std::pair<std::optional<T>, std::exception_ptr>{std::move(value), nullptr};
    } catch (...) {
        co_return std::pair<std::optional<T>, std::exception_ptr>{std::nullopt, std::current_exception()};
    }
}
struct Failure {
    std::exception_ptr error;
};
inline QCoro::Task<Failure> captureVoid(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
        co_return Failure{};
    } catch (...) {
        co_return Failure{std::current_exception()};
    }
}
} // namespace detail

// Runs a coroutine to completion on a nested event loop; its exception, if
// any, is rethrown here.
template<typename T>
T await(QCoro::Task<T> &&task)
{
    if constexpr (std::is_void_v<T>) {
        if (auto failure = QCoro::waitFor(detail::captureVoid(std::move(task))); failure.error)
            std::rethrow_exception(failure.error);
    } else {
        auto result = QCoro::waitFor(detail::capture<T>(std::move(task)));
        if (result.second)
            std::rethrow_exception(result.second);
        return std::move(*result.first);
    }
}

// Runs the event loop until `condition` holds or `ms` have passed; whether it
// held. For gtest assertions: QTRY_* outside QTest's own runner fail silently.
// The limit only guards against a hang: a passing test returns as soon as the
// condition holds, and two loaded cores must never reach it.
template<typename Condition>
bool eventually(Condition condition, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

inline double elapsedSeconds(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e9; }

} // namespace scrivo::test
