#include "ui/RelativeTime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace scrivo {

QString relativeTime(WallTime then, WallTime now)
{
    const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - then).count();
    if (age < 60)
        return QCoreApplication::translate("RelativeTime", "just now"); // also a clock that went backwards
    // The counts are computed first: lupdate hangs on a division inside translate()'s arguments.
    const int minutes = int(age / 60), hours = int(age / 3600), days = int(age / (24 * 3600));
    if (age < 3600)
        return QCoreApplication::translate("RelativeTime", "%n min ago", nullptr, minutes);
    if (age < 24 * 3600)
        return QCoreApplication::translate("RelativeTime", "%n hr ago", nullptr, hours);
    if (age < 2 * 24 * 3600)
        return QCoreApplication::translate("RelativeTime", "yesterday");
    if (age < 7 * 24 * 3600)
        return QCoreApplication::translate("RelativeTime", "%n days ago", nullptr, days);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(then.time_since_epoch()).count();
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).date(), QLocale::ShortFormat);
}

QString durationText(double seconds)
{
    // "4.4 s" in English, "4,4 s" in German: the number as the locale writes it.
    return QCoreApplication::translate("RelativeTime", "%1 s").arg(QLocale().toString(seconds, 'f', 1));
}

} // namespace scrivo
