/*
 * Replaces a file by filling a sibling ".new" file and renaming it over the target, and reads,
 * renames or deletes such files. Failures come back as false or nullopt, except in remove(), which
 * reports nothing.
 */
#include "base/PrivateFile.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace scrivo::PrivateFile {

QString runtimeDirectory() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

bool write(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    // O_TRUNC empties a ".new" file left by an interrupted write, and O_NOFOLLOW makes the open
    // fail when that name is a symbolic link.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    // One call may take only part: if 4 of 10 bytes go out, done becomes 4 and the next call
    // offers 6.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(temporary.constData());
            return false;
        }
        done += n;
    }
    // The journals live on tmpfs, where fsync costs nothing and a rename is the commit.
    ::fsync(fd);
    ::close(fd);
    if (std::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

std::optional<QByteArray> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty array, not nullopt.
    return file.readAll();
}

void remove(const QString &path) { QFile::remove(path); }

bool move(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace scrivo::PrivateFile
