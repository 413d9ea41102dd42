// Scrivo in a Wayland session: the real build/bin/scrivo as a native Wayland
// client of the rig's headless sway, driven by the commands a compositor key
// binding runs (scrivo --start / --stop), pasting into a Wayland-native field
// through the virtual keyboard and putting back a clipboard of several types.
#include "audio/PrivatePulseServer.h"
#include "platform/wayland/WaylandClipboard.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandSession.h"
#include "portal/TestPortal.h"
#include "support/TestData.h"
#include "support/WaylandFieldProcess.h"
#include "app/SpokenMicrophone.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace scrivo;
using scrivo::test::PrivatePulseServer;


namespace {

// Each test gets its own home directory, sound server and text field. The programs it runs, from
// Scrivo itself to swaymsg, grim and wl-paste, are started with the one environment `env`, so they
// share the same sway and, for Scrivo, the same settings. SetUp fills `env` and starts the field;
// the test body then decides when Scrivo starts, so it can put a clipboard or a portal in place
// first.
struct WaylandEndToEnd : ::testing::Test {
    QTemporaryDir home;
    std::unique_ptr<PrivatePulseServer> pulse;
    // A copy of this process's environment, taken when the fixture is constructed. Changes to it
    // reach child processes only; code that runs inside the test itself needs qputenv as well.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess app;
    test::WaylandFieldProcess field;

    void SetUp() override
    {
        const QString display = qEnvironmentVariable("SCRIVO_TEST_WAYLAND_DISPLAY");
        // A skip here ends SetUp and leaves out the test body, but TearDown still runs, with
        // neither process started.
        if (display.isEmpty())
            GTEST_SKIP() << "needs the test rig's headless sway";
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), display);
        env.insert(QStringLiteral("SWAYSOCK"), qEnvironmentVariable("SCRIVO_TEST_SWAYSOCK"));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        // With no DISPLAY, no child can fall back to an X server, so a pass shows the Wayland path
        // at work.
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        pulse = std::make_unique<PrivatePulseServer>(PrivatePulseServer::Mic{16000, 1});
        // Must follow the construction of the server: `env` was copied before that, so it does not
        // have the variable as it stands now.
        env.insert(QStringLiteral("PULSE_SERVER"), qEnvironmentVariable("PULSE_SERVER")); // the private server's
        // These paths must match the XDG directories set above. The values are on disk at the
        // latest when `prefs` is destroyed at the end of SetUp, before a test body starts Scrivo.
        QSettings prefs(home.filePath(QStringLiteral("config/scrivo/preferences.ini")), QSettings::IniFormat);
        prefs.setValue(QStringLiteral("scrivo.hasCompletedOnboarding"), true);
        prefs.setValue(QStringLiteral("scrivo.spaceAfterDictation"), false); // the pasted texts compare exactly
        test::installTinyModel(home.filePath(QStringLiteral("data/Scrivo/Models")), QStringLiteral("openai_whisper-base.en"));

