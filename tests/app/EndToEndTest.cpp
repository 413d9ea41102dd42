// Scrivo as a user meets it: the real build/bin/scrivo under the test rig's X
// server, a private PulseAudio with a virtual microphone, the converted tiny
// model in the models folder, and a text field of this test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QThread>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "audio/PrivatePulseServer.h"
#include "cleanup/PostProcessingSettings.h"
#include "history/HistoryStore.h"
#include "speech/ModelFiles.h"
#include "support/HttpTestServer.h"
#include "support/ScrivoListening.h"
#include "support/TestData.h"
#include "app/SpokenMicrophone.h"
#include "support/TestMediaPlayer.h"

#include <optional>
#include <thread>

#include <csignal>

#include "platform/XTestKeys.h"

#include <X11/Xutil.h>

using namespace scrivo;
using scrivo::test::HttpTestServer;
using scrivo::test::PrivatePulseServer;
using scrivo::test::spinUntil;

namespace {

std::vector<std::int16_t> toInt16(const std::vector<float> &samples)
{
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = std::int16_t(samples[i] * 32767);
    return out;
}

struct EndToEnd : ::testing::Test {
    QTemporaryDir home;
    std::unique_ptr<PrivatePulseServer> pulse;
    QProcess app;
    QLineEdit field;
    bool captureDebugLog = false;
    bool captureOutput = false;
    QProcessEnvironment extraEnv;

    QString dataHome() const { return home.filePath(QStringLiteral("data")); }
    QString configHome() const { return home.filePath(QStringLiteral("config")); }

    void SetUp() override
    {
        pulse = std::make_unique<PrivatePulseServer>(PrivatePulseServer::Mic{16000, 1});
        // A returning user: the wizard has been finished (the first run has a test of its own).
        // This test's field cannot be read through the accessibility bus, so
        // no space after each dictation: the texts compare exactly (the space
        // has a test of its own).
        QSettings prefs(configHome() + QStringLiteral("/scrivo/preferences.ini"), QSettings::IniFormat);
        prefs.setValue(QStringLiteral("scrivo.hasCompletedOnboarding"), true);
        prefs.setValue(QStringLiteral("scrivo.spaceAfterDictation"), false);
        test::installTinyModel(dataHome() + QStringLiteral("/Scrivo/Models"), QStringLiteral("openai_whisper-base.en"));
        field.resize(500, 40);
        field.show();
        field.activateWindow();
        field.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field, 60000));
    }
    void TearDown() override { stopApp(); }

    void startApp()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        QDir().mkpath(home.filePath(QStringLiteral("run")));
        QFile::setPermissions(home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        if (captureDebugLog)
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("scrivo.*.debug=true"));
        env.insert(extraEnv);
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(captureDebugLog || captureOutput ? QProcess::MergedChannels : QProcess::ForwardedChannels);
        app.start(QStringLiteral(SCRIVO_BINARY), {});
        ASSERT_TRUE(app.waitForStarted(5000));
        ASSERT_TRUE(test::waitUntilScrivoListens(app));
        field.activateWindow();
        field.setFocus();
    }
    void stopApp()
    {
        if (app.state() == QProcess::NotRunning)
            return;
        app.terminate();
        if (!app.waitForFinished(5000))
            app.kill();
        app.waitForFinished(2000);
    }
    void ownClipboard(const QByteArray &text)
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("t")));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        QProcess::execute(QStringLiteral("sh"), {"-c", QStringLiteral("xclip -selection clipboard -i '%1' >/dev/null 2>&1 &").arg(f.fileName())});
        spinUntil([&] { return QGuiApplication::clipboard()->text().toUtf8() == text; }, 60000);
    }
    // Holds Right Alt while the sentence plays into the microphone.
    void dictate(const char *sentence, const char *voice = "en", int wordsPerMinute = 0)
    {
        scrivo::test::XTestKeys keys;
        keys.press(108);
        play(sentence, voice, wordsPerMinute); // the key stays down while the sentence and a second of silence play
        keys.release(108);
    }
    void play(const char *sentence, const char *voice = "en", int wordsPerMinute = 0)
    {
        field.clear();
        test::speakInto(*pulse, sentence, voice, wordsPerMinute);
    }
    void writeVocabulary(const QByteArray &text)
    {
        QDir().mkpath(configHome() + QStringLiteral("/scrivo"));
        QFile file(configHome() + QStringLiteral("/scrivo/vocabulary.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Runs `scrivo <verb>` as a compositor binding or a script would.
    std::pair<int, QString> control(const QString &verb)
    {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(extraEnv);
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(SCRIVO_BINARY), {verb});
        cli.waitForFinished(10000);
        return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError()).trimmed()};
    }
    QString waitForText(int ms)
    {
        spinUntil([&] { return !field.text().isEmpty(); }, ms);
        QTest::qWait(600); // let the clipboard come back
        return field.text();
    }
    QList<TranscriptEntry> history()
    {
        HistoryStore store(dataHome() + QStringLiteral("/Scrivo/history.sqlite3"));
        return store.all();
    }
    void writeCleanupSettings(const QString &ollamaUrl)
    {
        PostProcessingSettings settings;
        settings.isEnabled = true;
        settings.ollamaBaseURL = ollamaUrl;
        QSettings ini(configHome() + QStringLiteral("/scrivo/preferences.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("scrivo.postProcessingSettings"), settings.encoded());
    }
};

} // namespace

