#pragma once

#include "base/Clock.h"

#include <QString>

namespace scrivo {

// "just now", "5 min ago", "3 hr ago", "yesterday", "4 days ago", then the
// date: how long ago something happened, as a history row shows it.
QString relativeTime(WallTime then, WallTime now);

// A dictation's length with one decimal: 12.46 seconds are "12.5s".
QString durationText(double seconds);

} // namespace scrivo
