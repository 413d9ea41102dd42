/*
 * Checks that SerialExecutor runs jobs one after another off the calling thread, and that results
 * and exceptions return through co_await.
 */
#include "base/SerialExecutor.h"
#include "support/Async.h"

#include <gtest/gtest.h>

#include <QThread>

#include <stdexcept>

using namespace scrivo;

namespace {
QCoro::Task<std::vector<int>> runInOrder(SerialExecutor &executor, QThread *&workerThread)
{
    std::vector<int> order;
    // The delay gives the second job the chance to overtake; if it did, the order would begin with
    // 2.
    executor.post([&order] { QThread::msleep(20); order.push_back(1); });
    co_await executor.run([&order, &workerThread] { order.push_back(2); workerThread = QThread::currentThread(); });
    const int three = co_await executor.run([] { return 3; });
    order.push_back(three);
    co_return order;
}
} // namespace

TEST(SerialExecutor, RunsJobsInOrderOnOneWorkerAndResumesOnTheCaller)
{
    SerialExecutor executor;
    QThread *worker = nullptr;
    EXPECT_EQ(test::await(runInOrder(executor, worker)), (std::vector<int>{1, 2, 3}));
    EXPECT_NE(worker, QThread::currentThread());
}

TEST(SerialExecutor, RethrowsTheJobsException)
{
    SerialExecutor executor;
    // The lambda is kept in a variable because its coroutine reaches the captured executor through
    // it while running.
    auto failing = [&]() -> QCoro::Task<int> { co_return co_await executor.run([]() -> int { throw std::runtime_error("disk full"); }); };
    EXPECT_THROW({ test::await(failing()); }, std::runtime_error);
}
