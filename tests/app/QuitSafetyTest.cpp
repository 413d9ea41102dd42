// Nothing lost at the edges: the real build/bin/scrivo is stopped (SIGTERM) or
// killed (SIGKILL) at each stage of a dictation, quits after one, and meets a
// clipboard it could not give back. The user's clipboard (text, HTML, image)
// must come through, and every finished transcript must reach the history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/SpokenMicrophone.h"
#include "audio/PrivatePulseServer.h"
#include "cleanup/PostProcessingSettings.h"
#include "history/HistoryStore.h"
#include "platform/XTestKeys.h"
#include "platform/x11/X11InputInjection.h"
#include "support/HttpTestServer.h"
#include "support/ScrivoListening.h"
#include "support/TestData.h"
#include "support/WaylandFieldProcess.h"

#include <csignal>
#include <cstdio>

#include <X11/Xlib.h>

using namespace scrivo;
using scrivo::test::HttpTestServer;
using scrivo::test::PrivatePulseServer;
using scrivo::test::spinUntil;

// Stands in for the desktop's notification service and keeps what it is shown.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList bodies;
public Q_SLOTS:
    uint Notify(const QString &, uint, const QString &, const QString &, const QString &body, const QStringList &,
                const QVariantMap &, int)
    {
        bodies << body;
        return uint(bodies.size());
    }
};

namespace {

const QByteArray userHtml = "<p>the <b>user's</b> clipboard</p>";
const QString userText = QStringLiteral("the user's clipboard");

QByteArray pngBytes()
{
    static const QByteArray png = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}

// A text field that takes the keyboard but never reads the clipboard (it is
// read-only), so Scrivo holds its dictation there for its longest wait.
class DeafTarget : public QLineEdit {
public:
    DeafTarget() { setReadOnly(true); }
};

enum class Stage { recording, transcribing, cleanupWait, pasteBeforeRestore };
const char *name(Stage s)
{
    switch (s) {
    case Stage::recording: return "recording";
    case Stage::transcribing: return "transcribing";
    case Stage::cleanupWait: return "cleanup wait";
    case Stage::pasteBeforeRestore: return "paste before restore";
    }
    return "";
}

struct QuitSafety : ::testing::Test {
    QTemporaryDir home;
    std::unique_ptr<PrivatePulseServer> pulse;
    QProcess app;
    QLineEdit field;
    DeafTarget deaf;
    QString output;
    scrivo::test::XTestKeys keys;
    static constexpr unsigned rightAlt = 108; // the push-to-talk key

    QString dataHome() const { return home.filePath(QStringLiteral("data")); }
    QString configHome() const { return home.filePath(QStringLiteral("config")); }
    QString runtimeDir() const { return home.filePath(QStringLiteral("run")); }

