#pragma once

#include <chrono>
#include <functional>

namespace scrivo {

// Wall-clock instants with sub-second resolution; durations are double seconds.
using TimePoint = std::chrono::system_clock::time_point;
using Clock = std::function<TimePoint()>;

inline TimePoint systemNow() { return std::chrono::system_clock::now(); }

inline double secondsBetween(TimePoint earlier, TimePoint later)
{
    return std::chrono::duration<double>(later - earlier).count();
}

inline TimePoint addSeconds(TimePoint t, double seconds)
{
    return t + std::chrono::round<TimePoint::duration>(std::chrono::duration<double>(seconds));
}

} // namespace scrivo
