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
        if constexpr (std::is_void_v<R>) {
            std::exception_ptr error = co_await QtConcurrent::run(&m_pool, [job = std::move(job)]() mutable {
                try {
                    job();
                    return std::exception_ptr();
                } catch (...) {
                    return std::current_exception();
                }
            });
            if (error)
                std::rethrow_exception(error);
        } else {
            auto outcome = co_await QtConcurrent::run(&m_pool, [job = std::move(job)]() mutable {
                std::pair<std::optional<R>, std::exception_ptr> result;
                try {
                    result.first.emplace(job());
                } catch (...) {
                    result.second = std::current_exception();
                }
                return result;
            });
            if (outcome.second)
                std::rethrow_exception(outcome.second);
            co_return std::move(*outcome.first);
        }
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
