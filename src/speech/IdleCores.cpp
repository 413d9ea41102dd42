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

IdleCores::IdleCores(QString procStat) : m_procStat(std::move(procStat)) {}

std::optional<IdleCores::Reading> IdleCores::read() const
{
    QFile file(m_procStat);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "cpu  user nice system idle iowait irq softirq steal guest guest_nice"
    const QList<QByteArray> fields = file.readLine().simplified().split(' ');
    if (fields.size() < 5 || fields[0] != "cpu")
        return std::nullopt;
    Reading r;
    for (qsizetype i = 1; i < fields.size() && i <= 8; ++i) { // guest time is already in user
        const std::uint64_t value = fields[i].toULongLong();
        r.total += value;
        if (i == 4 || i == 5)
            r.idle += value;
    }
    return r;
}

double IdleCores::idleBetween(const Reading &earlier, const Reading &later, int logicalCores)
{
    if (later.total <= earlier.total || later.idle < earlier.idle)
        return logicalCores;
    const double fraction = double(later.idle - earlier.idle) / double(later.total - earlier.total);
    return std::clamp(fraction, 0.0, 1.0) * logicalCores;
}

void IdleCores::mark()
{
    m_mark = read();
    m_markedAt = std::chrono::steady_clock::now();
}

int IdleCores::usableCores()
{
    // The cores this process may run on (a container or taskset may allow fewer than the machine has).
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int IdleCores::threadsForNow()
{
    const int machine = int(std::max(1u, std::thread::hardware_concurrency()));
    const int usable = usableCores();
    const int ceiling = std::clamp(std::min(physicalCores(), usable), 1, 8);
    // A window shorter than a few scheduler ticks says nothing: sample anew.
    if (!m_mark || std::chrono::steady_clock::now() - m_markedAt < std::chrono::milliseconds(60)) {
        mark();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    const auto now = read();
    int threads = ceiling;
    if (m_mark && now)
        // /proc/stat counts the whole machine: its idle share, applied to the cores we may use.
        threads = std::clamp(int(std::floor(idleBetween(*m_mark, *now, machine) * usable / machine + 0.25)), 1, ceiling);
    qCDebug(lcSpeech) << "transcribing with" << threads << "threads (" << ceiling << "cores at most)";
    mark();
    return threads;
}

int IdleCores::physicalCores()
{
    static const int cores = [] {
        QFile file(QStringLiteral("/proc/cpuinfo"));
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