TEST_F(EndToEnd, DictationArrivesCleanedOrRawAndIsRecorded)
{
    ownClipboard("clipboard before");
    startApp();
    dictate("Hello world.");
    EXPECT_EQ(test::joinedWords(waitForText(40000)), test::joinedWords("Hello world"));
    // Put back, then handed to the keeper: a read at the hand-over may find it between owners.
    EXPECT_TRUE(spinUntil([] { return QGuiApplication::clipboard()->text() == QStringLiteral("clipboard before"); }, 60000));
    spinUntil([&] { return history().size() == 1; }, 60000); // the entry is saved after the paste
    auto entries = history();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(test::joinedWords(entries[0].rawText), test::joinedWords("Hello world"));
    stopApp();

    // With cleanup through a local server that speaks Ollama's protocol.
    HttpTestServer ollama;
    // Its reply carries an escape sequence, a bell and a right-to-left override,
    // none of which may reach the field.
    ollama.handler = [](const auto &) {
        return HttpTestServer::Response{200, R"({"message":{"content":"Thank you\u001b[31m so much.\u0007\u202e"}})"};
    };
    writeCleanupSettings(ollama.baseUrl());
    startApp();
    dictate("Thank you very much.");
    EXPECT_EQ(waitForText(40000), QStringLiteral("Thank you[31m so much."));
    spinUntil([&] { return history().size() == 2; }, 60000);
    entries = history();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].cleanedText, QStringLiteral("Thank you[31m so much.")) << "saved as pasted";
    EXPECT_EQ(test::joinedWords(entries[0].rawText), test::joinedWords("Thank you very much"));

    // A stalled server: the raw text arrives after the 8 s limit.
    ollama.handler = [](const auto &) { HttpTestServer::Response r; r.hang = true; return r; };
    QElapsedTimer timer;
    timer.start();
    dictate("Please call me tomorrow morning.");
    const QString text = waitForText(30000);
    EXPECT_EQ(test::joinedWords(text), test::joinedWords("Please call me tomorrow morning"));
    EXPECT_GE(timer.elapsed(), 8000);
    spinUntil([&] { return history().size() == 3; }, 60000); // the entry is saved after the paste
    entries = history();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_FALSE(entries[0].cleanedText);
    EXPECT_EQ(test::joinedWords(entries[0].rawText), test::joinedWords("Please call me tomorrow morning"));
}

