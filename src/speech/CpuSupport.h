#pragma once

#include <QString>

#include <optional>

namespace scrivo {

// The speech engine's CPU modules start at SSE4.2 (the lowest level that
// scripts/whisper-cpu-variants.patch builds; CpuBackend picks the best one at
// run time). On an older processor no module would run, so Scrivo says so at
// start. Names what this processor lacks, or none when it has it.
std::optional<QString> missingCpuFeatures();

} // namespace scrivo
