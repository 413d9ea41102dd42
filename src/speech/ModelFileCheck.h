#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace scrivo {

// Reads a whisper.cpp ggml model file's whole header before whisper.cpp sees
// it: the hyper-parameters within the ranges of real Whisper models, the
// weight type, the mel filters, every vocabulary entry, and every tensor's
// header (name length, dimensions, type) with its data inside the file. A
// hand-placed, half-written or damaged file would otherwise abort the process
// inside whisper.cpp. Returns what is wrong, or none for a sound file.
// Reads headers only (it seeks over the weights); any thread.
// `tensorHeaders`, when given, receives the offset of each tensor header read.
std::optional<QString> ggmlModelProblem(const QString &path, QList<qint64> *tensorHeaders = nullptr);

// The same for a Parakeet model file (whisper.cpp's Parakeet engine asserts,
// killing the process, on a header it cannot use).
std::optional<QString> parakeetModelProblem(const QString &path);

} // namespace scrivo
