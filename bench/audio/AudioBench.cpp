// The capture tap's work per 1024-frame 48 kHz stereo buffer (target <= 10 us)
// and resampler throughput as a multiple of real time.
#include "audio/AudioResampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace scrivo;

namespace {

std::vector<float> stereoTone(std::size_t frames)
{
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        out[2 * i] = out[2 * i + 1] = float(0.5 * std::sin(2 * std::numbers::pi * 440 * double(i) / 48000));
    return out;
}

void BM_TapPer1024FrameBuffer(benchmark::State &state)
{
    AudioResampler resampler;
    const auto buffer = stereoTone(1024);
    for (auto _ : state) {
        // What the tap does: convert, measure the level, copy for the hand-off.
        std::vector<float> chunk = resampler.resample({{48000, 2, SampleType::float32}, buffer.data(), 1024});
        benchmark::DoNotOptimize(AudioResampler::normalizedRMS(chunk));
        std::vector<float> handedOff(std::move(chunk));
        benchmark::DoNotOptimize(handedOff.data());
    }
    // One buffer holds 1024 / 48000 s of sound.
    state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()) * 1024.0 / 48000.0,
                                                      benchmark::Counter::kIsRate);
}

void BM_ResamplerOnly(benchmark::State &state)
{
    AudioResampler resampler;
    const double rate = double(state.range(0));
    const auto buffer = stereoTone(1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(resampler.resample({{rate, 2, SampleType::float32}, buffer.data(), 1024}));
    state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()) * 1024.0 / rate, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_TapPer1024FrameBuffer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResamplerOnly)->Arg(44100)->Arg(48000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
