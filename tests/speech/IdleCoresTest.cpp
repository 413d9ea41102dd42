#include "speech/IdleCores.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <thread>

using namespace scrivo;

namespace {

void writeStat(const QString &path, std::uint64_t busy, std::uint64_t idle)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // user nice system idle iowait irq softirq steal guest guest_nice
    f.write(QStringLiteral("cpu  %1 0 0 %2 0 0 0 0 0 0\ncpu0 1 2 3 4\n").arg(busy).arg(idle).toUtf8());
}

} // namespace

TEST(IdleCores, IdleShareOfTheWindowTimesTheCores)
{
    const IdleCores::Reading a{1000, 4000}, b{1400, 4800};
    EXPECT_DOUBLE_EQ(IdleCores::idleBetween(a, b, 8), 4.0) << "half of 800 jiffies idle on 8 cores";
    EXPECT_DOUBLE_EQ(IdleCores::idleBetween(a, a, 8), 8.0) << "no time passed: assume idle";
    EXPECT_DOUBLE_EQ(IdleCores::idleBetween(a, {1000, 4800}, 8), 0.0);
}

// The thread count follows the machine: fewer threads while others keep the
// cores busy, never fewer than one, never more than the physical cores.
TEST(IdleCores, ThreadsFollowTheLoadWithinBounds)
{
    QTemporaryDir dir;
    const QString stat = dir.filePath(QStringLiteral("stat"));
    const int usable = IdleCores::usableCores();
    const int ceiling = std::clamp(std::min(IdleCores::physicalCores(), usable), 1, 8);
    struct Case {
        const char *name;
        std::uint64_t busyJiffies, idleJiffies; // over the window
        int expected;
    };
    const Case cases[] = {
        {"quiet", 0, 1000, ceiling},
        {"all busy", 1000, 0, 1},
        {"half busy", 500, 500, std::clamp(int(usable / 2.0 + 0.25), 1, ceiling)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IdleCores cores(stat);
        writeStat(stat, 10000, 10000);
        cores.mark();
        std::this_thread::sleep_for(std::chrono::milliseconds(70)); // a window long enough to trust
        writeStat(stat, 10000 + c.busyJiffies, 10000 + c.idleJiffies);
        EXPECT_EQ(cores.threadsForNow(), c.expected);
    }
    IdleCores unreadable(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(unreadable.threadsForNow(), ceiling) << "no /proc: all the cores allowed";
}