// The user's words: spoken by espeak (en-us, 150 words a minute) the names
// arrive spelled as in the vocabulary file, with its replacement applied; then
// `scrivo --paste-last` puts the same text into another field, and the
// clipboard is restored both times.
TEST_F(EndToEnd, VocabularySpellsTheNamesAndPasteLastRepeatsItElsewhere)
{
    writeVocabulary("# team words\nKubernetes\nGrafana\nPrometheus\nfor monitoring => for observability\n");
    ownClipboard("clipboard before");
    startApp();
    dictate("The new Kubernetes cluster uses Grafana and Prometheus for monitoring.", "en-us", 150);
    const QString text = waitForText(60000);
    // The test model is tiny: its punctuation may differ, never the words or the names' spelling.
    EXPECT_EQ(test::joinedWords(text), test::joinedWords("The new Kubernetes cluster uses Grafana and Prometheus for observability."));
    for (const char *name : {"Kubernetes", "Grafana", "Prometheus"})
        EXPECT_TRUE(text.contains(QLatin1String(name))) << text.toStdString();
    // Put back, then handed to the keeper: a read at the hand-over may find it between owners.
    auto clipboardBefore = [] { return QGuiApplication::clipboard()->text() == QStringLiteral("clipboard before"); };
    EXPECT_TRUE(spinUntil(clipboardBefore, 60000));

    QLineEdit other;
    other.resize(500, 40);
    other.show();
    other.activateWindow();
    other.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 60000));
    EXPECT_EQ(control(QStringLiteral("--paste-last")).first, 0);
    spinUntil([&] { return !other.text().isEmpty(); }, 60000);
    QTest::qWait(600); // let the clipboard come back
    EXPECT_EQ(other.text(), text);
    EXPECT_TRUE(spinUntil(clipboardBefore, 60000));
    EXPECT_EQ(history().size(), 1) << "pasting again is no new dictation";
}

// An application whose settings say "after": "enter" gets Enter after each
// paste, and no other application does; two dictations into one field are
// one space apart (this field cannot be read, so the space after each
// dictation does it).
TEST_F(EndToEnd, AnApplicationsEnterAfterThePasteAndOneSpaceBetweenDictations)
{
    {
        QSettings prefs(configHome() + QStringLiteral("/scrivo/preferences.ini"), QSettings::IniFormat);
        prefs.setValue(QStringLiteral("scrivo.appProfiles"), QByteArray(R"([{"appId": "scrivotestchat", "after": "enter"}])"));
        prefs.setValue(QStringLiteral("scrivo.spaceAfterDictation"), true);
    }
    QLineEdit chat;
    chat.resize(500, 40);
    chat.show();
    {
        // Another application's window to Scrivo: its own window class.
        Display *display = XOpenDisplay(nullptr);
        XClassHint hint{const_cast<char *>("scrivotestchat"), const_cast<char *>("ScrivoTestChat")};
        XSetClassHint(display, Window(chat.winId()), &hint);
        XCloseDisplay(display);
    }
    int sent = 0, enteredElsewhere = 0;
    QObject::connect(&chat, &QLineEdit::returnPressed, &chat, [&] { ++sent; });
    QObject::connect(&field, &QLineEdit::returnPressed, &field, [&] { ++enteredElsewhere; });
    startApp();
    auto speakInto = [&](QLineEdit &target, const char *sentence) {
        target.activateWindow();
        target.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&target, 60000));
        const QString before = target.text();
        scrivo::test::XTestKeys keys;
        keys.press(108);
        test::speakInto(*pulse, sentence, "en", 0);
        keys.release(108);
        spinUntil([&] { return target.text() != before; }, 40000);
        QTest::qWait(800); // the key after the paste, and the clipboard coming back
    };
    // The Enter follows the paste; on a loaded machine it can take a while to arrive.
    speakInto(chat, "Hello world.");
    spinUntil([&] { return sent >= 1; }, 60000);
    EXPECT_EQ(sent, 1) << chat.text().toStdString();
    speakInto(chat, "Thank you very much.");
    spinUntil([&] { return sent >= 2; }, 60000);
    EXPECT_EQ(sent, 2);
    const QString both = chat.text();
    EXPECT_EQ(test::joinedWords(both), test::joinedWords("Hello world. Thank you very much."));
    EXPECT_TRUE(both.contains(QRegularExpression(QStringLiteral("[a-z.!,] [A-Za-z]")))) << both.toStdString();
    EXPECT_FALSE(both.contains(QStringLiteral("  "))) << "exactly one space: " << both.toStdString();
    EXPECT_FALSE(both.contains(QRegularExpression(QStringLiteral("[a-z.!,][A-Z]")))) << both.toStdString();

    speakInto(field, "Hello world.");
    EXPECT_EQ(test::joinedWords(field.text()), test::joinedWords("Hello world."));
    EXPECT_EQ(enteredElsewhere, 0) << "Enter only where the settings say so";
    EXPECT_EQ(sent, 2);
    const auto entries = history();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].targetAppBundleId, QStringLiteral("ScrivoTestChat"));
}

