#include "ui/RelativeTime.h"

#include <QDateTime>
#include <QLocale>

namespace scrivo {

QString relativeTime(TimePoint then, TimePoint now)
{
    using namespace std::chrono;
    const auto age = duration_cast<seconds>(now - then).count();
    if (age < 60)
        return QStringLiteral("just now"); // also a clock that went backwards
    if (age < 3600)
        return QStringLiteral("%1 min ago").arg(age / 60);
    if (age < 24 * 3600)
        return QStringLiteral("%1 hr ago").arg(age / 3600);
    if (age < 2 * 24 * 3600)
        return QStringLiteral("yesterday");
    if (age < 7 * 24 * 3600)
        return QStringLiteral("%1 days ago").arg(age / (24 * 3600));
    const auto ms = duration_cast<milliseconds>(then.time_since_epoch()).count();
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).date(), QLocale::ShortFormat);
}

QString durationText(double seconds) { return QString::asprintf("%.1fs", seconds); }

} // namespace scrivo
