#pragma once

#include <QString>

#include <optional>

namespace scrivo {

// The speech engine is compiled for x86-64 processors with AVX, AVX2, FMA and
// F16C (scripts/prepare-whisper.sh); on one without them it would die with an
// illegal instruction at the first dictation. Names what this processor
// lacks, or none when it has everything.
std::optional<QString> missingCpuFeatures();

} // namespace scrivo