// What a maintainer reads with debug logging on: the stages with their
// timings, never the words. And quitting while the sound server is stopped
// mid-recording still ends within the 2 s bound.
TEST_F(EndToEnd, DebugLogHasStagesNotWordsAndQuitIsBoundedWithAStoppedSoundServer)
{
    captureDebugLog = true;
    startApp();
    dictate("Hello world.");
    EXPECT_EQ(test::joinedWords(waitForText(40000)), test::joinedWords("Hello world"));

    scrivo::test::XTestKeys keys;
    keys.press(108);
    QTest::qWait(500);
    ASSERT_EQ(::kill(pid_t(pulse->pid()), SIGSTOP), 0);
    QElapsedTimer timer;
    timer.start();
    app.terminate();
    const bool ended = app.waitForFinished(6000);
    const qint64 took = timer.elapsed();
    ::kill(pid_t(pulse->pid()), SIGCONT);
    keys.release(108);
    EXPECT_TRUE(ended);
    EXPECT_LT(took, 2600);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    RecordProperty("quit_ms", int(took));

    const QString log = QString::fromUtf8(app.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("stage: transcribed after"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("stage: finished after")));
    for (const char *word : {"hello", "world"})
        EXPECT_FALSE(log.contains(QLatin1String(word), Qt::CaseInsensitive)) << word << " leaked into the log";
}

// A dictation through the Parakeet engine, with the generated model of random
// weights: the words are arbitrary, but text arrives at the cursor through the
// same pipeline, with its stages timed.
TEST_F(EndToEnd, ParakeetModelDictatesThroughTheSamePipeline)
{
    const QString id = QStringLiteral("nvidia_parakeet-tdt-0.6b-v3-q8_0");
    const QString folder = *ModelFiles::localModelFolder(id, dataHome() + QStringLiteral("/Scrivo/Models"));
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(test::dataPath("ggml-parakeet-test.bin"), folder + QLatin1Char('/') + ModelFiles::remoteFile(id)->fileName));
    QSettings(configHome() + QStringLiteral("/scrivo/preferences.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("scrivo.selectedModelId"), id);
    captureDebugLog = true;
    startApp();
    dictate("Please call me tomorrow morning.");
    EXPECT_FALSE(waitForText(40000).isEmpty());
    spinUntil([&] { return history().size() == 1; }, 60000);
    EXPECT_EQ(history().size(), 1);
    stopApp();
    const QString log = QString::fromUtf8(app.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("stage: transcribed after"))) << log.toStdString();
}

// With no model on disk the key does not start a recording that could only
// fail: the HUD says so at once, and the status line (and the log) names the
// model and where to get it.
TEST_F(EndToEnd, NoModelSaysSoAtOnceInsteadOfListening)
{
    const QString folder = *ModelFiles::localModelFolder(QStringLiteral("openai_whisper-base.en"),
                                                         dataHome() + QStringLiteral("/Scrivo/Models"));
    QDir(folder).removeRecursively();
    captureOutput = true;
    extraEnv.insert(QStringLiteral("HF_ENDPOINT"), QStringLiteral("http://127.0.0.1:9"));
    startApp();
    scrivo::test::XTestKeys keys;
    keys.press(108);
    QString output;
    spinUntil([&] {
        output += QString::fromUtf8(app.readAll());
        return output.contains(QStringLiteral("did not start"));
    }, 5000);
    keys.release(108);
    EXPECT_TRUE(output.contains(QStringLiteral("The dictation did not start: Base English is not on this computer: download "
                                               "it or choose another model in Settings → Models.")))
        << output.toStdString();
    EXPECT_EQ(control(QStringLiteral("--state")).second, QStringLiteral("idle")) << "nothing was recorded";
    EXPECT_TRUE(field.text().isEmpty());
}

