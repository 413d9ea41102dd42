// How large a clipboard Scrivo can copy before a paste (and so give back
// after it). Run inside the test rig (an X server): for each size, xclip owns
// that much text and X11ClipboardReader reads it with the product's limits
// (250 ms a request, 1.5 s in all, 64 MiB a type). Prints the time (minimum
// of three) and whether the copy was whole. Usage: clipboard_snapshot_bench [MiB...]
#include "platform/x11/X11ClipboardReader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace scrivo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes = {1, 4, 8, 16, 32, 48, 64, 80};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes << QByteArray(argv[i]).toInt();
    }
    std::printf("%8s %10s %10s %s\n", "MiB", "min ms", "copied", "whole");
    for (int mib : sizes) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clip.txt"));
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            const QByteArray block(1024 * 1024, 'a');
            for (int i = 0; i < mib; ++i)
                f.write(block);
        }
        qint64 best = -1;
        qsizetype copied = 0;
        bool whole = true;
        for (int round = 0; round < 3; ++round) {
            QProcess::execute(QStringLiteral("sh"),
                              {"-c", QStringLiteral("xclip -selection clipboard -i '%1' >/dev/null 2>&1 &").arg(path)});
            QThread::msleep(300 + mib * 20); // xclip reads the file before it takes the clipboard
            QElapsedTimer took;
            took.start();
            const auto snapshot = X11ClipboardReader::read();
            const qint64 ms = took.elapsed();
            best = best < 0 ? ms : std::min(best, ms);
            whole = whole && snapshot && snapshot->complete;
            copied = snapshot && !snapshot->items.isEmpty() ? snapshot->items.first().dataByType.value(QStringLiteral("text/plain")).size() : 0;
        }
        std::printf("%8d %10lld %10lld %s\n", mib, qlonglong(best), qlonglong(copied), whole ? "yes" : "no");
        std::fflush(stdout);
    }
    return 0;
}