        ASSERT_TRUE(field.start(env));
    }
    void TearDown() override
    {
        for (QProcess *p : {&app, &field.process}) {
            // Covers a skipped test, a Scrivo that was never started and a process that has
            // already left.
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }
    // A failed ASSERT in here only returns from this helper, so callers must check
    // HasFatalFailure() before they go on.
    void startScrivoAndFocusTheField()
    {
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(SCRIVO_BINARY), {});
        ASSERT_TRUE(app.waitForStarted(5000));
        // Each try runs the binary again with --state. The comparison is exact and includes what
        // that run wrote to stderr, so one extra line there would keep this waiting until it times
        // out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return scrivo(QStringLiteral("--state")).second == QStringLiteral("idle"); }, 15000));
        // Without a tray Scrivo opens its settings (with a note on how to come
        // back); once they are up, the user goes back to the field.
        ASSERT_TRUE(QTest::qWaitFor([&] { return windowTitles().contains(QStringLiteral("Scrivo Settings")); }, 15000))
            << windowTitles().join(QLatin1Char('|')).toStdString();
        // The title can be in sway's tree before the new window has settled; the focus command has
        // to come after that, or the settings could end up with the keyboard.
        QTest::qWait(500);
        ASSERT_EQ(swaymsg(QStringLiteral("[app_id=scrivo-test-field] focus")), 0);
    }
    // The titles of the windows sway shows.
    QStringList windowTitles()
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("swaymsg"), {QStringLiteral("-s"), env.value(QStringLiteral("SWAYSOCK")), QStringLiteral("-t"),
                                            QStringLiteral("get_tree"), QStringLiteral("--raw")});
        p.waitForFinished(5000);
        QStringList titles;
        // A std::function, because the lambda has to call itself by name. If swaymsg fails, the
        // JSON is empty, the walk finds nothing and the caller's wait simply tries again.
        std::function<void(const QJsonObject &)> walk = [&](const QJsonObject &node) {
            // Outputs, workspaces and plain containers carry no app_id, so only real Wayland
            // windows are listed. Floating windows hang under a key of their own, hence the two
            // keys below.
            if (node.contains(QStringLiteral("app_id")) && !node.value(QStringLiteral("app_id")).isNull())
                titles << node.value(QStringLiteral("name")).toString();
            for (const char *key : {"nodes", "floating_nodes"})
                for (const QJsonValue &child : node.value(QLatin1String(key)).toArray())
                    walk(child.toObject());
        };
        walk(QJsonDocument::fromJson(p.readAllStandardOutput()).object());
        return titles;
    }
    int swaymsg(const QString &command)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("swaymsg"), {QStringLiteral("-s"), env.value(QStringLiteral("SWAYSOCK")), command});
        p.waitForFinished(5000);
        return p.exitCode();
    }
    // Runs the binary as a key binding would and gives its exit code with stdout, then stderr,
    // trimmed: "idle" and a newline come back as "idle".
    std::pair<int, QString> scrivo(const QString &verb)
    {
        QProcess cli;
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(SCRIVO_BINARY), {verb});
        cli.waitForFinished(10000);
        return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError()).trimmed()};
    }
    // Without --no-newline a text type would come back one byte longer than what was copied. The
    // wait blocks this thread without running its event loop.
    QByteArray wlPaste(const QString &type)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline"), QStringLiteral("--type"), type});
        p.waitForFinished(5000);
        return p.readAllStandardOutput();
    }
    // The bottom centre of the headless output, where the HUD sits, as sway shows it.
    QImage hudArea()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("shot.png"));
        QProcess grim;
        grim.setProcessEnvironment(env);
        // The strip spans x 468 to 468 + 344 = 812, so its middle is x = 640, the centre of an
        // output 1280 wide. The numbers hold only for that output size and HUD position.
        grim.start(QStringLiteral("grim"), {QStringLiteral("-g"), QStringLiteral("468,698 344x54"), file});
        grim.waitForFinished(5000);
        // Loaded in full before `dir` deletes the file; a null image if grim wrote none.
        return QImage(file);
    }
    void play(const char *sentence) { test::speakInto(*pulse, sentence); }
};

} // namespace

