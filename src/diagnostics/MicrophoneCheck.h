#pragma once

#include "diagnostics/DiagnosticResult.h"

#include <chrono>

namespace scrivo {

class AudioInput;

// The sound server, its default source, and the level that source gives over
// `listen`. Blocks for about that long; any thread but the GUI's.
DiagnosticResult checkMicrophone(AudioInput &input, std::chrono::milliseconds listen = std::chrono::milliseconds(600));

} // namespace scrivo