namespace {

// The tray icon's window as the X server sees it: a small window of Scrivo's
// embedded in the tray (absolute position and size), if docked.
std::optional<QRect> dockedTrayIcon()
{
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    tree.waitForFinished(3000);
    static const QRegularExpression line(
        QStringLiteral(R"re(\("scrivo" "Scrivo"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))re"));
    for (const QString &text : QString::fromUtf8(tree.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const auto match = line.match(text);
        const int w = match.captured(1).toInt(), h = match.captured(2).toInt();
        if (match.hasMatch() && w >= 16 && w <= 64 && h >= 16 && h <= 64 && match.captured(3).toInt() > 0)
            return QRect(match.captured(3).toInt(), match.captured(4).toInt(), w, h);
    }
    return std::nullopt;
}

bool visibleWindowNamed(const QString &name)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QStringLiteral("^%1$").arg(name)});
    search.waitForFinished(3000);
    return !search.readAllStandardOutput().trimmed().isEmpty();
}

void xdotool(const QStringList &args) { QProcess::execute(QStringLiteral("xdotool"), args); }

} // namespace

// A new user's first launch: the wizard opens by itself, the icon docks in the
// tray and opens the popover, and a dictation lands in the wizard's test box.
TEST_F(EndToEnd, FirstLaunchWizardTrayPopoverAndLiveTest)
{
    QSettings(configHome() + QStringLiteral("/scrivo/preferences.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("scrivo.hasCompletedOnboarding"), false);
    field.hide();
    startApp();
    spinUntil([] { return visibleWindowNamed(QStringLiteral("Scrivo Setup")); }, 60000);
    ASSERT_TRUE(visibleWindowNamed(QStringLiteral("Scrivo Setup"))) << "the wizard opens at first launch";

    std::optional<QRect> icon;
    spinUntil([&] { return (icon = dockedTrayIcon()).has_value(); }, 60000);
    ASSERT_TRUE(icon) << "the icon docks in the tray";
    xdotool({QStringLiteral("mousemove"), QString::number(icon->center().x()), QString::number(icon->center().y()),
             QStringLiteral("click"), QStringLiteral("1")});
    spinUntil([] { return visibleWindowNamed(QStringLiteral("Scrivo")); }, 60000);
    EXPECT_TRUE(visibleWindowNamed(QStringLiteral("Scrivo"))) << "a click on the icon opens the popover";
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    spinUntil([] { return !visibleWindowNamed(QStringLiteral("Scrivo")); }, 60000);
    EXPECT_FALSE(visibleWindowNamed(QStringLiteral("Scrivo"))) << "Escape closes it";

    // Through the steps with Return, to the live test box, and dictate into it.
    xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Scrivo Setup$"),
             QStringLiteral("windowactivate"), QStringLiteral("--sync")});
    QTest::qWait(300);
    for (int i = 0; i < 4; ++i) {
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QTest::qWait(150);
    }
    dictate("Hello world.");
    QString boxText;
    spinUntil([&] {
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
        QTest::qWait(200);
        boxText = QGuiApplication::clipboard()->text();
        return test::joinedWords(boxText) == test::joinedWords("Hello world");
    }, 40000);
    EXPECT_EQ(test::joinedWords(boxText), test::joinedWords("Hello world"));
}

// The sound server dies while the key is held: what was said before is pasted
// and the warning says what happened.
TEST_F(EndToEnd, SoundServerKilledMidRecordingPastesWhatWasHeard)
{
    captureOutput = true;
    startApp();
    field.clear();
    const auto speech = toInt16(test::speak("Hello world."));
    scrivo::test::XTestKeys keys;
    keys.press(108);
    for (std::size_t at = 0; at < speech.size() + 8000; at += 320) {
        std::vector<std::int16_t> chunk(320, 0);
        for (std::size_t i = 0; i < 320 && at + i < speech.size(); ++i)
            chunk[i] = speech[at + i];
        pulse->write(chunk);
        std::this_thread::sleep_for(std::chrono::milliseconds(19));
    }
    pulse->kill();
    EXPECT_EQ(test::joinedWords(waitForText(40000)), test::joinedWords("Hello world")) << "pasted while the key is still down";
    keys.release(108);
    QString output;
    spinUntil([&] {
        output += QString::fromUtf8(app.readAll());
        return output.contains(QStringLiteral("Microphone error"));
    }, 5000);
    EXPECT_TRUE(output.contains(QStringLiteral("Microphone error: the recording stopped: "))) << output.toStdString();
}

