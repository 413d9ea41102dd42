#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace scrivo {

// How many cores are idle now, from /proc/stat between two readings. ggml's
// worker threads meet at a barrier for every graph node, so asking for more
// threads than there are idle cores makes every step wait for a descheduled
// thread: a one-second transcription takes half a minute on a busy machine.
class IdleCores {
public:
    struct Reading {
        std::uint64_t idle = 0;  // idle + iowait jiffies, all cores
        std::uint64_t total = 0; // all jiffies, all cores
    };

    // `procStat` is replaceable for tests.
    explicit IdleCores(QString procStat = QStringLiteral("/proc/stat"));

    std::optional<Reading> read() const;
    // Cores that stood idle between `earlier` and `later` (fractional).
    static double idleBetween(const Reading &earlier, const Reading &later, int logicalCores);

    // Remembers now as the start of the next window.
    void mark();
    // The thread count for a computation starting now: the cores idle since
    // the last mark (or over a short fresh window), rounded down, never above
    // the physical cores or 8, at least 1. Marks again.
    int threadsForNow();

    static int physicalCores();
    // The cores this process may run on.
    static int usableCores();

private:
    QString m_procStat;
    std::optional<Reading> m_mark;
    std::chrono::steady_clock::time_point m_markedAt;
};

} // namespace scrivo
