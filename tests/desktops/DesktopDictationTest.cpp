// The real build/bin/scrivo on headless KDE (kwin_wayland with
// xdg-desktop-portal-kde) and GNOME (mutter with xdg-desktop-portal-gnome),
// each with XWayland, started by scripts/desktop-session.sh. A dictation,
// spoken into the microphone and started and stopped by `scrivo --toggle` as
// a desktop shortcut runs it, goes into a native Wayland field, an XWayland
// field, a native terminal and xterm: the text arrives whole, as one line
// with no Enter in the terminals, and the clipboard comes back.
#include "app/SpokenMicrophone.h"
#include "audio/PrivatePulseServer.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using scrivo::test::PrivatePulseServer;

namespace {

QString desktop() { return qEnvironmentVariable("SCRIVO_TEST_DESKTOP"); }

// A window to dictate into, and how to read what it received.
struct Target {
    const char *name;
    QString program;
    QStringList arguments;
    bool onXWayland;
    bool terminal;
    const char *sentence;
};

QList<Target> targetsHere(const QString &output)
{
    const QString recorder = QStringLiteral(SCRIVO_DESKTOP_TESTS_DIR "/terminal-recorder.py");
    const QString field = QStringLiteral(SCRIVO_WAYLAND_FIELD);
    // foot cannot start on kwin's virtual output (it divides by its refresh
    // rate); kitty can, slowly.
    const Target nativeTerminal =
        desktop() == QLatin1String("kde")
            ? Target{"kitty", QStringLiteral("kitty"), {"--class", "scrivo-test-terminal", "/usr/bin/python3", recorder, output}, false, true, "Hello world."}
            : Target{"foot", QStringLiteral("foot"), {"--app-id", "scrivo-test-terminal", "/usr/bin/python3", recorder, output}, false, true, "Hello world."};
    return {
        {"a native Wayland field", field, {"--report-focus"}, false, false, "Hello world."},
        {"an XWayland field", field, {"--report-focus"}, true, false, "Thank you very much."},
        nativeTerminal,
        {"xterm on XWayland", QStringLiteral("xterm"), {"-e", "/usr/bin/python3", recorder, output}, true, true, "Thank you very much."},
    };
}

struct DesktopDictation : ::testing::Test {
    QTemporaryDir home;
    std::unique_ptr<PrivatePulseServer> pulse;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess app, consent, clipboardOwner;
    QByteArray appLog;

    void SetUp() override
    {
        if (desktop().isEmpty())
            GTEST_SKIP() << "runs inside scripts/desktop-session.sh";
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        pulse = std::make_unique<PrivatePulseServer>(PrivatePulseServer::Mic{16000, 1});
        env.insert(QStringLiteral("PULSE_SERVER"), qEnvironmentVariable("PULSE_SERVER"));
        QSettings prefs(home.filePath(QStringLiteral("config/scrivo/preferences.ini")), QSettings::IniFormat);
        prefs.setValue(QStringLiteral("scrivo.hasCompletedOnboarding"), true);
        prefs.setValue(QStringLiteral("scrivo.spaceAfterDictation"), false); // the texts compare exactly
        scrivo::test::installTinyModel(home.filePath(QStringLiteral("data/Scrivo/Models")), QStringLiteral("openai_whisper-base.en"));
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            run(QStringLiteral(SCRIVO_BINARY), {QStringLiteral("--quit")});
            if (!app.waitForFinished(15000))
                app.kill();
        }
        for (QProcess *p : {&consent, &clipboardOwner})
            stop(*p);
    }
    static void stop(QProcess &p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(5000))
            p.kill();
        p.waitForFinished(2000);
    }
    std::pair<int, QString> run(const QString &program, const QStringList &arguments, const QProcessEnvironment &with = {})
    {
        QProcess p;
        p.setProcessEnvironment(with.isEmpty() ? env : with);
        p.start(program, arguments);
        p.waitForFinished(30000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
    }
    QString state() { return run(QStringLiteral(SCRIVO_BINARY), {QStringLiteral("--state")}).second; }

    // The clipboard as another program holds it: through data control where
    // the compositor offers it (KDE), else through XWayland (GNOME).
    void holdClipboard(const QByteArray &text)
    {
        stop(clipboardOwner);
        clipboardOwner.setProcessEnvironment(env);
        if (desktop() == QLatin1String("kde"))
            clipboardOwner.start(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), QStringLiteral("--type"), QStringLiteral("text/plain")});
        else
            clipboardOwner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
        clipboardOwner.waitForStarted(5000);
        clipboardOwner.write(text);
        clipboardOwner.closeWriteChannel();
    }
    QString clipboardText()
    {
        if (desktop() == QLatin1String("kde"))
            return run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")}).second;
        return run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")}).second;
    }

    void startScrivo()
    {
        QProcessEnvironment scrivoEnv = env;
        scrivoEnv.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("scrivo.insertion.debug=true\nscrivo.app.debug=true"));
        app.setProcessEnvironment(scrivoEnv);
        app.setProcessChannelMode(QProcess::MergedChannels);
        // Started again: only this start's words count.
        appLog.clear();
        QObject::disconnect(&app, &QProcess::readyRead, nullptr, nullptr);
        QObject::connect(&app, &QProcess::readyRead, [this] {
            const QByteArray more = app.readAll();
            appLog += more;
            std::fwrite(more.constData(), 1, size_t(more.size()), stderr);
        });
        app.start(QStringLiteral(SCRIVO_BINARY), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return state() == QStringLiteral("idle"); }, 60000));
        // The desktop's remote-desktop portal types the paste: wait until it has a keyboard.
        ASSERT_TRUE(QTest::qWaitFor([&] { return appLog.contains("Paste keystrokes go through the desktop portal"); }, 60000))
            << appLog.toStdString();
    }
};