    void SetUp() override
    {
        pulse = std::make_unique<PrivatePulseServer>(PrivatePulseServer::Mic{16000, 1});
        QSettings prefs(configHome() + QStringLiteral("/scrivo/preferences.ini"), QSettings::IniFormat);
        prefs.setValue(QStringLiteral("scrivo.hasCompletedOnboarding"), true);
        prefs.setValue(QStringLiteral("scrivo.spaceAfterDictation"), false); // the pasted texts compare exactly
        test::installTinyModel(dataHome() + QStringLiteral("/Scrivo/Models"), QStringLiteral("openai_whisper-base.en"));
        QDir().mkpath(runtimeDir());
        QFile::setPermissions(runtimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        field.resize(500, 40);
        deaf.resize(300, 100);
    }
    void TearDown() override { stop(SIGTERM); }

    void focus(QWidget &target)
    {
        target.show();
        target.activateWindow();
        target.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&target, 60000));
    }
    // Holds the push-to-talk key while "Hello world." plays into the microphone.
    void sayHelloWorld(bool thenRelease = true)
    {
        keys.press(rightAlt);
        test::speakInto(*pulse, "Hello world.");
        if (thenRelease)
            keys.release(rightAlt);
    }
    void startApp()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("scrivo.*.debug=true"));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        output.clear();
        app.start(QStringLiteral(SCRIVO_BINARY), {});
        ASSERT_TRUE(app.waitForStarted(5000));
        ASSERT_TRUE(test::waitUntilScrivoListens(app)) << readOutput().toStdString();
        readOutput();
    }
    const QString &readOutput()
    {
        output += QString::fromUtf8(app.readAll());
        return output;
    }
    // Stops Scrivo with `sig`; how long it took to leave.
    qint64 stop(int sig)
    {
        if (app.state() == QProcess::NotRunning)
            return 0;
        QElapsedTimer took;
        took.start();
        ::kill(pid_t(app.processId()), sig);
        spinUntil([&] { return app.state() == QProcess::NotRunning || (readOutput(), false); }, 10000);
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(2000);
        }
        readOutput();
        return took.elapsed();
    }
    // The user's clipboard, served by this test process: text, HTML and an image.
    void ownUserClipboard()
    {
        auto *mime = new QMimeData;
        mime->setText(userText);
        mime->setHtml(QString::fromUtf8(userHtml));
        mime->setData(QStringLiteral("image/png"), pngBytes());
        QGuiApplication::clipboard()->setMimeData(mime);
    }
    // What the clipboard holds now, as any program would read it.
    struct Seen {
        QString text;
        QByteArray html, png;
    };
    // Read by another program (xclip), so nothing this process believes
    // about its own clipboard can stand in for what is really there.
    QByteArray readClipboard(const char *type)
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                                              QStringLiteral("-t"), QString::fromLatin1(type)});
        spinUntil([&] { return xclip.state() == QProcess::NotRunning; }, 60000); // this process may be the owner
        if (xclip.state() != QProcess::NotRunning) {
            xclip.kill();
            xclip.waitForFinished(1000);
        }
        return xclip.readAllStandardOutput();
    }
    Seen clipboardNow()
    {
        Seen seen;
        seen.text = QString::fromUtf8(readClipboard("UTF8_STRING"));
        seen.html = readClipboard("text/html");
        seen.png = readClipboard("image/png");
        return seen;
    }
    // The X window that owns the clipboard now.
    static unsigned long clipboardOwner()
    {
        Display *dpy = XOpenDisplay(nullptr);
        const unsigned long owner = XGetSelectionOwner(dpy, XInternAtom(dpy, "CLIPBOARD", False));
        XCloseDisplay(dpy);
        return owner;
    }
    // `exactHtml`: the HTML too byte for byte, where no other program wrote it meanwhile.
    void expectUserClipboard(const std::string &when, bool exactHtml = false)
    {
        Seen seen;
        spinUntil([&] { return (seen = clipboardNow()).text == userText; }, 60000);
        EXPECT_EQ(seen.text, userText) << when;
        if (exactHtml) {
            EXPECT_EQ(seen.html, userHtml) << when;
        } else {
            EXPECT_TRUE(seen.html.contains("<b>user's</b>")) << when;
        }
        EXPECT_EQ(seen.png, pngBytes()) << when;
    }
    QList<TranscriptEntry> history()
    {
        if (!QFile::exists(dataHome() + QStringLiteral("/Scrivo/history.sqlite3")))
            return {};
        HistoryStore store(dataHome() + QStringLiteral("/Scrivo/history.sqlite3"));
        return store.all();
    }
    void enableCleanupThrough(const QString &url)
    {
        PostProcessingSettings settings;
        settings.isEnabled = url.isEmpty() ? false : true;
        settings.ollamaBaseURL = url;
        QSettings ini(configHome() + QStringLiteral("/scrivo/preferences.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("scrivo.postProcessingSettings"), settings.encoded());
    }
};

} // namespace

