#pragma once

#include "speech/TranscriptionEngine.h"

#include <QString>

#include <optional>

namespace scrivo {

// ggml's Vulkan backend, an optional module next to the CPU modules
// (libggml-vulkan.so, built when Scrivo is configured with SCRIVO_VULKAN).
// It is loaded only when asked for and only finds real GPUs: software Vulkan
// (lavapipe) is slower than the CPU modules and is left out unless
// GGML_VK_VISIBLE_DEVICES names it. A missing module, a missing Vulkan loader
// or no device all mean the same: no GPU, and the CPU computes.
namespace GpuBackend {

// The module's file in `folder`, when it is there.
std::optional<QString> modulePath(const QString &folder);

// Loads the module once (after the CPU module) and names the first GPU it
// offers ("AMD Radeon RX 6600 (RADV NAVI23)"), or says why there is none.
// Blocks for as long as the Vulkan driver takes to list its devices: not on
// the GUI thread.
GpuOffer offer();

// The GPU of offer(), none without one.
std::optional<QString> device();

} // namespace GpuBackend
} // namespace scrivo
