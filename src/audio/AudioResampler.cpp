/*
 * Brings captured buffers to mono float at the target rate and measures their loudness. A buffer
 * already in that form is copied; others are mixed down to one channel and passed through a soxr
 * converter that is kept from call to call, so buffers must arrive in recording order. A change of
 * format replaces the converter.
 */
#include "audio/AudioResampler.h"

#include <soxr.h>

#include <cmath>
#include <cstring>

namespace scrivo {

namespace {
float sampleAt(const AudioBufferView &buffer, std::size_t index)
{
    switch (buffer.format.sampleType) {
    case SampleType::float32: return static_cast<const float *>(buffer.data)[index];
    // Scales to the range from -1 up to just under 1: -32768 becomes -1 and 16384 becomes 0.5.
    case SampleType::int16: return static_cast<const std::int16_t *>(buffer.data)[index] / 32768.0f;
    case SampleType::int32: return float(static_cast<const std::int32_t *>(buffer.data)[index] / 2147483648.0);
    }
    return 0;
}
} // namespace

AudioResampler::AudioResampler() = default;

AudioResampler::~AudioResampler()
{
    if (m_converter)
        soxr_delete(m_converter);
}

std::size_t AudioResampler::outputCapacity(double sourceRate, std::size_t frameLength)
{
    // 1024 frames at 48 kHz come to 341 samples, so 405 places; the surplus leaves room for
    // samples the converter still held from earlier buffers. The source rate must not be zero.
    return std::size_t(targetSampleRate / sourceRate * double(frameLength)) + 64;
}

std::vector<float> AudioResampler::resample(const AudioBufferView &buffer)
{
    const AudioFormat &format = buffer.format;
    if (format.sampleRate == targetSampleRate && format.channels == 1 && format.sampleType == SampleType::float32
        && buffer.data) {
        const auto *samples = static_cast<const float *>(buffer.data);
        return std::vector<float>(samples, samples + buffer.frameLength);
    }
    if (!buffer.data || format.channels <= 0 || format.sampleRate <= 0)
        return {};

    // A failed creation leaves m_converter null, so the next buffer tries again even though its
    // format is unchanged.
    if (!m_converter || !m_lastSourceFormat || *m_lastSourceFormat != format) {
        if (m_converter)
            soxr_delete(m_converter);
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        // Low quality (16-bit, linear phase) is ample for 16 kHz speech, fast, and
        // keeps the delay short, so little of a recording's end stays inside it.
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_LQ, 0);
        soxr_error_t error = nullptr;
        m_converter = soxr_create(format.sampleRate, targetSampleRate, 1, &error, &io, &quality, nullptr);
        if (error)
            m_converter = nullptr;
        m_lastSourceFormat = format;
        ++m_convertersCreated;
    }
    if (!m_converter)
        return {};

    // Reduce to one channel (the mean of all channels) before resampling.
    m_mono.resize(buffer.frameLength);
    const std::size_t channels = std::size_t(format.channels);
    for (std::size_t frame = 0; frame < buffer.frameLength; ++frame) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c)
            sum += sampleAt(buffer, frame * channels + c);
        // Taking the mean keeps the sum of several loud channels within range: 0.8 and 0.6 give
        // 0.7, not 1.4.
        m_mono[frame] = sum / float(channels);
    }

    std::vector<float> output(outputCapacity(format.sampleRate, buffer.frameLength));
    std::size_t consumed = 0, produced = 0;
    // Never signal the end of input: the converter keeps its state for the next buffer.
    const soxr_error_t error =
        soxr_process(m_converter, m_mono.data(), m_mono.size(), &consumed, output.data(), output.size(), &produced);
    if (error)
        return {};
    // The converter delays its output, so a short first buffer may yield few samples or none;
    // without the trim, the unused zeros would be heard as gaps.
    output.resize(produced);
    return output;
}

float AudioResampler::normalizedRMS(std::span<const float> samples)
{
    if (samples.empty())
        return 0;
    float sumOfSquares = 0;
    for (float s : samples)
        sumOfSquares += s * s;
    // An RMS of 0.1 gives a level of 0.5, and from 0.2 upwards the level stays at 1.
    const float level = std::sqrt(sumOfSquares / float(samples.size())) * 5.0f;
    if (level <= 0)
        return 0;
    return level > 1 ? 1 : level;
}

} // namespace scrivo
