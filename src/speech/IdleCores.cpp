/*
 * Picks a thread count by comparing two snapshots of the kernel's CPU counters. mark() stores a
 * first snapshot with its time; threadsForNow() takes a second, turns the difference into idle
 * cores and marks again, so each call also opens the next window. Both snapshots of a window must
 * cover the same cores, which is why the core list is renewed in mark() and nowhere else. Nothing
 * here locks, so calls on one object must not overlap.
 */
#include "speech/IdleCores.h"

#include "base/Logging.h"

#include <QFile>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <thread>

#include <sched.h>

namespace scrivo {

namespace {

// utime + stime of /proc/self/stat, in the same clock ticks as /proc/stat; 0 when unreadable.
std::uint64_t ownJiffies(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = file.readAll();
    // A name may hold a ')' too, hence the last one.
    const qsizetype nameEnd = line.lastIndexOf(')'); // the name may hold spaces
    if (nameEnd < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
    // After the name: state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime
    if (fields.size() < 13)
        return 0;
    return fields[11].toULongLong() + fields[12].toULongLong();
}

} // namespace

// m_fixedCpus is declared before m_cpus and so is filled first; the parameter itself is already
// moved from when m_cpus needs the list.
IdleCores::IdleCores(QString procStat, std::optional<std::vector<int>> allowedCpus, QString procSelfStat, SteadyClock clock)
    : m_procStat(std::move(procStat)), m_procSelfStat(std::move(procSelfStat)), m_fixedCpus(std::move(allowedCpus)),
      m_cpus(m_fixedCpus ? *m_fixedCpus : affinityCpus()), m_clock(std::move(clock))
{
}

std::optional<IdleCores::Reading> IdleCores::read() const
{
    QFile file(m_procStat);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Reading r;
    int found = 0;
    // "cpuN user nice system idle iowait irq softirq steal guest guest_nice"
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
        if (!line.startsWith("cpu"))
            break; // the per-core lines come first
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool isCore = false;
        // The summary line "cpu" leaves no number to convert, so it is skipped and no core is
        // counted twice.
        const int cpu = fields[0].mid(3).toInt(&isCore);
        if (!isCore || fields.size() < 5 || std::find(m_cpus.begin(), m_cpus.end(), cpu) == m_cpus.end())
            continue;
        ++found;
        for (qsizetype i = 1; i < fields.size() && i <= 8; ++i) { // guest time is already in user
            const std::uint64_t value = fields[i].toULongLong();
            r.total += value;
            if (i == 4 || i == 5)
                r.idle += value;
        }
    }
    if (found == 0)
        return std::nullopt;
    r.own = ownJiffies(m_procSelfStat);
    return r;
}

double IdleCores::idleBetween(const Reading &earlier, const Reading &later, int cores)
{
    // With no time passed, or counters that ran backwards, there is nothing to measure: all cores
    // count as idle.
    if (later.total <= earlier.total || later.idle < earlier.idle)
        return cores;
    const std::uint64_t own = later.own > earlier.own ? later.own - earlier.own : 0;
    // Of 400 jiffies on 4 cores, 200 idle and 100 our own give 300 / 400 = 0.75, so 3.0 cores. Own
    // time is read from another file a moment later, so the sum can pass 1 and is clamped.
    const double fraction = double(later.idle - earlier.idle + own) / double(later.total - earlier.total);
    return std::clamp(fraction, 0.0, 1.0) * cores;
}

void IdleCores::mark()
{
    if (!m_fixedCpus)
        m_cpus = affinityCpus(); // a taskset may have changed it since
    m_mark = read();
    m_markedAt = m_clock();
}

std::vector<int> IdleCores::affinityCpus()
{
    std::vector<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                cpus.push_back(cpu);
    // Also covers a failed call; hardware_concurrency() may return 0, hence at least one core.
    if (cpus.empty())
        for (int cpu = 0; cpu < int(std::max(1u, std::thread::hardware_concurrency())); ++cpu)
            cpus.push_back(cpu);
    return cpus;
}

int IdleCores::usableCores() { return int(affinityCpus().size()); }

int IdleCores::threadsForNow()
{
    // A window shorter than a few scheduler ticks says nothing: sample anew.
    if (!m_mark || m_clock() - m_markedAt < std::chrono::milliseconds(60)) {
        // This path blocks the caller for the 60 ms.
        mark();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    const int allowed = std::max(1, int(m_cpus.size()));
    const int ceiling = std::clamp(std::min(physicalCores(), allowed), 1, 8);
    const auto now = read();
    int threads = ceiling;
    // The added 0.25 forgives a little noise: 3.8 idle cores give floor(4.05) = 4 threads, 3.7
    // give 3. If a reading failed, the ceiling stands.
    if (m_mark && now)
        threads = std::clamp(int(std::floor(idleBetween(*m_mark, *now, allowed) + 0.25)), 1, ceiling);
    qCDebug(lcSpeech) << "transcribing with" << threads << "threads (" << ceiling << "cores at most)";
    mark();
    return threads;
}

int IdleCores::physicalCores()
{
    static const int cores = [] {
        QFile file(QStringLiteral("/proc/cpuinfo"));
        // Hyper-threads of one core repeat the same pair, such as "0/3", and count once; the
        // package id keeps core 3 of another socket apart.
        QSet<QString> seen;
        if (file.open(QIODevice::ReadOnly)) {
            QString physical;
            QTextStream in(&file);
            for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
                if (line.startsWith(QLatin1String("physical id")))
                    physical = line.section(QLatin1Char(':'), 1).trimmed();
                else if (line.startsWith(QLatin1String("core id")))
                    seen.insert(physical + QLatin1Char('/') + line.section(QLatin1Char(':'), 1).trimmed());
            }
        }
        return seen.isEmpty() ? int(std::max(1u, std::thread::hardware_concurrency())) : int(seen.size());
    }();
    return cores;
}

} // namespace scrivo
