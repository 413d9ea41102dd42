#include "app/ClipboardHolder.h"

#include <QClipboard>
#include <QDataStream>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

namespace scrivo {

void handClipboardOver()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!clipboard || !clipboard->ownsClipboard() || !mime || mime->formats().isEmpty())
        return;
    QTemporaryFile file(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                        + QStringLiteral("/scrivo-clipboard-XXXXXX"));
    file.setAutoRemove(false); // the holder removes it once read
    if (!file.open())
        return;
    QDataStream out(&file);
    for (const QString &format : mime->formats())
        out << format << mime->data(format);
    file.close();
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-clipboard"), file.fileName()})) {
        QFile::remove(file.fileName());
        return;
    }
    QEventLoop waiting;
    QTimer::singleShot(2000, &waiting, &QEventLoop::quit);
    QObject::connect(clipboard, &QClipboard::changed, &waiting, [&waiting, clipboard] {
        if (!clipboard->ownsClipboard())
            waiting.quit();
    });
    waiting.exec();
}

int holdClipboard(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    auto *mime = new QMimeData;
    QDataStream in(&file);
    while (!in.atEnd()) {
        QString format;
        QByteArray bytes;
        in >> format >> bytes;
        if (in.status() != QDataStream::Ok)
            break;
        mime->setData(format, bytes);
    }
    file.remove();
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    // Served until another program takes the clipboard.
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    return QGuiApplication::exec();
}

} // namespace scrivo