// The kill table: SIGTERM and kill -9 at each stage. After a SIGTERM Scrivo
// leaves within its bound having put everything right itself; after a kill -9
// the next start does. Either way the clipboard is the user's, and every
// transcript that existed is in the history.
TEST_F(QuitSafety, StopOrKillAtEveryStageKeepsTheClipboardAndEveryTranscript)
{
    NotificationService notifications;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    HttpTestServer ollama;
    ollama.handler = [](const auto &) { HttpTestServer::Response r; r.hang = true; return r; };

    for (const Stage stage : {Stage::recording, Stage::transcribing, Stage::cleanupWait, Stage::pasteBeforeRestore}) {
        for (const int sig : {SIGTERM, SIGKILL}) {
            const std::string when = std::string(name(stage)) + (sig == SIGKILL ? ", kill -9" : ", SIGTERM");
            SCOPED_TRACE(when);
            const int rowsBefore = int(history().size());
            notifications.bodies.clear();
            enableCleanupThrough(stage == Stage::cleanupWait ? ollama.baseUrl() : QString());
            ownUserClipboard();
            const unsigned long usersOwner = clipboardOwner();
            startApp();
            focus(stage == Stage::pasteBeforeRestore ? static_cast<QWidget &>(deaf) : field);
            field.clear();
            const qsizetype requestsBefore = ollama.requests.size();

            sayHelloWorld(stage != Stage::recording);
            bool reached = true;
            if (stage == Stage::transcribing)
                reached = spinUntil([&] { return readOutput().contains(QStringLiteral("stage: capture stopped")); }, 60000);
            else if (stage == Stage::cleanupWait)
                reached = spinUntil([&] { return ollama.requests.size() > requestsBefore; }, 30000);
            else if (stage == Stage::pasteBeforeRestore)
                reached = spinUntil([&] { return clipboardOwner() != usersOwner; }, 30000);
            ASSERT_TRUE(reached) << readOutput().toStdString();
            const qint64 took = stop(sig);
            if (stage == Stage::recording)
                keys.release(rightAlt);
            const bool hadTranscript = output.contains(QStringLiteral("stage: transcribed"));
            const QString beforeRestart = output;

            if (sig == SIGTERM) {
                EXPECT_LT(took, 12000) << "the quit is bounded";
                EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
            } else {
                startApp(); // the next start puts right what the kill left
                spinUntil([&] { return int(history().size()) > rowsBefore || !hadTranscript; }, 60000);
            }
            expectUserClipboard(when);
            const auto rows = history();
            // A machine too busy to transcribe within the quit's bound gives
            // the dictation up; the user is told, nothing is half-saved.
            const bool givenUp = sig == SIGTERM && beforeRestart.contains(QStringLiteral("it is given up"));
            if (givenUp) {
                EXPECT_EQ(rows.size(), rowsBefore);
                ASSERT_EQ(notifications.bodies.size(), 1);
                EXPECT_TRUE(notifications.bodies[0].contains(QStringLiteral("words were lost")));
                RecordProperty("given_up_" + std::to_string(int(stage)), 1);
            } else if (stage == Stage::recording && sig == SIGKILL) {
                // What was transcribed while the key was held is journaled and
                // recovered at the next start; nothing else appears.
                ASSERT_LE(rows.size(), rowsBefore + 1);
                if (rows.size() == rowsBefore + 1)
                    EXPECT_EQ(test::joinedWords("Hello world").rfind(test::joinedWords(rows[0].rawText), 0), 0u)
                        << rows[0].rawText.toStdString();
            } else if (hadTranscript || sig == SIGTERM) {
                ASSERT_EQ(rows.size(), rowsBefore + 1) << beforeRestart.toStdString() << "\n--- after ---\n"
                                                       << readOutput().toStdString();
                EXPECT_EQ(test::joinedWords(rows[0].rawText), test::joinedWords("Hello world"));
            }
            if (sig == SIGTERM && stage != Stage::pasteBeforeRestore && !givenUp) {
                // Quit before the paste: kept, not pasted, and the user is told where it is.
                EXPECT_TRUE(field.text().isEmpty());
                ASSERT_EQ(notifications.bodies.size(), 1);
                EXPECT_TRUE(notifications.bodies[0].contains(QStringLiteral("is in the history")));
            }
            stop(SIGTERM);
            EXPECT_TRUE(QDir(runtimeDir()).entryList({QStringLiteral("*.journal")}, QDir::Files).isEmpty())
                << "journals are removed once done";
        }
    }
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
}

