#pragma once

#include "base/Clock.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace scrivo {

// How many of the cores this process may run on are idle now, from the
// per-core lines of /proc/stat between two readings. ggml's worker threads
// meet at a barrier for every graph node, so asking for more threads than
// there are idle cores makes every step wait for a descheduled thread: a
// one-second transcription takes half a minute on a busy machine. Cores
// outside the affinity mask say nothing about ours: busy ones there must not
// cost us threads, idle ones there cannot be used. Time this process spent
// counts as idle: it was our own earlier transcription, over by now (counted
// as busy, a long hold's release ran on one of two idle cores, twice as slow).
class IdleCores {
public:
    struct Reading {
        std::uint64_t idle = 0;  // idle + iowait jiffies, over the allowed cores
        std::uint64_t total = 0; // all jiffies, over the allowed cores
        std::uint64_t own = 0;   // this process's user + system jiffies
    };

    // `procStat`, `procSelfStat`, the allowed cores and the clock are
    // replaceable for tests; without `allowedCpus` the process's affinity mask
    // is read at each mark.
    explicit IdleCores(QString procStat = QStringLiteral("/proc/stat"),
                       std::optional<std::vector<int>> allowedCpus = std::nullopt,
                       QString procSelfStat = QStringLiteral("/proc/self/stat"), SteadyClock clock = steadyNow);

    // Sums the lines of the allowed cores; none when not one of them is there.
    std::optional<Reading> read() const;
    // Cores that stood idle or ran this process between `earlier` and `later`
    // (fractional), of `cores`.
    static double idleBetween(const Reading &earlier, const Reading &later, int cores);

    // Remembers now as the start of the next window.
    void mark();
    // The thread count for a computation starting now: the allowed cores idle
    // since the last mark (or over a short fresh window), rounded down, never
    // above the physical cores, the allowed cores or 8, at least 1. Marks again.
    int threadsForNow();

    static int physicalCores();
    // The cores this process may run on (sched_getaffinity), by number.
    static std::vector<int> affinityCpus();
    static int usableCores();

private:
    QString m_procStat;
    QString m_procSelfStat;
    std::optional<std::vector<int>> m_fixedCpus;
    std::vector<int> m_cpus; // the allowed cores of the current window
    std::optional<Reading> m_mark;
    SteadyClock m_clock;
    SteadyTime m_markedAt;
};

} // namespace scrivo
