#pragma once

#include <chrono>
#include <functional>

namespace scrivo {

// Durations and time limits run on the monotonic clock, so a changed system
// time neither stretches nor cuts them short.
using SteadyTime = std::chrono::steady_clock::time_point;
using SteadyClock = std::function<SteadyTime()>;
inline SteadyTime steadyNow() { return std::chrono::steady_clock::now(); }

// Dates that are shown or stored (when a dictation was made) are wall-clock time.
using WallTime = std::chrono::system_clock::time_point;
using WallClock = std::function<WallTime()>;
inline WallTime wallNow() { return std::chrono::system_clock::now(); }

using Seconds = std::chrono::duration<double>;

inline double secondsBetween(SteadyTime earlier, SteadyTime later) { return Seconds(later - earlier).count(); }

template <class Clock, class Duration>
std::chrono::time_point<Clock, Duration> addSeconds(std::chrono::time_point<Clock, Duration> t, double seconds)
{
    return t + std::chrono::round<Duration>(Seconds(seconds));
}

} // namespace scrivo