// After a dictation Scrivo owns the restored clipboard; quitting it (here by
// SIGTERM, as a logout does) leaves the clipboard as the user had it.
TEST_F(QuitSafety, QuittingAfterADictationLeavesTheUsersClipboard)
{
    ownUserClipboard();
    const unsigned long usersOwner = clipboardOwner();
    startApp();
    focus(field);
    sayHelloWorld();
    spinUntil([&] { return !field.text().isEmpty(); }, 40000);
    EXPECT_EQ(test::joinedWords(field.text()), test::joinedWords("Hello world"));
    spinUntil([&] { return readOutput().contains(QStringLiteral("stage: finished")); }, 60000);
    EXPECT_NE(clipboardOwner(), usersOwner) << "Scrivo holds the restored clipboard";
    stop(SIGTERM);
    expectUserClipboard("after the quit");
}

// A target that does not answer at the release (a busy browser, an IDE
// indexing) is an X client stopped with SIGSTOP, here for some seconds. It
// must get the dictation, however long it takes, never the clipboard from
// before; and the user's clipboard is back byte for byte once it has read.
TEST_F(QuitSafety, AFrozenTargetGetsTheDictationNeverTheEarlierClipboard)
{
    test::WaylandFieldProcess target; // the test field, here as an X client
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ASSERT_TRUE(target.start(env));
    ownUserClipboard();
    startApp();
    ASSERT_TRUE(spinUntil([&] { return X11InputInjection::activeApplicationId() == QStringLiteral("wayland_text_field"); }, 60000));

    keys.press(rightAlt);
    test::speakInto(*pulse, "Hello world.");
    ::kill(pid_t(target.process.processId()), SIGSTOP);
    keys.release(rightAlt);
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    // Frozen well past the moment Scrivo used to put the old clipboard back:
    // until Scrivo has found it still there, unread, four times (a second apart).
    const QString stillOpen = QStringLiteral("The target is still open and has not read the text");
    const bool waiting = spinUntil([&] { return readOutput().count(stillOpen) >= 4; }, 60000);
    EXPECT_TRUE(waiting) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("has not read the text yet")));
    EXPECT_TRUE(readClipboard("TARGETS").contains("x-kde-passwordManagerHint")) << "the dictation is still on the clipboard";
    const qint64 frozenFor = sinceRelease.elapsed();
    ::kill(pid_t(target.process.processId()), SIGCONT);

    ASSERT_TRUE(spinUntil([&] { return !target.lines.isEmpty() && target.lines.last() != QStringLiteral("ready"); }, 60000));
    EXPECT_EQ(test::joinedWords(target.lines.last()), test::joinedWords("Hello world")) << "the dictation, not the old clipboard";
    for (const QString &line : target.lines)
        EXPECT_FALSE(line.contains(userText)) << "never the clipboard from before";
    expectUserClipboard("after the target read", /*exactHtml=*/true);
    const qint64 restoredAfter = sinceRelease.elapsed();
    RecordProperty("frozen_ms", int(frozenFor));
    RecordProperty("restored_after_release_ms", int(restoredAfter));
    std::printf("target frozen %lld ms after the release; the user's clipboard back %lld ms after the release\n",
                (long long)frozenFor, (long long)restoredAfter);
    target.process.kill();
    target.process.waitForFinished(2000);
}

// Once a dictation is done the user's clipboard lives in a keeper process,
// so a kill -9 of Scrivo takes nothing of it along.
TEST_F(QuitSafety, AKillAfterADictationLeavesTheUsersClipboard)
{
    ownUserClipboard();
    startApp();
    focus(field);
    field.clear();
    sayHelloWorld();
    ASSERT_TRUE(spinUntil([&] { return readOutput().contains(QStringLiteral("the clipboard keeper serves the clipboard")); }, 40000))
        << output.toStdString();
    EXPECT_EQ(test::joinedWords(field.text()), test::joinedWords("Hello world"));
    stop(SIGKILL);
    expectUserClipboard("after kill -9", /*exactHtml=*/true);
}