// Players of the test's own, answering from a thread of their own while the
// test blocks to feed the microphone; read over the bus as any client would.
struct MediaPlayersOnBus {
    QThread thread;
    std::vector<std::unique_ptr<test::TestMediaPlayer>> players;
    MediaPlayersOnBus(std::initializer_list<std::pair<const char *, const char *>> namesAndStatuses)
    {
        for (const auto &[name, status] : namesAndStatuses) {
            players.push_back(std::make_unique<test::TestMediaPlayer>(QString::fromUtf8(name), QString::fromUtf8(status)));
            players.back()->moveToThread(&thread);
        }
        thread.start();
    }
    ~MediaPlayersOnBus()
    {
        thread.quit();
        thread.wait();
    }
    static QString status(const char *name)
    {
        QDBusInterface player(QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromUtf8(name),
                              QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.mpris.MediaPlayer2.Player"));
        return player.property("PlaybackStatus").toString();
    }
};

// Music that plays stops while the user speaks and plays on after the paste,
// a cancel and a quit; a player the user had paused stays paused.
TEST_F(EndToEnd, PlayingMediaPausesWhileRecordingAndPlaysOnAfterward)
{
    MediaPlayersOnBus media{{"e2eMusic", "Playing"}, {"e2eVideo", "Paused"}};
    startApp();
    ASSERT_EQ(MediaPlayersOnBus::status("e2eMusic"), QStringLiteral("Playing"));
    scrivo::test::XTestKeys keys;
    keys.press(108);
    EXPECT_TRUE(spinUntil([] { return MediaPlayersOnBus::status("e2eMusic") == QStringLiteral("Paused"); }, 60000))
        << "paused at the key press";
    play("Hello world.");
    keys.release(108);
    EXPECT_EQ(test::joinedWords(waitForText(40000)), test::joinedWords("Hello world"));
    EXPECT_TRUE(spinUntil([] { return MediaPlayersOnBus::status("e2eMusic") == QStringLiteral("Playing"); }, 60000))
        << "playing again after the paste";
    EXPECT_EQ(MediaPlayersOnBus::status("e2eVideo"), QStringLiteral("Paused"));

    EXPECT_EQ(control(QStringLiteral("--toggle")).first, 0);
    EXPECT_TRUE(spinUntil([] { return MediaPlayersOnBus::status("e2eMusic") == QStringLiteral("Paused"); }, 60000));
    EXPECT_EQ(control(QStringLiteral("--cancel")).first, 0);
    EXPECT_TRUE(spinUntil([] { return MediaPlayersOnBus::status("e2eMusic") == QStringLiteral("Playing"); }, 60000))
        << "playing again after a cancel";

    keys.press(108);
    EXPECT_TRUE(spinUntil([] { return MediaPlayersOnBus::status("e2eMusic") == QStringLiteral("Paused"); }, 60000))
        << control(QStringLiteral("--state")).second.toStdString();
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(15000));
    keys.release(108);
    EXPECT_EQ(MediaPlayersOnBus::status("e2eMusic"), QStringLiteral("Playing")) << "playing again once Scrivo has quit";
    EXPECT_EQ(MediaPlayersOnBus::status("e2eVideo"), QStringLiteral("Paused"));
}

// Records the states the control interface announces on the bus.
class StateRecorder : public QObject {
    Q_OBJECT
public:
    QStringList states;
public Q_SLOTS:
    void changed(const QString &, const QVariantMap &properties, const QStringList &)
    {
        if (properties.contains(QStringLiteral("State")))
            states << properties.value(QStringLiteral("State")).toString();
    }
};

