#pragma once

#include "base/Clock.h"

#include <cstddef>

namespace scrivo {

// Audio travels as 32-bit float samples, mono, at this rate: what the
// speech models take, and what the capture converts to.
inline constexpr int samplesPerSecond = 16000;

// How many samples `duration` holds (rounded down; none for a negative one).
constexpr std::size_t samplesIn(Seconds duration)
{
    return duration.count() > 0 ? std::size_t(duration.count() * samplesPerSecond) : 0;
}

// How long `samples` last.
constexpr Seconds durationOf(std::size_t samples) { return Seconds(double(samples) / samplesPerSecond); }

} // namespace scrivo
