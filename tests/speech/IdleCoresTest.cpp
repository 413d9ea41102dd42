#include "speech/IdleCores.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>


using namespace scrivo;

namespace {

// /proc/stat with eight cores; `busy[i]` and `idle[i]` are core i's jiffies.
void writeStat(const QString &path, const std::array<std::uint64_t, 8> &busy, const std::array<std::uint64_t, 8> &idle)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    std::uint64_t allBusy = 0, allIdle = 0;
    for (std::size_t i = 0; i < 8; ++i)
        allBusy += busy[i], allIdle += idle[i];
    // user nice system idle iowait irq softirq steal guest guest_nice
    QString text = QStringLiteral("cpu  %1 0 0 %2 0 0 0 0 0 0\n").arg(allBusy).arg(allIdle);
    for (std::size_t i = 0; i < 8; ++i)
        text += QStringLiteral("cpu%1 %2 0 0 %3 0 0 0 0 0 0\n").arg(i).arg(busy[i]).arg(idle[i]);
    text += QStringLiteral("intr 12345 0 0\nctxt 999\n");
    f.write(text.toUtf8());
}

// /proc/self/stat of a process (its name with a space and a parenthesis) that has used `jiffies`.
void writeSelfStat(const QString &path, std::uint64_t jiffies)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // pid (comm) state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime ...
    f.write(QStringLiteral("4242 (scrivo (x) y) S 1 4242 4242 0 -1 4194304 900 0 0 0 %1 %2 0 0 20 0 9 0\n")
                .arg(jiffies - jiffies / 4)
                .arg(jiffies / 4)
                .toUtf8());
}

} // namespace

TEST(IdleCores, IdleShareOfTheWindowTimesTheCores)
{
    const IdleCores::Reading a{1000, 4000}, b{1400, 4800};
    EXPECT_DOUBLE_EQ(IdleCores::idleBetween(a, b, 8), 4.0) << "half of 800 jiffies idle on 8 cores";
    EXPECT_DOUBLE_EQ(IdleCores::idleBetween(a, a, 8), 8.0) << "no time passed: assume idle";
    EXPECT_DOUBLE_EQ(IdleCores::idleBetween(a, {1000, 4800}, 8), 0.0);
    EXPECT_DOUBLE_EQ(IdleCores::idleBetween({1000, 4000, 50}, {1400, 4800, 250}, 8), 6.0) << "200 of the busy jiffies were ours";
}

TEST(IdleCores, TheAffinityMaskIsReadAsTheProcessSeesIt)
{
    const std::vector<int> cpus = IdleCores::affinityCpus();
    ASSERT_FALSE(cpus.empty());
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(int(cpus.size()), CPU_COUNT(&set));
    for (int cpu : cpus)
        EXPECT_TRUE(CPU_ISSET(cpu, &set)) << cpu;
}

// The thread count follows the load of the cores this process may use: fewer
// threads while others keep those cores busy, never fewer than one, never more
// than the physical or allowed cores; busy cores outside the mask cost nothing.
TEST(IdleCores, ThreadsFollowTheLoadOfTheAllowedCores)
{
    QTemporaryDir dir;
    const QString stat = dir.filePath(QStringLiteral("stat"));
    const auto ceilingFor = [](int allowed) { return std::clamp(std::min(IdleCores::physicalCores(), allowed), 1, 8); };
    using Row = std::array<std::uint64_t, 8>;
    const Row none{}, full{100, 100, 100, 100, 100, 100, 100, 100};
    struct Case {
        const char *name;
        std::vector<int> allowed;
        Row busy, idle; // jiffies over the window, per core
        int expected;
        std::uint64_t own = 0; // of the busy jiffies, this process's
    };
    const Case cases[] = {
        {"all eight quiet", {0, 1, 2, 3, 4, 5, 6, 7}, none, full, ceilingFor(8)},
        {"all eight busy", {0, 1, 2, 3, 4, 5, 6, 7}, full, none, 1},
        {"half of the eight busy", {0, 1, 2, 3, 4, 5, 6, 7}, {100, 100, 100, 100, 0, 0, 0, 0}, {0, 0, 0, 0, 100, 100, 100, 100},
         std::min(4, ceilingFor(8))},
        // The fault a machine-wide share made: our two cores idle, the six others busy.
        {"allowed two idle, others busy", {2, 3}, {100, 100, 0, 0, 100, 100, 100, 100}, {0, 0, 100, 100, 0, 0, 0, 0},
         ceilingFor(2)},
        {"allowed two busy, others idle", {2, 3}, {0, 0, 100, 100, 0, 0, 0, 0}, {100, 100, 0, 0, 100, 100, 100, 100}, 1},
        {"one of the allowed two busy", {2, 3}, {0, 0, 100, 0, 0, 0, 0, 0}, {100, 100, 0, 100, 100, 100, 100, 100}, 1},
        // Our own transcription, done by now, kept one of the two busy.
        {"one of the allowed two busy with our work", {2, 3}, {0, 0, 100, 0, 0, 0, 0, 0}, {100, 100, 0, 100, 100, 100, 100, 100},
         ceilingFor(2), 100},
        {"the allowed two busy, half of it ours", {2, 3}, {0, 0, 100, 100, 0, 0, 0, 0}, {100, 100, 0, 0, 100, 100, 100, 100}, 1, 100},
    };
    const QString self = dir.filePath(QStringLiteral("self-stat"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ManualClock time;
        IdleCores cores(stat, c.allowed, self, time.steadyClock());
        const Row base{10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000};
        writeStat(stat, base, base);
        writeSelfStat(self, 5000);
        cores.mark();
        time.advance(0.07); // a window long enough to trust
        Row busy = base, idle = base;
        for (std::size_t i = 0; i < 8; ++i)
            busy[i] += c.busy[i], idle[i] += c.idle[i];
        writeStat(stat, busy, idle);
        writeSelfStat(self, 5000 + c.own);
        EXPECT_EQ(cores.threadsForNow(), c.expected);
    }
    IdleCores unreadable(dir.filePath(QStringLiteral("missing")), std::vector<int>{0, 1});
    EXPECT_EQ(unreadable.threadsForNow(), ceilingFor(2)) << "no /proc: all the allowed cores";
    writeStat(stat, full, full);
    IdleCores absent(stat, std::vector<int>{42});
    EXPECT_FALSE(absent.read()) << "no line for the allowed core";
}