// Focus-in as the terminal reports it (focus reporting is on in the recorder).
const QByteArray focusIn("\x1b[I"), focusOut("\x1b[O");

QByteArray received(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    bytes.replace("ready\n", "").replace(focusIn, "").replace(focusOut, "");
    return bytes;
}

} // namespace

TEST_F(DesktopDictation, ToggleDictatesIntoFieldsAndTerminals)
{
    if (HasFatalFailure() || IsSkipped())
        return;
    if (desktop() == QLatin1String("gnome")) {
        // The user at GNOME's consent dialog: allows remote interaction.
        consent.setProcessEnvironment(env);
        consent.setProcessChannelMode(QProcess::ForwardedChannels);
        consent.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(SCRIVO_DESKTOP_TESTS_DIR "/answer-consent.py"), home.filePath(QStringLiteral("consent.log"))});
    }
    startScrivo();
    if (HasFatalFailure())
        return;

    for (const Target &target : targetsHere(home.filePath(QStringLiteral("terminal.bytes")))) {
        SCOPED_TRACE(target.name);
        QFile::remove(home.filePath(QStringLiteral("terminal.bytes")));
        holdClipboard("clipboard before");
        ASSERT_TRUE(QTest::qWaitFor([&] { return clipboardText() == QStringLiteral("clipboard before"); }, 10000));

        QProcessEnvironment targetEnv = env;
        targetEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), target.onXWayland ? QStringLiteral("xcb") : QStringLiteral("wayland"));
        if (!target.onXWayland)
            targetEnv.remove(QStringLiteral("DISPLAY")); // a terminal that could choose X must not
        QProcess window;
        window.setProcessEnvironment(targetEnv);
        QStringList fieldLines;
        QObject::connect(&window, &QProcess::readyReadStandardOutput, [&] {
            while (window.canReadLine())
                fieldLines << QString::fromUtf8(window.readLine()).chopped(1);
        });
        window.start(target.program, target.arguments);
        ASSERT_TRUE(window.waitForStarted(10000));
        if (target.terminal) {
            // The terminal is up and its recorder reading; the terminal has
            // the focus once it reports it, or once it is the newest window.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                QFile f(home.filePath(QStringLiteral("terminal.bytes")));
                return f.open(QIODevice::ReadOnly) && f.readAll().startsWith("ready\n");
            }, 90000));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return fieldLines.contains(QStringLiteral("active")); }, 30000))
                << fieldLines.join(QLatin1Char('|')).toStdString();
        }

        ASSERT_EQ(run(QStringLiteral(SCRIVO_BINARY), {QStringLiteral("--toggle")}).first, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state() == QStringLiteral("recording"); }, 10000));
        scrivo::test::speakInto(*pulse, target.sentence);
        ASSERT_EQ(run(QStringLiteral(SCRIVO_BINARY), {QStringLiteral("--toggle")}).first, 0);

        QString text;
        if (target.terminal) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !received(home.filePath(QStringLiteral("terminal.bytes"))).isEmpty()
                                                     && state() == QStringLiteral("idle"); }, 60000))
                << "nothing arrived in the terminal: "
                << QFile(home.filePath(QStringLiteral("terminal.bytes"))).exists() << " "
                << [&] { QFile f(home.filePath(QStringLiteral("terminal.bytes"))); f.open(QIODevice::ReadOnly); return f.readAll().toPercentEncoding().toStdString(); }();
            const QByteArray bytes = received(home.filePath(QStringLiteral("terminal.bytes")));
            EXPECT_FALSE(bytes.contains('\x16')) << "no bare ^V reaches a terminal";
            EXPECT_FALSE(bytes.contains('\r') || bytes.contains('\n')) << "one line, no Enter: " << bytes.toStdString();
            text = QString::fromUtf8(bytes);
        } else {
            auto arrived = [&] {
                return !fieldLines.isEmpty() && fieldLines.last() != QStringLiteral("ready") && fieldLines.last() != QStringLiteral("active");
            };
            ASSERT_TRUE(QTest::qWaitFor([&] { return arrived() && state() == QStringLiteral("idle"); }, 60000))
                << "nothing arrived in the field: " << fieldLines.join(QLatin1Char('|')).toStdString();
            text = fieldLines.last();
            EXPECT_FALSE(fieldLines.contains(QStringLiteral("[Return pressed]")));
        }
        EXPECT_EQ(scrivo::test::joinedWords(text), scrivo::test::joinedWords(target.sentence)) << text.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return clipboardText() == QStringLiteral("clipboard before"); }, 10000))
            << "the clipboard comes back: " << clipboardText().toStdString();
        stop(window);
    }
    if (desktop() == QLatin1String("gnome")) {
        QFile answers(home.filePath(QStringLiteral("consent.log")));
        ASSERT_TRUE(answers.open(QIODevice::ReadOnly));
        EXPECT_EQ(answers.readAll(), QByteArray("Share\n")) << "consent was asked once";
        // GNOME 43's portal has no restore tokens: the doctor says the question comes at each start.
        const QString doctor = run(QStringLiteral(SCRIVO_BINARY), {QStringLiteral("--doctor")}).second;
        EXPECT_TRUE(doctor.contains(QStringLiteral("warn paste permission: the desktop granted Scrivo the keyboard at its last start; "
                                                   "this desktop's portal cannot keep the answer, so it asks again at each start of Scrivo")))
            << doctor.toStdString();
    }
}

