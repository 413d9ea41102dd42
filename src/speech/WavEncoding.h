#pragma once

#include <QByteArray>

#include <vector>

namespace scrivo {

// 16 kHz mono samples in [-1, 1] as a 16-bit PCM WAV file (the 44-byte
// canonical header), the form every transcription server reads.
QByteArray encodeWav16kMono(const std::vector<float> &samples);

} // namespace scrivo
