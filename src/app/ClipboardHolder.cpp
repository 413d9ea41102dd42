/*
 * Keeps clipboard contents available after the process that owns them has gone, by passing them to
 * a second process. handClipboardOver writes the first item to a temporary file, starts the same
 * executable with --hold-clipboard, and runs events until it no longer owns the clipboard or two
 * seconds pass. In the new process holdClipboard reads and removes that file, writes the item to
 * the clipboard and stays until another owner appears. Both sides must agree on the file format,
 * alternating type names and bytes in a QDataStream.
 */
#include "app/ClipboardHolder.h"

#include "insertion/PasteboardSnapshot.h"
#include "platform/wayland/WaylandClipboard.h"
#include "platform/wayland/WaylandSession.h"
#include "platform/x11/QtClipboardPasteboard.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <memory>

namespace scrivo {

void handClipboardOver(Pasteboard &clipboard)
{
    if (!clipboard.ownedBySelf())
        return;
    const PasteboardSnapshot contents = PasteboardSnapshot::capture(clipboard); // our own data: no waiting
    if (contents.items.isEmpty())
        return;
    QTemporaryFile file(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                        + QStringLiteral("/scrivo-clipboard-XXXXXX"));
    file.setAutoRemove(false); // the holder removes it once read
    if (!file.open())
        return;
    QDataStream out(&file);
    const PasteboardItemSnapshot &item = contents.items.first();
    for (const QString &type : item.types)
        out << type << item.dataByType.value(type);
    // Closing flushes the data, so it must come before the new process opens the file.
    file.close();
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-clipboard"), file.fileName()})) {
        // With no holder running, nobody else would remove the file.
        QFile::remove(file.fileName());
        return;
    }
    QElapsedTimer waited;
    waited.start();
    // Losing ownership is the sign that the holder has taken over. Events must keep running
    // meanwhile so that this change can be noticed.
    while (clipboard.ownedBySelf() && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

int holdClipboard(int argc, char **argv)
{
    // The clipboard this session pastes through: data control where the
    // compositor offers it (no window needed), else Qt's (X11, XWayland).
    std::unique_ptr<WaylandSession> wayland =
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? nullptr : WaylandSession::open();
    const bool dataControl = wayland && wayland->hasClipboard();
    std::unique_ptr<QCoreApplication> app;
    if (dataControl)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);

    // The arguments are the program, --hold-clipboard and the file name, so the caller must make
    // sure that argv[2] exists.
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    PasteboardItemSnapshot item;
    QDataStream in(&file);
    while (!in.atEnd()) {
        QString type;
        QByteArray bytes;
        in >> type >> bytes;
        // A pair cut off in the middle is dropped; the complete pairs before it are kept.
        if (in.status() != QDataStream::Ok)
            break;
        item.types << type;
        item.dataByType.insert(type, bytes);
    }
    file.remove();

    // Declared after app, so the Qt clipboard object is destroyed before the application it
    // depends on.
    std::unique_ptr<QtClipboardPasteboard> qtClipboard;
    Pasteboard *clipboard = nullptr;
    if (dataControl) {
        clipboard = &wayland->clipboard();
    } else {
        qtClipboard = std::make_unique<QtClipboardPasteboard>();
        clipboard = qtClipboard.get();
    }
    clipboard->writeItems({item});
    // Served until another program takes the clipboard.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [clipboard] {
        if (!clipboard->ownedBySelf())
            QCoreApplication::quit();
    });
    watch.start(250);
    return QCoreApplication::exec();
}

} // namespace scrivo