// Where the desktop's portal keeps the answer (version 2 of its remote-desktop
// interface, here the test's stand-in for the newer frontend in place of
// GNOME 43's), Scrivo asks to keep it, stores the token it gets and offers it
// at the next start; the doctor says the answer is kept.
TEST_F(DesktopDictation, ARestoreTokenIsKeptAndOfferedAtTheNextStart)
{
    if (IsSkipped())
        return;
    if (desktop() != QLatin1String("gnome"))
        GTEST_SKIP() << "one desktop is enough for the portal's side of it";
    QProcess newerPortal;
    const QString log = home.filePath(QStringLiteral("portal.log"));
    newerPortal.setProcessChannelMode(QProcess::ForwardedChannels);
    newerPortal.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SCRIVO_PORTAL_DIR "/test-portal-backend.py"), log,
                                                           QStringLiteral("--frontend-v2")});
    auto logged = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged().contains(QStringLiteral("ready")); }, 60000));
    auto storedToken = [&] {
        QSettings prefs(home.filePath(QStringLiteral("config/scrivo/preferences.ini")), QSettings::IniFormat);
        return prefs.value(QStringLiteral("scrivo.remoteDesktopRestoreToken")).toString();
    };

    for (const char *token : {"token-1", "token-2"}) {
        SCOPED_TRACE(token);
        startScrivo();
        if (HasFatalFailure())
            break;
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedToken() == QLatin1String(token); }, 60000)) << storedToken().toStdString();
        run(QStringLiteral(SCRIVO_BINARY), {QStringLiteral("--quit")});
        EXPECT_TRUE(app.waitForFinished(60000));
    }
    EXPECT_TRUE(logged().contains(QStringLiteral("RemoteDesktop.SelectDevices persist_mode=2 types=1\n"))) << logged().toStdString();
    EXPECT_TRUE(logged().contains(QStringLiteral("RemoteDesktop.SelectDevices persist_mode=2 restore_token=token-1 types=1\n")))
        << "the second start offers the first start's token: " << logged().toStdString();
    const QString doctor = run(QStringLiteral(SCRIVO_BINARY), {QStringLiteral("--doctor")}).second;
    EXPECT_TRUE(doctor.contains(QStringLiteral("ok   paste permission: the desktop granted Scrivo the keyboard at its last start; "
                                               "the desktop keeps the answer for later starts")))
        << doctor.toStdString();
    stop(newerPortal);
}

