/*
 * Runs Doctor over checks that answer, wait, hang and throw, and expects one row for each, in the
 * order given. A shared flag makes the first check depend on the main-thread one, and a second
 * flag keeps another stuck until the results are in. The rest covers the verdict drawn from the
 * levels and the printed row.
 */
#include "diagnostics/Doctor.h"
#include "support/Async.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <thread>

using namespace scrivo;
using Level = DiagnosticResult::Level;

namespace {

DiagnosticResult result(Level level, const char *check) { return {level, QString::fromLatin1(check), QStringLiteral("found"), {}}; }

// The timer and `r` live in the coroutine's frame, so both outlast the wait. The timeout comes
// through the event loop, so starting the timer before awaiting it cannot miss it.
QCoro::Task<QList<DiagnosticResult>> later(int ms, DiagnosticResult r)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await qCoro(timer).waitForTimeout();
    co_return QList<DiagnosticResult>{r};
}

} // namespace

TEST(Doctor, ChecksRunSideBySideInOrderAndAHungOneIsCutOff)
{
    auto release = std::make_shared<std::atomic<bool>>(false); // outlives the test: the hung thread reads it
    auto mainRan = std::make_shared<std::atomic<bool>>(false);
    QList<DiagnosticCheck> checks;
    // Answers only once the main-thread check has run: run one after the other, it would be cut off.
    checks << DiagnosticCheck{QStringLiteral("slow thread"), [mainRan] {
                                  while (!*mainRan)
                                      std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                  return QList<DiagnosticResult>{result(Level::ok, "slow thread")};
                              }, {}, std::chrono::milliseconds(60000)};
    checks << DiagnosticCheck{QStringLiteral("hung"), [release] {
                                  while (!*release)
                                      std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                  return QList<DiagnosticResult>{result(Level::ok, "hung")};
                              }, {}, std::chrono::milliseconds(300)};
    // This lambda is no coroutine: it raises the flag at the call, before the 100 ms wait, and
    // hands back the task of `later`.
    checks << DiagnosticCheck{QStringLiteral("main"), {}, [mainRan] {
                                  *mainRan = true;
                                  return later(100, result(Level::warn, "main"));
                              }};
    checks << DiagnosticCheck{QStringLiteral("throws"), [] () -> QList<DiagnosticResult> { throw std::runtime_error("boom"); }, {}};

    Doctor doctor(checks);
    QElapsedTimer timer;
    timer.start();
    const QList<DiagnosticResult> results = test::await(doctor.run());
    // Run one after the other, the slow check would use up its own 60 s limit, well past these 30
    // s.
    EXPECT_LT(timer.elapsed(), 30000) << "the hung one cut off at its limit";
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0], result(Level::ok, "slow thread"));
    // The worker could only have answered ok, so this row comes from Doctor, under the check's
    // name.
    EXPECT_EQ(results[1].level, Level::fail);
    EXPECT_EQ(results[1].check, QStringLiteral("hung"));
    EXPECT_TRUE(results[1].found.contains(QStringLiteral("no answer"))) << results[1].found.toStdString();
    EXPECT_EQ(results[2], result(Level::warn, "main"));
    EXPECT_EQ(results[3].level, Level::fail);
    EXPECT_TRUE(results[3].found.contains(QStringLiteral("boom")));
    EXPECT_FALSE(dictationCanWork(results));
    *release = true;
    EXPECT_TRUE(dictationCanWork({result(Level::ok, "a"), result(Level::warn, "b")}));
}

TEST(Doctor, LinesStartWithTheLevel)
{
    // The level fills five columns: "ok" and three spaces, "fail" and one.
    EXPECT_EQ((DiagnosticResult{Level::ok, QStringLiteral("tray"), QStringLiteral("shown"), {}}).line(),
              QStringLiteral("ok   tray: shown"));
    EXPECT_EQ((DiagnosticResult{Level::fail, QStringLiteral("paste"), QStringLiteral("no path"), QStringLiteral("do this")}).line(),
              QStringLiteral("fail paste: no path — do this"));
}