// A script that floods Scrivo with "paste the last dictation again" (a
// thousand calls at once over the session bus) gets one paste per paste
// that can run, not a queue of them: Scrivo keeps answering, the field gets
// the text again, and the user's clipboard is back afterwards.
TEST_F(QuitSafety, AFloodOfPasteAgainCallsNeitherStallsScrivoNorLosesTheClipboard)
{
    ownUserClipboard();
    startApp();
    focus(field);
    field.clear();
    sayHelloWorld();
    ASSERT_TRUE(spinUntil([&] { return readOutput().contains(QStringLiteral("stage: finished")); }, 60000)) << output.toStdString();
    const QString once = field.text();
    ASSERT_EQ(test::joinedWords(once), test::joinedWords("Hello world"));
    expectUserClipboard("after the dictation");

    QDBusConnection bus = QDBusConnection::sessionBus();
    for (int i = 0; i < 1000; ++i)
        bus.send(QDBusMessage::createMethodCall(QStringLiteral("app.scrivo.Scrivo"), QStringLiteral("/app/scrivo/Scrivo"),
                                                QStringLiteral("app.scrivo.Scrivo1"), QStringLiteral("PasteLastDictation")));
    QElapsedTimer answered;
    answered.start();
    ASSERT_TRUE(test::waitUntilScrivoListens(app, 60000)) << "Scrivo answers during the flood";
    ASSERT_EQ(app.state(), QProcess::Running) << readOutput().toStdString();
    RecordProperty("answered_during_flood_ms", int(answered.elapsed()));

    ASSERT_TRUE(spinUntil([&] { return field.text().size() > once.size(); }, 60000)) << "pasted again";
    // Settled: each paste again that ran has given the clipboard back.
    expectUserClipboard("after the flood", /*exactHtml=*/true);
    const qsizetype copies = field.text().count(once);
    EXPECT_GE(copies, 2);
    EXPECT_LT(copies, 100) << "calls that came while a paste ran are not queued";
    RecordProperty("pastes_for_1000_calls", int(copies - 1));
}

// A clipboard over the size cap cannot be copied, so it is not replaced:
// nothing is pasted, the text goes to the history, and the user is told.
TEST_F(QuitSafety, AClipboardTooLargeToCopySurvivesADictationByteForByte)
{
    // 80 MB of text, owned by this process (Qt serves each reader its own
    // transfer, so the check below does not wait on Scrivo's abandoned one).
    const QByteArray line = "0123456789abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ the quick brown fox\n";
    QByteArray big;
    big.reserve(80 * 1024 * 1024 + line.size());
    while (big.size() < 80 * 1024 * 1024)
        big += line;
    const QByteArray expected = QCryptographicHash::hash(big, QCryptographicHash::Sha256);
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain;charset=utf-8"), big);
    QGuiApplication::clipboard()->setMimeData(mime);
    const unsigned long usersOwner = clipboardOwner();

    startApp();
    focus(field);
    sayHelloWorld();
    spinUntil([&] { return readOutput().contains(QStringLiteral("stage: finished")); }, 40000);
    EXPECT_TRUE(readOutput().contains(QStringLiteral("Not pasted: your clipboard holds something Scrivo could not copy whole")))
        << output.toStdString();
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(clipboardOwner(), usersOwner) << "never replaced";
    const auto rows = history();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(test::joinedWords(rows[0].rawText), test::joinedWords("Hello world"));

    const QByteArray now = readClipboard("text/plain;charset=utf-8");
    EXPECT_EQ(now.size(), big.size());
    EXPECT_EQ(QCryptographicHash::hash(now, QCryptographicHash::Sha256), expected) << "byte for byte";
}

// Started where no display answers: one clear line and exit status 1, not
// Qt's abort.
TEST(NoDisplay, OneClearLineAndExitStatus1)
{
    for (const auto &[display, wayland] : {std::pair<QString, QString>{}, {QStringLiteral(":97"), QStringLiteral("nowhere-0")}}) {
        QProcess scrivo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        if (!wayland.isEmpty())
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);
        scrivo.setProcessEnvironment(env);
        scrivo.start(QStringLiteral(SCRIVO_BINARY), {});
        ASSERT_TRUE(scrivo.waitForFinished(10000));
        EXPECT_EQ(scrivo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(scrivo.exitCode(), 1);
        const QString said = QString::fromUtf8(scrivo.readAllStandardError()).trimmed();
        EXPECT_TRUE(said.startsWith(QStringLiteral("Scrivo needs a graphical desktop session, and no display answers here")))
            << said.toStdString();
        EXPECT_EQ(said.count(QLatin1Char('\n')), 0) << said.toStdString();
    }
}

#include "QuitSafetyTest.moc"
