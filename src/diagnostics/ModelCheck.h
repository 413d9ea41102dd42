#pragma once

#include "diagnostics/DiagnosticResult.h"

namespace scrivo {

// The selected speech model: the processor can run the engine, the model's
// file is there, of its published size and with a sound header. Reads
// headers only; any thread but the GUI's.
DiagnosticResult checkModel(const QString &modelId, const QString &modelsDirectory);

} // namespace scrivo
