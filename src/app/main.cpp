#include "app/QuitGuard.h"
#include "app/ScrivoApp.h"
#include "speech/CpuSupport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Scrivo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Scrivo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SCRIVO_VERSION));
}

// --help and --version print and leave; unknown options are refused.
void processCommandLine(QCoreApplication &app)
{
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Push-to-talk dictation: hold Right Alt, speak, let go."));
    options.addHelpOption();
    options.addVersionOption();
    options.process(app);
}

} // namespace

int main(int argc, char **argv)
{
    // Any option is answered without a display (it may be asked from a terminal or a script).
    if (argc > 1) {
        QCoreApplication text(argc, argv);
        describeApplication();
        processCommandLine(text);
        return 0;
    }
    QApplication app(argc, argv);
    describeApplication();
    QApplication::setDesktopFileName(QStringLiteral("app.scrivo.Scrivo"));

    // Refuse clearly rather than die of an illegal instruction at the first dictation.
    if (const auto missing = scrivo::missingCpuFeatures()) {
        const QString message = QStringLiteral("Scrivo cannot run on this processor: its speech engine needs the "
                                               "instructions AVX, AVX2, FMA and F16C (Intel Haswell, AMD Excavator "
                                               "or newer), and this processor lacks %1.")
                                    .arg(*missing);
        std::fprintf(stderr, "%s\n", qPrintable(message));
        QMessageBox::critical(nullptr, QStringLiteral("Scrivo"), message);
        return 1;
    }

    // One set of keyboard monitors per desktop session.
    QLockFile lock(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/scrivo.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        const QString message = QStringLiteral("Scrivo is already running.");
        std::fprintf(stderr, "%s\n", qPrintable(message));
        QMessageBox box(QMessageBox::Information, QStringLiteral("Scrivo"), message);
        QTimer::singleShot(4000, &box, &QMessageBox::accept); // a note, not a question
        box.exec();
        return 0;
    }

    scrivo::QuitGuard quitGuard;
    scrivo::ScrivoApp scrivoApp;
    return QApplication::exec();
}
