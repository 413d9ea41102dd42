#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace scrivo {

// Small files only their owner may read, for what a restart needs after Scrivo
// was killed (journals in the runtime directory). Blocking: call them on a worker.
namespace PrivateFile {

// $XDG_RUNTIME_DIR (or Qt's fallback), where journals live; empty when there is none.
QString runtimeDirectory();

// Replaces `path` with `bytes` in one step (a reader sees the old file or the
// new one, never half), mode 600 from its creation. False when it fails.
bool write(const QString &path, const QByteArray &bytes);

// The file's bytes, or none when it is missing or unreadable.
std::optional<QByteArray> read(const QString &path);

void remove(const QString &path);

} // namespace PrivateFile
} // namespace scrivo
