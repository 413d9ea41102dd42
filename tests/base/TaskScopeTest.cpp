#include "base/Notifier.h"
#include "base/TaskScope.h"
#include "support/Async.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace scrivo;

namespace {

QCoro::Task<int> answerWhenWoken(Notifier &wake, int answer)
{
    co_await wake.wait();
    co_return answer;
}

// Sets its flag when destroyed: the coroutine's locals were unwound.
struct Unwound {
    bool &flag;
    ~Unwound() { flag = true; }
};

// Starts two steps through its scope and records, in its own members, what
// came back; the test's flags live outside it.
struct Owner {
    TaskScope tasks;
    int sum = 0;

    QCoro::Task<void> work(Notifier &first, Notifier &second, bool &unwound, int &stepsSeen)
    {
        Unwound guard{unwound};
        QCoro::Task<int> one = tasks(answerWhenWoken(first, 1));
        const int a = co_await one;
        sum += a;
        ++stepsSeen;
        QCoro::Task<int> two = tasks(answerWhenWoken(second, 2));
        const int b = co_await two;
        sum += b;
        ++stepsSeen;
    }
};

QCoro::Task<int> failWhenWoken(Notifier &wake)
{
    co_await wake.wait();
    throw std::runtime_error("the step failed");
}

// Handles a failed step in its members, as owners do with errors.
struct Handler {
    TaskScope tasks;
    int handled = 0;
    QCoro::Task<void> work(Notifier &wake, Notifier &later)
    {
        try {
            QCoro::Task<int> failing = tasks(failWhenWoken(wake));
            co_await failing;
        } catch (const std::exception &) {
            ++handled;
        }
        QCoro::Task<void> waking = tasks(later);
        co_await waking;
        ++handled;
    }
};

} // namespace

TEST(TaskScope, StepsRunWhileTheOwnerLivesAndEndTheCoroutineOnceItIsGone)
{
    struct Case {
        const char *name;
        int stepsBeforeOwnerGoes; // 0, 1, or 2 (the owner outlives the work)
        int expectedSteps;
    };
    for (const Case c : {Case{"gone during the first step", 0, 0}, Case{"gone during the second step", 1, 1},
                         Case{"alive throughout", 2, 2}}) {
        SCOPED_TRACE(c.name);
        Notifier first, second;
        bool unwound = false;
        int steps = 0;
        auto owner = std::make_unique<Owner>();
        QCoro::Task<void> running = owner->work(first, second, unwound, steps);
        if (c.stepsBeforeOwnerGoes >= 1) {
            first.notify();
            ASSERT_TRUE(test::eventually([&] { return steps == 1; }));
        }
        if (c.stepsBeforeOwnerGoes == 2) {
            second.notify();
            ASSERT_TRUE(test::eventually([&] { return steps == 2; }));
            EXPECT_EQ(owner->sum, 3);
        }
        owner.reset(); // from here on the coroutine must not touch it
        first.notify();
        second.notify();
        if (c.stepsBeforeOwnerGoes < 2)
            EXPECT_THROW(test::await(std::move(running)), TaskScope::OwnerGone) << "whoever awaits it ends too";
        else
            test::await(std::move(running));
        EXPECT_TRUE(unwound);
        EXPECT_EQ(steps, c.expectedSteps);
    }
}

// Nobody awaits a task started and forgotten: it ends quietly.
TEST(TaskScope, AForgottenTaskEndsQuietly)
{
    Notifier first, second;
    bool unwound = false;
    int steps = 0;
    auto owner = std::make_unique<Owner>();
    owner->work(first, second, unwound, steps);
    owner.reset();
    first.notify();
    ASSERT_TRUE(test::eventually([&] { return unwound; }));
    EXPECT_EQ(steps, 0);
}

// A step that fails (or a wake-up that comes) once the owner is gone reaches
// no handler of the owner's: the coroutine ends with OwnerGone.
TEST(TaskScope, AFailureOrWakeUpAfterTheOwnerHasGoneEndsTheCoroutine)
{
    for (const bool failAfterwards : {true, false}) {
        SCOPED_TRACE(failAfterwards ? "the step fails after the owner went" : "the notifier wakes after the owner went");
        auto later = std::make_shared<Notifier>(); // shared state: it outlives the owner
        Notifier wake;
        auto owner = std::make_unique<Handler>();
        int *handled = &owner->handled;
        QCoro::Task<void> running = owner->work(wake, *later);
        if (!failAfterwards) {
            wake.notify();
            ASSERT_TRUE(test::eventually([&] { return *handled == 1; }));
        }
        owner.reset();
        wake.notify();
        later->notify();
        EXPECT_THROW(test::await(std::move(running)), TaskScope::OwnerGone);
    }
}

namespace {
// An owner with a notifier of its own, as the services keep one for "done".
struct WaitsOnItsOwnNotifier {
    Notifier done;
    TaskScope tasks;
    QCoro::Task<void> work(bool &unwound)
    {
        Unwound guard{unwound};
        QCoro::Task<void> waiting = tasks(done);
        co_await waiting;
    }
};
} // namespace

// The owner goes with its notifier while a coroutine waits on it: the
// coroutine ends instead of waiting for a wake-up that can no longer come.
TEST(TaskScope, ACoroutineWaitingOnItsOwnersNotifierEndsWithTheOwner)
{
    for (const bool awaited : {true, false}) {
        SCOPED_TRACE(awaited ? "awaited" : "forgotten");
        bool unwound = false;
        auto owner = std::make_unique<WaitsOnItsOwnNotifier>();
        QCoro::Task<void> running = owner->work(unwound);
        owner.reset();
        ASSERT_TRUE(test::eventually([&] { return unwound; }));
        if (awaited) {
            EXPECT_THROW(test::await(std::move(running)), TaskScope::OwnerGone) << "whoever awaits it ends too";
        }
    }
}
