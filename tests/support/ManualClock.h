#pragma once

#include "base/Clock.h"

namespace scrivo::test {

// Time that moves only when the test says: the monotonic time that durations
// use and the date that records carry, in step.
struct ManualClock {
    SteadyTime steady = SteadyTime{} + std::chrono::hours(1);
    WallTime wall = WallTime{} + std::chrono::hours(24 * 365 * 56);

    void advance(double seconds)
    {
        steady = addSeconds(steady, seconds);
        wall = addSeconds(wall, seconds);
    }
    SteadyClock steadyClock()
    {
        return [this] { return steady; };
    }
    WallClock wallClock()
    {
        return [this] { return wall; };
    }
};

} // namespace scrivo::test
