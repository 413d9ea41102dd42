#pragma once

#include "diagnostics/DiagnosticResult.h"
#include "speech/GpuBackend.h"

#include <functional>

namespace scrivo {

// The selected speech model: the processor can run the engine, the model's
// file is there, of its published size and with a sound header; and where
// the engine computes: the GPU that `gpu` names when "Use the GPU" is on and
// the model is Whisper's, else the CPU module. Reads headers only; any
// thread but the GUI's.
DiagnosticResult checkModel(const QString &modelId, const QString &modelsDirectory, bool useGpu = true,
                            const std::function<std::optional<QString>()> &gpu = GpuBackend::device);

} // namespace scrivo
