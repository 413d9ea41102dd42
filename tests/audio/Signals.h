/*
 * Generates sine tones and estimates the frequency of a signal, so that a test can feed a known
 * tone and check its pitch afterwards.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace scrivo::test {

// Interleaved samples of a sine tone, the same in every channel.
inline std::vector<float> tone(double frequency, double rate, int channels, std::size_t frames, double amplitude = 0.5,
                               std::size_t startFrame = 0)
{
    std::vector<float> out(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        // A start frame other than zero continues the phase, so blocks made one after another join
        // without a jump.
        const float v = float(amplitude * std::sin(2 * std::numbers::pi * frequency * double(i + startFrame) / rate));
        for (int c = 0; c < channels; ++c)
            out[i * std::size_t(channels) + std::size_t(c)] = v;
    }
    return out;
}

// Estimates the dominant frequency from upward zero crossings.
inline double estimateFrequency(std::span<const float> samples, double rate)
{
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    // One period needs two crossings; this also keeps the division below from dividing by zero.
    if (crossings < 2)
        return 0;
    // Three crossings from sample 40 to 120 span two periods: 2 * 16000 / 80 = 400 Hz.
    return double(crossings - 1) * rate / double(last - first);
}

} // namespace scrivo::test
