#include "app/ControlClient.h"
#include "app/ClipboardHolder.h"
#include "app/ControlInterface.h"
#include "app/DoctorCommand.h"
#include "app/PlatformChoice.h"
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

// --help and --version print and leave, unknown options are refused, and a
// verb goes to the running Scrivo.
int processCommandLine(QCoreApplication &app)
{
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral(
        "Push-to-talk dictation: hold Right Alt, speak, let go.\n\n"
        "Without options Scrivo starts (once per session). The verbs below reach the running Scrivo, for\n"
        "example from a compositor's key bindings: --start on key press, --stop on release."));
    options.addHelpOption();
    options.addVersionOption();
    const QList<std::pair<QString, QString>> verbs = {
        {QStringLiteral("start"), QStringLiteral("Start dictating, as pressing the push-to-talk key.")},
        {QStringLiteral("stop"), QStringLiteral("Stop and transcribe, as releasing the push-to-talk key.")},
        {QStringLiteral("toggle"), QStringLiteral("Start or stop hands-free dictation, as the toggle shortcut.")},
        {QStringLiteral("cancel"), QStringLiteral("Cancel the dictation, as Escape.")},
        {QStringLiteral("paste-last"), QStringLiteral("Paste the most recent dictation again at the cursor.")},
        {QStringLiteral("state"), QStringLiteral("Print the dictation's state: idle, recording, transcribing, "
                                                 "postProcessing or inserting.")},
    };
    for (const auto &[name, help] : verbs)
        options.addOption(QCommandLineOption(name, help));
    options.addOption(QCommandLineOption(QStringLiteral("doctor"),
                                         QStringLiteral("Check this computer (session, push-to-talk, paste, clipboard, "
                                                        "microphone, model, keyring, tray, autostart) and print one "
                                                        "line per check; exit status 1 when dictation cannot work.")));
    options.process(app);
    QStringList chosen;
    for (const auto &verb : verbs)
        if (options.isSet(verb.first))
            chosen << verb.first;
    if (chosen.size() > 1) {
        std::fprintf(stderr, "Give one of --start, --stop, --toggle, --cancel, --paste-last, --state.\n");
        return 2;
    }
    if (chosen.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.helpText()));
        return 2;
    }
    return scrivo::runControlVerb(chosen.first());
}

} // namespace

int main(int argc, char **argv)
{
    // Any option is answered without a display (it may be asked from a terminal or a script).
    if (argc == 2 && qstrcmp(argv[1], "--doctor") == 0)
        return scrivo::runDoctor(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold-clipboard") == 0) // not in --help: started by Scrivo itself
        return scrivo::holdClipboard(argc, argv);
    if (argc > 1) {
        QCoreApplication text(argc, argv);
        describeApplication();
        return processCommandLine(text);
    }
    scrivo::PlatformChoice::chooseQtPlatform();
    QApplication app(argc, argv);
    describeApplication();
    QApplication::setDesktopFileName(QStringLiteral("app.scrivo.Scrivo"));

    // Refuse clearly rather than die of an illegal instruction at the first dictation.
    if (const auto missing = scrivo::missingCpuFeatures()) {
        const QString message = QStringLiteral("Scrivo cannot run on this processor: its speech engine needs the "
                                               "instructions of SSE4.2 (Intel Nehalem, AMD Bulldozer or newer), "
                                               "and this processor lacks %1.")
                                    .arg(*missing);
        std::fprintf(stderr, "%s\n", qPrintable(message));
        QMessageBox::critical(nullptr, QStringLiteral("Scrivo"), message);
        return 1;
    }

    // One Scrivo per desktop session: the owner of the bus name, or without a
    // session bus the holder of the lock file.
    const auto claim = scrivo::ControlInterface::claimName();
    QLockFile lock(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/scrivo.lock"));
    lock.setStaleLockTime(0);
    const bool alreadyRunning = claim == scrivo::ControlInterface::NameClaim::heldByAnother
                                || (claim == scrivo::ControlInterface::NameClaim::noSessionBus && !lock.tryLock(0));
    if (alreadyRunning) {
        const QString message = QStringLiteral("Scrivo is already running.");
        std::fprintf(stderr, "%s\n", qPrintable(message));
        QMessageBox box(QMessageBox::Information, QStringLiteral("Scrivo"), message);
        QTimer::singleShot(4000, &box, &QMessageBox::accept); // a note, not a question
        box.exec();
        return 0;
    }

    scrivo::QuitGuard quitGuard;
    scrivo::ScrivoApp scrivoApp;
    if (claim == scrivo::ControlInterface::NameClaim::owned)
        scrivo::ControlInterface::exportFor(scrivoApp.appState(), &scrivoApp);
    return QApplication::exec();
}