TEST_F(WaylandEndToEnd, CompositorBindingCommandsDictateIntoAWaylandField)
{
    // Another program's clipboard, of several types, held through data control.
    qputenv("WAYLAND_DISPLAY", env.value(QStringLiteral("WAYLAND_DISPLAY")).toUtf8());
    // open() is given no display, so the variable has to be set in this process first.
    auto connection = WaylandConnection::open();
    ASSERT_TRUE(connection);
    WaylandClipboard other(connection);
    ASSERT_TRUE(other.isAvailable()) << "sway offers data control";
    // The length is explicit because of the nul: 8 signature bytes and 21 of text precede it, so
    // without a length the array would end after 29 bytes and the nul would go untested.
    const QByteArray png("\x89PNG\r\n\x1a\n-not-really-an-image-\0-with-a-nul", 40);
    PasteboardItemSnapshot before;
    before.types = {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("image/png"), QStringLiteral("text/html")};
    before.dataByType = {{before.types[0], "clipboard before"}, {before.types[1], png}, {before.types[2], "<b>clipboard</b> before"}};
    other.writeItems({before});
    // Shows that the clipboard is really served before Scrivo starts, so a later mismatch is not a
    // failed setup.
    ASSERT_EQ(wlPaste(QStringLiteral("image/png")), png);

    startScrivoAndFocusTheField();
    if (HasFatalFailure())
        return;

    qputenv("SWAYSOCK", env.value(QStringLiteral("SWAYSOCK")).toUtf8());
    EXPECT_EQ(WaylandSession::focusedApplicationId(), QStringLiteral("scrivo-test-field"));
    const QImage idle = hudArea();
    // Two null images compare equal, so without this the last check could pass with nothing seen.
    ASSERT_FALSE(idle.isNull()) << "grim could not read the output";
    EXPECT_EQ(scrivo(QStringLiteral("--start")).first, 0);
    QTest::qWait(300);
    const QImage recording = hudArea();
    EXPECT_NE(recording, idle) << "the HUD is drawn on the overlay layer while recording";
    EXPECT_EQ(WaylandSession::focusedApplicationId(), QStringLiteral("scrivo-test-field")) << "and takes no focus";
    if (const QString folder = qEnvironmentVariable("SCRIVO_SCREENSHOTS"); !folder.isEmpty())
        recording.save(folder + QStringLiteral("/wayland-hud.png"));
    play("Hello world.");
    EXPECT_EQ(scrivo(QStringLiteral("--stop")).first, 0);
    EXPECT_EQ(WaylandSession::focusedApplicationId(), QStringLiteral("scrivo-test-field")) << "still focused after the stop";
    // "ready" is the field's own first word, not dictated text, so it does not count as an
    // arrival.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field.lines.isEmpty() && field.lines.last() != QStringLiteral("ready"); }, 40000))
        << "nothing arrived in the field; focused: " << WaylandSession::focusedApplicationId().toStdString() << "; "
        << windowTitles().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(test::joinedWords(field.lines.last()), test::joinedWords("Hello world"));

    (void)QTest::qWaitFor([&] { return wlPaste(QStringLiteral("image/png")) == png; }, 5000);
    // The result of the wait above is dropped on purpose: if the image is not back in time, these
    // checks fail and show what is there instead.
    EXPECT_EQ(wlPaste(QStringLiteral("text/plain;charset=utf-8")), QByteArray("clipboard before"));
    EXPECT_EQ(wlPaste(QStringLiteral("image/png")), png) << "every type comes back, byte for byte";
    EXPECT_EQ(wlPaste(QStringLiteral("text/html")), QByteArray("<b>clipboard</b> before"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hudArea() == idle; }, 3000)) << "the HUD is gone once idle";
}

// Where the desktop offers global shortcuts through its portal, push-to-talk
// comes from the portal's press and release of the key the user bound.
TEST_F(WaylandEndToEnd, PortalShortcutPressAndReleaseDictate)
{
    // Set up before Scrivo starts, so the portal is already there when Scrivo looks for global
    // shortcuts.
    test::TestPortal portal;
    ASSERT_TRUE(portal.isReady()) << portal.log().toStdString();
    startScrivoAndFocusTheField();
    if (HasFatalFailure())
        return;
    // A press sent before the shortcut is bound would reach nobody.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.log().contains(QStringLiteral("BindShortcuts push-to-talk")); }, 60000))
        << portal.log().toStdString();
    portal.press(QStringLiteral("push-to-talk"));
    // Speech starts only once Scrivo records, or the first words could be missed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scrivo(QStringLiteral("--state")).second == QStringLiteral("recording"); }, 60000));
    play("Thank you very much.");
    // play() returns after the sentence and its trailing silence, so the release cuts off no word.
    portal.release(QStringLiteral("push-to-talk"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field.lines.isEmpty() && field.lines.last() != QStringLiteral("ready"); }, 40000))
        << "nothing arrived in the field";
    EXPECT_EQ(test::joinedWords(field.lines.last()), test::joinedWords("Thank you very much"));
}
