#pragma once

#include "audio/AudioFormat.h"
#include "base/Samples.h"

#include <optional>
#include <span>
#include <vector>

struct soxr;

namespace scrivo {

// Converts captured buffers of any rate and channel count to 16 kHz mono
// float. Stateful: resampling is continuous across buffers of one format.
// Not safe for concurrent use.
class AudioResampler {
public:
    static constexpr double targetSampleRate = samplesPerSecond;

    AudioResampler();
    ~AudioResampler();
    AudioResampler(const AudioResampler &) = delete;
    AudioResampler &operator=(const AudioResampler &) = delete;

    std::vector<float> resample(const AudioBufferView &buffer);
    static float normalizedRMS(std::span<const float> samples);

    // For tests: how many converters have been made so far.
    int convertersCreated() const { return m_convertersCreated; }
    static std::size_t outputCapacity(double sourceRate, std::size_t frameLength);

private:
    soxr *m_converter = nullptr;
    std::optional<AudioFormat> m_lastSourceFormat;
    std::vector<float> m_mono; // scratch, keeps its storage
    int m_convertersCreated = 0;
};

} // namespace scrivo
