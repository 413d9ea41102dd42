#pragma once

#include <cstddef>
#include <cstdint>

namespace scrivo {

enum class SampleType { float32, int16, int32 };

// The format of a captured buffer: interleaved frames of `channels` samples.
struct AudioFormat {
    double sampleRate = 0;
    int channels = 0;
    SampleType sampleType = SampleType::float32;
    bool operator==(const AudioFormat &) const = default;

    std::size_t bytesPerSample() const { return sampleType == SampleType::int16 ? 2 : 4; }
    std::size_t bytesPerFrame() const { return bytesPerSample() * std::size_t(channels); }
};

// A view of one captured buffer, valid only during the call that receives it.
struct AudioBufferView {
    AudioFormat format;
    const void *data = nullptr;
    std::size_t frameLength = 0;
};

} // namespace scrivo