// What `scrivo --doctor` says here: where Scrivo's windows run, and no `ok`
// for a push-to-talk key that no desktop has delivered; the shortcut to set
// up instead is named.
TEST_F(DesktopDictation, DoctorNamesTheToggleShortcutForPushToTalk)
{
    if (IsSkipped())
        return;
    const auto [exitCode, output] = run(QStringLiteral(SCRIVO_BINARY), {QStringLiteral("--doctor")});
    const QStringList lines = output.split(QLatin1Char('\n'));
    SCOPED_TRACE(output.toStdString());
    auto line = [&](const QString &start) {
        for (const QString &l : lines)
            if (l.startsWith(start))
                return l;
        return QString();
    };
    const bool kde = desktop() == QLatin1String("kde");
    EXPECT_FALSE(line(kde ? QStringLiteral("ok   session: Wayland, KDE; Scrivo's windows run natively")
                          : QStringLiteral("ok   session: Wayland, GNOME; Scrivo's windows run on XWayland")).isEmpty());
    EXPECT_TRUE(line(QStringLiteral("ok   push-to-talk")).isEmpty());
    const QString pushToTalk = line(QStringLiteral("warn push-to-talk"));
    EXPECT_TRUE(pushToTalk.contains(QStringLiteral("scrivo --toggle"))) << pushToTalk.toStdString();
}

// The user cancels GNOME's question: Scrivo says so, and the doctor fails
// the paste with what to do, since no paste path is left.
TEST_F(DesktopDictation, RefusedConsentIsToldAndFailsTheDoctor)
{
    if (IsSkipped())
        return;
    if (desktop() != QLatin1String("gnome"))
        GTEST_SKIP() << "KDE's backend grants the keyboard without asking";
    consent.setProcessEnvironment(env);
    consent.setProcessChannelMode(QProcess::ForwardedChannels);
    consent.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SCRIVO_DESKTOP_TESTS_DIR "/answer-consent.py"),
                                                       home.filePath(QStringLiteral("consent.log")), QStringLiteral("--refuse")});
    QProcessEnvironment scrivoEnv = env;
    scrivoEnv.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("scrivo.insertion.debug=true"));
    app.setProcessEnvironment(scrivoEnv);
    app.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&app, &QProcess::readyRead, [this] { appLog += app.readAll(); });
    app.start(QStringLiteral(SCRIVO_BINARY), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return appLog.contains("the user declined"); }, 60000)) << appLog.toStdString();

    const auto [exitCode, output] = run(QStringLiteral(SCRIVO_BINARY), {QStringLiteral("--doctor")});
    SCOPED_TRACE(output.toStdString());
    EXPECT_TRUE(output.contains(QStringLiteral("fail paste permission: you refused Scrivo the keyboard")));
    EXPECT_TRUE(output.contains(QStringLiteral("Allow Typing")));
    EXPECT_EQ(exitCode, 1);
}