// The control interface from the command line, as compositor key bindings use
// it: --start and --stop dictate, --toggle and --cancel, --state with change
// notification on the bus, one instance per session, and no instance.
TEST_F(EndToEnd, CommandLineVerbsDriveTheRunningScrivo)
{
    EXPECT_EQ(control(QStringLiteral("--state")), std::make_pair(1, QStringLiteral("Scrivo is not running.")));
    EXPECT_EQ(control(QStringLiteral("--start")).first, 1);

    startApp();
    EXPECT_EQ(control(QStringLiteral("--state")), std::make_pair(0, QStringLiteral("idle")));
    StateRecorder recorder;
    const QStringList &announced = recorder.states;
    ASSERT_TRUE(QDBusConnection::sessionBus().connect(QStringLiteral("app.scrivo.Scrivo"), QStringLiteral("/app/scrivo/Scrivo"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"), &recorder,
                                                      SLOT(changed(QString, QVariantMap, QStringList))));

    EXPECT_EQ(control(QStringLiteral("--start")).first, 0);
    EXPECT_EQ(control(QStringLiteral("--state")).second, QStringLiteral("recording"));
    play("Hello world.");
    EXPECT_EQ(control(QStringLiteral("--stop")).first, 0);
    EXPECT_EQ(test::joinedWords(waitForText(40000)), test::joinedWords("Hello world"));
    spinUntil([&] { return announced.value(announced.size() - 1) == QStringLiteral("idle"); }, 60000);
    EXPECT_EQ(announced.first(), QStringLiteral("recording"));
    EXPECT_TRUE(announced.contains(QStringLiteral("transcribing")));
    EXPECT_EQ(announced.last(), QStringLiteral("idle"));

    field.clear();
    EXPECT_EQ(control(QStringLiteral("--toggle")).first, 0);
    EXPECT_EQ(control(QStringLiteral("--state")).second, QStringLiteral("recording"));
    EXPECT_EQ(control(QStringLiteral("--cancel")).first, 0);
    EXPECT_EQ(control(QStringLiteral("--state")).second, QStringLiteral("idle"));
    QTest::qWait(500);
    EXPECT_TRUE(field.text().isEmpty()) << "a cancelled dictation pastes nothing";

    QProcess second;
    second.setProcessEnvironment(app.processEnvironment());
    second.start(QStringLiteral(SCRIVO_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("Scrivo is already running")) << "one per session, by the bus name";
    EXPECT_EQ(control(QStringLiteral("--state")).second, QStringLiteral("idle")) << "the first one still answers";
}

// Without a tray icon (or with one the user never found) the way back is to
// start Scrivo again: the running one's settings window comes to the front.
// --settings does the same (the desktop entry's action), and --quit ends it.
TEST_F(EndToEnd, StartingScrivoASecondTimeShowsTheSettingsWindowOfTheFirst)
{
    field.hide();
    startApp();
    const QString settings = QStringLiteral("Scrivo Settings");
    ASSERT_FALSE(visibleWindowNamed(settings)) << "a returning user's start opens no window";

    QProcess second;
    second.setProcessEnvironment(app.processEnvironment());
    second.start(QStringLiteral(SCRIVO_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    spinUntil([&] { return visibleWindowNamed(settings); }, 60000);
    EXPECT_TRUE(visibleWindowNamed(settings)) << "the first Scrivo shows its settings";
    EXPECT_EQ(app.state(), QProcess::Running);

    xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^%1$").arg(settings),
             QStringLiteral("windowactivate"), QStringLiteral("--sync")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
    spinUntil([&] { return !visibleWindowNamed(settings); }, 60000);
    EXPECT_FALSE(visibleWindowNamed(settings)) << "Ctrl+W closes the settings";
    EXPECT_EQ(app.state(), QProcess::Running) << "closing the window does not quit";

    second.start(QStringLiteral(SCRIVO_BINARY), {QStringLiteral("--settings")});
    ASSERT_TRUE(second.waitForFinished(10000));
    spinUntil([&] { return visibleWindowNamed(settings); }, 60000);
    EXPECT_TRUE(visibleWindowNamed(settings)) << "--settings shows it again";

    EXPECT_EQ(control(QStringLiteral("--quit")).first, 0);
    EXPECT_TRUE(app.waitForFinished(5000)) << "--quit ends the running Scrivo";
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_EQ(control(QStringLiteral("--quit")), std::make_pair(1, QStringLiteral("Scrivo is not running.")));
}

#include "EndToEndTest.moc"
