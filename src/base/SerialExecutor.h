#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace scrivo {

namespace detail {

template<typename R>
struct JobOutcome {
    std::optional<R> value;
    std::exception_ptr error;
};
template<>
struct JobOutcome<void> {
    std::exception_ptr error;
};

// Kept free of lambda parameters: GCC 12 miscompiles coroutines that take
// capturing lambdas by value.
template<typename R>
QCoro::Task<R> awaitJob(QFuture<JobOutcome<R>> future)
{
    JobOutcome<R> outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<R>)
        co_return std::move(*outcome.value);
}

} // namespace detail

// One worker thread that runs jobs in submission order: the serial executor of
// a service. Awaiting `run` resumes the caller on its own thread.
class SerialExecutor {
public:
    SerialExecutor()
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setExpiryTimeout(-1);
    }
    ~SerialExecutor() { m_pool.waitForDone(); }
    SerialExecutor(const SerialExecutor &) = delete;
    SerialExecutor &operator=(const SerialExecutor &) = delete;

    // Exceptions thrown by the job are rethrown in the awaiting coroutine.
    template<typename F>
    auto run(F job) -> QCoro::Task<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        auto future = QtConcurrent::run(&m_pool, [job = std::move(job)]() mutable {
            detail::JobOutcome<R> outcome;
            try {
                if constexpr (std::is_void_v<R>)
                    job();
                else
                    outcome.value.emplace(job());
            } catch (...) {
                outcome.error = std::current_exception();
            }
            return outcome;
        });
        return detail::awaitJob<R>(std::move(future));
    }

    // Fire-and-forget job, still in order with awaited ones.
    template<typename F>
    void post(F job)
    {
        m_pool.start(std::move(job));
    }

    void waitForIdle() { m_pool.waitForDone(); }

private:
    QThreadPool m_pool;
};

} // namespace scrivo
