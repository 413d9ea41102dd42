/*
 * Checks the level calculation, the output size bound and the conversion to 16 kHz mono, using
 * generated tones. One resampler is fed buffer after buffer, as in a live stream, and its
 * converter count shows when it builds a new converter and when it needs none.
 */
#include "audio/AudioResampler.h"
#include "audio/Signals.h"

#include <gtest/gtest.h>

using namespace scrivo;

TEST(AudioResampler, NormalizedRMS)
{
    // An empty buffer must give 0 rather than a division by zero, and the sign doesn't matter: 0.1
    // and -0.1 both give 0.5. At that slope 0.3 would give 1.5, so the expected 1.0 pins the upper
    // limit.
    const std::pair<std::vector<float>, float> cases[] = {
        {{}, 0.0f}, {std::vector<float>(100, 0.1f), 0.5f}, {std::vector<float>(100, 0.3f), 1.0f},
        {std::vector<float>(100, -0.1f), 0.5f}, {std::vector<float>(10, 0.0f), 0.0f},
    };
    for (const auto &[samples, level] : cases)
        EXPECT_NEAR(AudioResampler::normalizedRMS(samples), level, 1e-6);
}

TEST(AudioResampler, OutputCapacity)
{
    // 1024 frames at 48 kHz make 341.3 frames at 16 kHz, and at 44.1 kHz 371.5; the bounds are 64
    // above the whole parts.
    EXPECT_EQ(AudioResampler::outputCapacity(48000, 1024), 405u);
    EXPECT_EQ(AudioResampler::outputCapacity(44100, 1024), 435u);
}

// Streams of 1024-frame buffers in different formats come out as 16 kHz mono
// with the tone's frequency and the right length.
TEST(AudioResampler, FormatsTable)
{
    // The last field is the number of converters expected: 0 only if rate, channels and sample
    // type already match the output.
    struct Case { const char *name; double rate; int channels; SampleType type; int converters; };
    const Case cases[] = {
        {"16 kHz mono float passes through", 16000, 1, SampleType::float32, 0},
        {"44.1 kHz mono float", 44100, 1, SampleType::float32, 1},
        {"48 kHz stereo float", 48000, 2, SampleType::float32, 1},
        {"16 kHz stereo int16", 16000, 2, SampleType::int16, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AudioResampler resampler;
        std::vector<float> out;
        const std::size_t frames = 1024, buffers = 48;
        for (std::size_t b = 0; b < buffers; ++b) {
            // The offset b * frames carries the tone on from the previous buffer, so no phase
            // jumps spoil the frequency estimate.
            const auto samples = test::tone(440, c.rate, c.channels, frames, 0.5, b * frames);
            std::vector<std::int16_t> ints(samples.size());
            for (std::size_t i = 0; i < samples.size(); ++i)
                ints[i] = std::int16_t(samples[i] * 32767);
            const void *data = c.type == SampleType::int16 ? static_cast<const void *>(ints.data()) : samples.data();
            const auto chunk = resampler.resample({{c.rate, c.channels, c.type}, data, frames});
            EXPECT_LE(chunk.size(), AudioResampler::outputCapacity(c.rate, frames));
            out.insert(out.end(), chunk.begin(), chunk.end());
        }
        EXPECT_EQ(resampler.convertersCreated(), c.converters);
        const double expected = double(buffers * frames) * 16000 / c.rate;
        // At 48 kHz, 48 buffers of 1024 frames should give 16384 samples; the tolerance of one
        // buffer's capacity, 405, leaves room for samples still held in the converter.
        EXPECT_NEAR(double(out.size()), expected, double(AudioResampler::outputCapacity(c.rate, frames)));
        // Skips the first quarter, so the converter's start-up can't affect the estimate.
        EXPECT_NEAR(test::estimateFrequency(std::span(out).subspan(out.size() / 4), 16000), 440, 2);
    }
}

TEST(AudioResampler, ConverterIsReplacedOnlyWhenTheFormatChanges)
{
    AudioResampler resampler;
    const auto a = test::tone(440, 48000, 2, 1024);
    const auto b = test::tone(440, 44100, 1, 1024);
    resampler.resample({{48000, 2, SampleType::float32}, a.data(), 1024});
    resampler.resample({{48000, 2, SampleType::float32}, a.data(), 1024});
    EXPECT_EQ(resampler.convertersCreated(), 1);
    // 435 is the capacity for 1024 frames at 44.1 kHz, and the new rate and channel count require
    // a second converter.
    EXPECT_FALSE(resampler.resample({{44100, 1, SampleType::float32}, b.data(), 1024}).size() > 435);
    EXPECT_EQ(resampler.convertersCreated(), 2);
    // The samples are merely labelled 16 kHz mono here, as only an exact copy matters; no
    // converter is built, so the count stays at 2.
    const auto passed = resampler.resample({{16000, 1, SampleType::float32}, b.data(), 1024});
    EXPECT_EQ(passed, std::vector<float>(b.begin(), b.end())) << "pass-through copies exactly";
    EXPECT_EQ(resampler.convertersCreated(), 2);
    // A rate of zero gives no output instead of a division by zero.
    EXPECT_TRUE(resampler.resample({{0, 1, SampleType::float32}, b.data(), 1024}).empty());
}
