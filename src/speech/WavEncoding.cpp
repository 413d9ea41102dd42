/*
 * Builds a complete WAV file in memory: a fixed 44-byte header, then each sample as a
 * little-endian 16-bit integer whatever the host's byte order.
 */
#include "speech/WavEncoding.h"

#include "base/Samples.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace scrivo {

namespace {

void put32(QByteArray &out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put16(QByteArray &out, std::uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

QByteArray encodeWav16kMono(const std::vector<float> &samples)
{
    constexpr std::uint32_t rate = samplesPerSecond;
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    QByteArray out;
    out.reserve(44 + qsizetype(dataBytes));
    out.append("RIFF", 4);
    // Counts everything after this field, so the header's 44 bytes less the first 8: three samples
    // make 6 data bytes, 42 here and a file of 50.
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ", 8);
    put32(out, 16);       // format chunk size
    put16(out, 1);        // PCM
    put16(out, 1);        // mono
    put32(out, rate);
    put32(out, rate * 2); // bytes per second
    put16(out, 2);        // bytes per frame
    put16(out, 16);       // bits per sample
    out.append("data", 4);
    put32(out, dataBytes);
    for (const float sample : samples) {
        const float clamped = std::clamp(sample, -1.0f, 1.0f);
        // Clamping first keeps the product within 16 bits: 1.0 becomes 32767, -1.0 becomes -32767
        // and 0.5 becomes 16384.
        put16(out, std::uint16_t(std::int16_t(std::lround(clamped * 32767.0f))));
    }
    return out;
}

} // namespace scrivo
