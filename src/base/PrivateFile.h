#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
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

// Renames `from` to `to` in one step (replacing `to`). False when it fails.
bool move(const QString &from, const QString &to);

// A journal's bytes: `tag` (its kind and format), then what `write` puts on
// the stream.
template<typename Write>
QByteArray encode(quint32 tag, Write write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << tag;
    write(out);
    return bytes;
}

// Reads bytes made by `encode` with the same tag through `read` (which says
// whether what it took makes sense); false for another tag, a short or
// damaged file, or a refusal.
template<typename Read>
bool decode(const QByteArray &bytes, quint32 tag, Read read)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 found = 0;
    in >> found;
    return found == tag && in.status() == QDataStream::Ok && read(in) && in.status() == QDataStream::Ok;
}

} // namespace PrivateFile
} // namespace scrivo
