#include "app/CommandLine.h"

#include "app/ClipboardKeeper.h"
#include "app/ControlClient.h"
#include "app/ControlInterface.h"
#include "app/DoctorCommand.h"
#include "base/BackgroundThreads.h"
#include "app/Platform.h"
#include "app/QuitGuard.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/x11/X11Display.h"
#include "app/ScrivoApp.h"
#include "appstate/Preferences.h"
#include "speech/CpuSupport.h"
#include "ui/Translations.h"
#include "ui/VisibleIndicatorsStyle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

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
    options.setApplicationDescription(QCoreApplication::translate("main",
        "Push-to-talk dictation: hold Right Alt, speak, let go.\n\n"
        "Without options Scrivo starts (once per session). The verbs below reach the running Scrivo, for\n"
        "example from a compositor's key bindings: --start on key press, --stop on release."));
    options.addHelpOption();
    options.addVersionOption();
    const QList<std::pair<QString, QString>> verbs = {
        {QStringLiteral("start"), QCoreApplication::translate("main", "Start dictating, as pressing the push-to-talk key.")},
        {QStringLiteral("stop"), QCoreApplication::translate("main", "Stop and transcribe, as releasing the push-to-talk key.")},
        {QStringLiteral("toggle"), QCoreApplication::translate("main", "Start or stop hands-free dictation, as the toggle shortcut.")},
        {QStringLiteral("cancel"), QCoreApplication::translate("main", "Cancel the dictation, as Escape.")},
        {QStringLiteral("paste-last"), QCoreApplication::translate("main", "Paste the most recent dictation again at the cursor.")},
        {QStringLiteral("state"), QCoreApplication::translate("main", "Print the dictation's state: idle, recording, transcribing, "
                                                 "postProcessing or inserting.")},
        {QStringLiteral("settings"), QCoreApplication::translate("main", "Show the settings window of the running Scrivo.")},
        {QStringLiteral("quit"), QCoreApplication::translate("main", "Quit the running Scrivo.")},
    };
    for (const auto &[name, help] : verbs)
        options.addOption(QCommandLineOption(name, help));
    options.addOption(QCommandLineOption(QStringLiteral("doctor"),
                                         QCoreApplication::translate("main", "Check this computer (session, push-to-talk, paste, clipboard, "
                                                        "microphone, model, keyring, tray, autostart) and print one "
                                                        "line per check; exit status 1 when dictation cannot work.")));
    options.process(app);
    QStringList chosen;
    for (const auto &verb : verbs)
        if (options.isSet(verb.first))
            chosen << verb.first;
    if (chosen.size() > 1) {
        std::fprintf(stderr, "%s\n", qPrintable(QCoreApplication::translate("main", "Give one of --start, --stop, --toggle, --cancel, "
                                                                                    "--paste-last, --state, --settings, --quit.")));
        return 2;
    }
    if (chosen.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.helpText()));
        return 2;
    }
    return scrivo::runControlVerb(chosen.first());
}

// A command-line answer leaves at once once it is printed: the bus's own
// thread may still be handling a message while the statics go, which Qt then
// reports as "an invalid type", a line too many for a script reading ours.
[[noreturn]] void leaveWith(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

bool hasDisplay() { return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"); }

} // namespace

int scrivo::runCommandLine(int argc, char **argv)
{
    // The clipboard keeper that a quitting Scrivo starts (not a user's option).
    if (argc >= 2 && qstrcmp(argv[1], "--keep-clipboard") == 0)
        return scrivo::runClipboardKeeper(argc, argv);
    // Any option is answered without a display (it may be asked from a terminal or a script).
    if (argc == 2 && qstrcmp(argv[1], "--doctor") == 0)
        return scrivo::runDoctor(argc, argv);
    // --settings is a start that shows the settings window (the desktop entry's
    // action): the running Scrivo's, or this one's when none runs.
    const bool settingsAtStart = argc == 2 && qstrcmp(argv[1], "--settings") == 0 && hasDisplay();
    if (argc > 1 && !settingsAtStart) {
        QCoreApplication text(argc, argv);
        describeApplication();
        scrivo::Translations::install();
        leaveWith(processCommandLine(text));
    }
    // Without a display Qt would abort with an unhelpful message: say it plainly.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool needsDisplay = platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    if (needsDisplay && !scrivo::x11DisplayAnswers() && !scrivo::WaylandConnection::displayAnswers()) {
        std::fprintf(stderr,
                     "Scrivo needs a graphical desktop session, and no display answers here (DISPLAY=%s, "
                     "WAYLAND_DISPLAY=%s). Start Scrivo from within your desktop session.\n",
                     qEnvironmentVariableIsEmpty("DISPLAY") ? "unset" : qgetenv("DISPLAY").constData(),
                     qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "unset" : qgetenv("WAYLAND_DISPLAY").constData());
        return 1;
    }
    scrivo::Platform::chooseQtPlatform();
    int guiArgc = settingsAtStart ? 1 : argc; // Qt would take --settings for one of its own
    QApplication app(guiArgc, argv);
    scrivo::BackgroundThreads::StopAtEnd backgroundThreads; // after the app and its services are gone
    describeApplication();
    scrivo::Translations::install();
    scrivo::VisibleIndicatorsStyle::installWhereNeeded();
    QApplication::setDesktopFileName(QStringLiteral("app.scrivo.Scrivo"));

    // Refuse clearly rather than die of an illegal instruction at the first dictation.
    if (const auto missing = scrivo::missingCpuFeatures()) {
        const QString message = QCoreApplication::translate("main", "Scrivo cannot run on this processor: its speech engine needs the "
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
    if (claim == scrivo::ControlInterface::NameClaim::heldByAnother) {
        // Started again from the menu: the user is looking for the running one.
        std::fprintf(stderr, "%s\n",
                     qPrintable(QCoreApplication::translate("main", "Scrivo is already running; showing its settings window.")));
        return scrivo::runControlVerb(QStringLiteral("settings"));
    }
    if (alreadyRunning) {
        const QString message = QCoreApplication::translate("main", "Scrivo is already running.");
        std::fprintf(stderr, "%s\n", qPrintable(message));
        QMessageBox box(QMessageBox::Information, QStringLiteral("Scrivo"), message);
        QTimer::singleShot(4000, &box, &QMessageBox::accept); // a note, not a question
        box.exec();
        return 0;
    }

    // A peer that goes away mid-write (a clipboard reader, the compositor's
    // IPC socket) is an error to handle where it happens, not the end of Scrivo.
    std::signal(SIGPIPE, SIG_IGN);
    scrivo::QuitGuard quitGuard;
    auto preferences = std::make_unique<scrivo::Preferences>();
    auto session = std::make_unique<scrivo::Platform>(scrivo::Platform::forThisSession(preferences->extraTerminalClasses()));
    scrivo::ScrivoApp scrivoApp(std::move(preferences), std::move(session));
    quitGuard.onQuitRequested = [&scrivoApp] { scrivoApp.quit(); };
    if (claim == scrivo::ControlInterface::NameClaim::owned)
        scrivo::ControlInterface::exportFor(
            scrivoApp.appState(), [&scrivoApp] { scrivoApp.showSettings(); }, [&scrivoApp] { scrivoApp.quit(); },
            &scrivoApp);
    if (settingsAtStart)
        scrivoApp.showSettings();
    return QApplication::exec();
}
