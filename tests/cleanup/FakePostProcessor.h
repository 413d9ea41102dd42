/*
 * Stands in for a post-processor: each call is counted, waits if asked to, then ends as cancelled,
 * with the set error or with the reply. The log is shared, so a test can read it after the fake is
 * gone.
 */
#pragma once

#include "cleanup/PostProcessor.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <atomic>
#include <memory>

namespace scrivo::test {

// A scripted client: waits `delaySeconds` (cancellably), then answers or throws.
// Records how its calls ended.
class FakePostProcessor : public PostProcessor {
public:
    struct Log {
        std::atomic<int> calls{0};
        std::atomic<int> cancelled{0};
        std::atomic<int> finished{0};
    };

    double delaySeconds = 0;
    std::optional<QString> reply;
    std::exception_ptr error;
    std::shared_ptr<Log> log = std::make_shared<Log>();

    QCoro::Task<QString> process(QString, QString, CancellationToken cancel) const override
    {
        // The coroutine's own reference keeps the log alive across the wait.
        auto state = log;
        ++state->calls;
        if (delaySeconds > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            // Cancelling restarts the timer at zero, so the wait ends early through the same path.
            // The registration is destroyed before the timer it refers to.
            auto registration = cancel.onCancel([&timer] { timer.setInterval(0); timer.start(); });
            timer.start(static_cast<int>(delaySeconds * 1000));
            co_await timer;
        }
        if (cancel.isCancelled()) {
            ++state->cancelled;
            throw CancelledError();
        }
        // Counts calls that were not cancelled, including those that go on to throw the set error.
        ++state->finished;
        if (error)
            std::rethrow_exception(error);
        co_return QString(reply.value_or(QString()));
    }
};

} // namespace scrivo::test
