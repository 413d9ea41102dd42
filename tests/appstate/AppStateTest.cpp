/*
 * Drives an AppState through dictations, setting changes and restarts, with fakes for the
 * keyboard, the capture, the engine and the text insertion. The App fixture holds the fakes, and
 * make() hands them to a new AppState; app.reset() followed by make() is a restart, since the
 * files and fakes outlive the AppState. Tests set fixture fields before make(), move a manual
 * clock by hand and wait for tasks with test::await. They judge by what the engine was asked, what
 * was pasted, the stored file, the history and the messages.
 */
#include "appstate/AppState.h"
#include "support/FakeAppServices.h"
#include "dictation/PipelineFakes.h"
#include "support/FakeKeyboard.h"
#include "support/FakeAudioInput.h"
#include "support/FakePlatform.h"
#include "hotkeys/ShortcutText.h"
#include "support/Async.h"
#include "support/HttpTestServer.h"
#include "support/ManualClock.h"
#include "support/TestData.h"
#include "support/WhisperServer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace scrivo;
using namespace scrivo::test;
using Response = HttpTestServer::Response;

namespace {


// Members are destroyed in reverse order, so app has to stay below dir, keyboard, network, server
// and time: the AppState is built from them and must go before they do.
struct App : ::testing::Test {
    QTemporaryDir dir;
    FakeKeyboard keyboard;
    QNetworkAccessManager network;
    HttpTestServer server;
    // Shared with each AppState that make() builds, so a test can script and read the fakes from
    // outside. What they recorded also outlasts a restart: a test that counts pastes or looks at a
    // setting afterwards clears the old values first.
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::shared_ptr<FakeInjector> injector = std::make_shared<FakeInjector>();
    test::ManualClock time;
    std::unique_ptr<AppState> app;
    // Set by make(). After app.reset() this pointer and the next are dangling until make() runs
    // again.
    Preferences *prefs = nullptr; // owned by app
    HotkeyManager *hotkeys = nullptr; // owned by app
    // Called for a new AppState, so a restart gets a new HistoryStore. A test whose rows must
    // outlast a restart sets an opener on a file path instead.
    HistoryModel::Opener openHistory = [] { return std::make_unique<HistoryStore>(true); };
    std::chrono::milliseconds noticeDuration{5000};
    std::shared_ptr<KeychainStoring> keychain; // none: the in-memory one
    QString journalFolder;                      // none: no journals
    std::shared_ptr<VoiceActivityDetecting> voiceActivity; // none: transcribed whole at the release
    // Generous: a loaded machine must not turn a slow answer into a failure.
    RemoteTranscriptionLimits remoteLimits{std::chrono::seconds(10), std::chrono::minutes(10), std::chrono::seconds(1), 1024 * 1024};

    QString prefsPath() const { return dir.filePath(QStringLiteral("config/scrivo/preferences.ini")); }
    QString vocabularyPath() const { return dir.filePath(QStringLiteral("config/scrivo/vocabulary.txt")); }

    // Starts from fakeAppServices and replaces the services that the tests script or read. The
    // fixture fields are read here, so a change to noticeDuration, keychain, journalFolder or
    // openHistory counts from the next make(). For a restart call app.reset() first: the
    // assignment at the end builds the new AppState before it destroys the one still held.
    AppState &make()
    {
        // The default model is put in place on each call, so that a dictation with it is not
        // refused for want of a model.
        putFakeModel(dir.filePath(QStringLiteral("Models")), WhisperModelInfo::defaultModelId);
        AppServices s = fakeAppServices(prefsPath(), dir.filePath(QStringLiteral("Models")), engine, keyboard);
        s.modelManager->setIdleUnloadMinutes(0);
        s.audioCapture = capture;
        s.textInjector = injector;
        // One fake fills both keyboard parameters. With the manual clock the length of a press
        // depends on advance(), not on how fast the test runs.
        s.hotkeyManager = std::make_unique<HotkeyManager>(keyboard, keyboard, time.steadyClock());
        s.openHistory = openHistory;
        s.focus = std::make_shared<FakeFocusProbe>(QStringLiteral("org.example.Editor"));
        s.microphone = std::make_shared<FakeAudioInput>();
        s.pasteAccess = std::make_shared<FakePasteAccess>();
        s.network = &network;
        s.clock = time.steadyClock();
        s.wallClock = time.wallClock();
        // Short, so that a stalled server does not hold up the tests. The expected messages quote
        // it as "timed out after 0.4 s", so the two have to change together.
        s.cleanupTimeout = std::chrono::milliseconds(400);
        s.noticeDuration = noticeDuration;
        if (keychain)
            s.keychain = keychain;
        s.journalFolder = journalFolder;
        s.voiceActivity = voiceActivity;
        s.remoteTranscriptionLimits = remoteLimits;
        s.vocabulary = std::make_shared<VocabularyStore>(vocabularyPath());
        // Taken before the move: afterwards s no longer owns these objects, while they keep their
        // addresses inside the AppState.
        prefs = s.preferences.get();
        hotkeys = s.hotkeyManager.get();
        app = std::make_unique<AppState>(std::move(s));
        return *app;
    }

    // Moves the clock that AppState and HotkeyManager read, so a hold of several seconds passes at
    // once.
    void advance(double seconds) { time.advance(seconds); }
    // Hold the key for `seconds`, let go, and wait for the dictation to finish.
    void dictate(double seconds = 2.0)
    {
        // The stop merely begins the end of a dictation; waitUntilIdle() waits for the
        // transcription and the paste. processEvents() then runs what is still queued, so that the
        // checks after it see the final state.
        app->triggerStartRecording(false);
        advance(seconds);
        app->triggerStopRecording(false);
        test::await(app->waitUntilIdle());
        QCoreApplication::processEvents();
    }
    // An empty search lists the entries, newest first: the tests read history()[0] as the latest
    // dictation.
    QList<TranscriptEntry> history() { return test::await(app->history().search({})); }
    // Flushes first, since a value just set may not have reached the file yet, and then reads the
    // file through a QSettings of its own. QSettings cannot be copied, so it is constructed
    // directly in the return statement.
    QSettings stored()
    {
        prefs->flush();
        return QSettings(prefsPath(), QSettings::IniFormat);
    }
    // Begins with default settings, so it replaces the cleanup settings as a whole; a provider or
    // preset chosen earlier is lost.
    void enableOllama(const QString &baseUrl)
    {
        PostProcessingSettings settings;
        settings.isEnabled = true;
        settings.ollamaBaseURL = baseUrl;
        app->setPostProcessingSettings(settings);
    }
};

} // namespace

TEST_F(App, FreshPreferencesAndStoredSpellings)
{
    make();
    EXPECT_FALSE(app->incognitoMode());
    EXPECT_EQ(app->selectedModelId(), QStringLiteral("openai_whisper-base.en"));
    EXPECT_EQ(app->selectedLanguage(), DictationLanguage::english);
    EXPECT_FALSE(app->hasCompletedOnboarding());
    EXPECT_EQ(app->selectedModifier(), PushToTalkModifier::rightOption);
    EXPECT_TRUE(app->doubleTapToggleEnabled());
    EXPECT_EQ(app->activePresetName(), QStringLiteral("Off"));
    app.reset();

    {
        // The braces matter: the QSettings destructor writes pending values to the file, and that
        // has to happen before make() reads it.
        QSettings ini(prefsPath(), QSettings::IniFormat);
        ini.setValue("scrivo.selectedLanguage", "ES");
        ini.setValue("scrivo.selectedModifier", "LeftOption");
        ini.setValue("scrivo.doubleTapToggleEnabled", false);
        ini.setValue("scrivo.postProcessingSettings", QByteArray("{not json"));
    }
    make();
    // "ES" and "LeftOption" are not accepted spellings, so these two fall back to their defaults,
    // while the valid false next to them is kept. One bad value does not discard the others.
    EXPECT_EQ(app->selectedLanguage(), DictationLanguage::english);
    EXPECT_EQ(app->selectedModifier(), PushToTalkModifier::rightOption);
    EXPECT_FALSE(app->doubleTapToggleEnabled());
    EXPECT_EQ(app->postProcessingSettings().presets.size(), 3);
    EXPECT_EQ(QSettings(prefsPath(), QSettings::IniFormat).value("scrivo.postProcessingSettings").toByteArray(),
              QByteArray("{not json")) << "stays until the next assignment";

    app->setSelectedModifier(PushToTalkModifier::leftOption);
    EXPECT_EQ(hotkeys->selectedModifier, PushToTalkModifier::leftOption);
    app->setIncognitoMode(false); // equal values are written too
    EXPECT_TRUE(stored().contains("scrivo.incognitoMode"));
    EXPECT_EQ(stored().value("scrivo.selectedModifier").toString(), QStringLiteral("leftOption"));
    app.reset();
    make();
    EXPECT_EQ(app->selectedModifier(), PushToTalkModifier::leftOption) << "holds after a restart";
}

// Views listen to the settings they show: a change reaches that setting's
// listeners with the new value and no other setting's; a listener goes with
// its context object.
TEST_F(App, EachSettingChangeReachesItsOwnListenersOnly)
{
    AppState &state = make();
    AppSettings &settings = state.settings();
    auto context = std::make_unique<QObject>();
    // All listeners write into this one list, so a size of 1 after a change proves two things: the
    // right listener was called once, and no other was called at all.
    std::vector<std::pair<std::string, QVariant>> heard;
    auto listen = [&](const char *name, auto &setting) {
        // Takes the value in the setting's own type. A bool, int or QString is put into the
        // QVariant; for other types it stays invalid. The table rows with {} stand for those, and
        // for them just the name is compared.
        setting.onChange(context.get(), [&heard, name](const auto &value) {
            QVariant seen;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool> || std::is_same_v<std::decay_t<decltype(value)>, int>
                          || std::is_same_v<std::decay_t<decltype(value)>, QString>)
                seen = QVariant::fromValue(value);
            heard.emplace_back(name, seen);
        });
    };
    listen("incognitoMode", settings.incognitoMode);
    listen("selectedModelId", settings.selectedModelId);
    listen("selectedLanguage", settings.selectedLanguage);
    listen("hasCompletedOnboarding", settings.hasCompletedOnboarding);
    listen("selectedModifier", settings.selectedModifier);
    listen("doubleTapToggleEnabled", settings.doubleTapToggleEnabled);
    listen("postProcessingSettings", settings.postProcessingSettings);
    listen("idleUnloadMinutes", settings.idleUnloadMinutes);
    listen("microphone", settings.microphone);
    listen("transcriptionEngine", settings.transcriptionEngine);
    listen("remoteTranscriptionURL", settings.remoteTranscriptionURL);
    listen("remoteTranscriptionModel", settings.remoteTranscriptionModel);
    listen("appProfiles", settings.appProfiles);
    listen("spaceAfterDictation", settings.spaceAfterDictation);
    listen("useGpu", settings.useGpu);
    listen("pauseMediaWhileDictating", settings.pauseMediaWhileDictating);
    listen("playSounds", settings.playSounds);
    // A signal of AppState, not a listener of one setting: it fires for a new modifier and for a
    // named key such as F9, because both change which key is held.
    QSignalSpy holdKey(&state, &AppState::holdKeyChanged);

    struct Case { std::function<void()> change; const char *expected; QVariant value; bool holdKeyChanges = false; };
    const Case cases[] = {
        {[&] { state.setIncognitoMode(true); }, "incognitoMode", true},
        {[&] { state.setSelectedModelId(QStringLiteral("openai_whisper-small")); }, "selectedModelId", QStringLiteral("openai_whisper-small")},
        {[&] { state.setSelectedLanguage(DictationLanguage::german); }, "selectedLanguage", {}},
        {[&] { state.setHasCompletedOnboarding(true); }, "hasCompletedOnboarding", true},
        {[&] { state.setSelectedModifier(PushToTalkModifier::leftOption); }, "selectedModifier", {}, true},
        {[&] { state.setHoldKeyName(QStringLiteral("F9")); }, nullptr, {}, true},
        {[&] { state.setDoubleTapToggleEnabled(false); }, "doubleTapToggleEnabled", false},
        {[&] { state.setPostProcessingSettings(PostProcessingSettings{}); }, "postProcessingSettings", {}},
        {[&] { state.setIdleUnloadMinutes(15); }, "idleUnloadMinutes", 15},
        {[&] { state.setMicrophone(QStringLiteral("usb-mic")); }, "microphone", QStringLiteral("usb-mic")},
        {[&] { state.setTranscriptionPlace(TranscriptionPlace::remote); }, "transcriptionEngine", {}},
        {[&] { state.setRemoteTranscriptionURL(QStringLiteral("http://127.0.0.1:9")); }, "remoteTranscriptionURL", QStringLiteral("http://127.0.0.1:9")},
        {[&] { state.setRemoteTranscriptionModel(QStringLiteral("whisper-1")); }, "remoteTranscriptionModel", QStringLiteral("whisper-1")},
        {[&] { state.setAppProfiles(AppProfiles{}); }, "appProfiles", {}},
        {[&] { state.setSpaceAfterDictation(true); }, "spaceAfterDictation", true},
        {[&] { state.setUseGpu(false); }, "useGpu", false},
        {[&] { state.setPauseMediaWhileDictating(false); }, "pauseMediaWhileDictating", false},
        {[&] { state.setPlaySounds(true); }, "playSounds", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected ? c.expected : "hold key name");
        heard.clear();
        holdKey.clear();
        c.change();
        if (c.expected) {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0].first, c.expected);
            if (c.value.isValid()) {
                EXPECT_EQ(heard[0].second, c.value);
            }
        } else {
            // No listener above belongs to the hold key's name, so this row is seen through the
            // signal alone.
            EXPECT_TRUE(heard.empty());
        }
        EXPECT_EQ(holdKey.count(), c.holdKeyChanges ? 1 : 0);
    }
    context.reset();
    heard.clear();
    state.setIncognitoMode(false);
    EXPECT_TRUE(heard.empty()) << "the listener went with its context";
}

// Pausing media is on and the sounds are off for a new user; both are kept as written.
TEST_F(App, MediaPauseAndSoundsDefaultsAndStoredForm)
{
    make();
    EXPECT_TRUE(app->pauseMediaWhileDictating());
    EXPECT_FALSE(app->playSounds());
    app->setPauseMediaWhileDictating(false);
    app->setPlaySounds(true);
    // Compared as text, because toBool() would also give false for a key that was never written.
    EXPECT_EQ(stored().value("scrivo.pauseMediaWhileDictating").toString(), QStringLiteral("false"));
    EXPECT_EQ(stored().value("scrivo.playSounds").toString(), QStringLiteral("true"));
}

TEST_F(App, UseTheGpuIsOnByDefaultKeptAndReachesTheEngine)
{
    make();
    EXPECT_TRUE(app->useGpu());
    EXPECT_EQ(engine->useGpu, true) << "applied at start";
    app->setUseGpu(false);
    EXPECT_EQ(engine->useGpu, false);
    EXPECT_EQ(stored().value("scrivo.useGpu").toString(), QStringLiteral("false"));
    app.reset();
    // Emptied so that the false seen after the restart must come from the second start; otherwise
    // it could be left over from setUseGpu(false).
    engine->useGpu.reset();
    make();
    EXPECT_FALSE(app->useGpu()) << "holds after a restart";
    EXPECT_EQ(engine->useGpu, false);
}

// Preferences that cannot be read start the setup as for a new user, but with
// a word why, and the file is kept aside instead of being written into.
TEST_F(App, UnreadablePreferencesAreKeptAsideAndTold)
{
    const struct {
        const char *what;
        // ASSERT_TRUE returns from the function it stands in, so these callables return void, and
        // a failure in one leaves the callable but not the test.
        std::function<void(const QString &)> spoil;
    } cases[] = {
        {"random bytes", [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             QByteArray bytes;
             // A formula instead of a random source, so the file is the same in each run: i = 0
             // gives 13, and i = 1 gives 7932 % 251 = 151.
             for (int i = 0; i < 3000; ++i)
                 bytes += char((i * 7919 + 13) % 251);
             file.write(bytes);
         }},
        {"a folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside"))); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The AppState goes before its folder is cleared. Without the clearing, the file set aside
        // in the first round would still be there in the second, and aside would hold 2 names
        // instead of 1.
        app.reset();
        QDir(QFileInfo(prefsPath()).path()).removeRecursively();
        QDir().mkpath(QFileInfo(prefsPath()).path());
        c.spoil(prefsPath());
        // Asked before make(), which moves the unreadable thing away from this path.
        const bool wasFolder = QFileInfo(prefsPath()).isDir();
        make();
        EXPECT_FALSE(app->hasCompletedOnboarding()) << "the setup opens";
        // With no filter given, entryList() lists folders as well as files, so one pattern finds
        // what either row leaves.
        const QStringList aside = QDir(QFileInfo(prefsPath()).path()).entryList({QStringLiteral("preferences.ini.unreadable-*")});
        ASSERT_EQ(aside.size(), 1) << aside.join(',').toStdString();
        EXPECT_EQ(QFileInfo(QFileInfo(prefsPath()).path() + '/' + aside[0]).isDir(), wasFolder) << "kept as it was";
        ASSERT_TRUE(app->lastStatusMessage());
        EXPECT_TRUE(app->lastStatusMessage()->startsWith(QStringLiteral("Your settings could not be read, so Scrivo starts "
                                                                        "with its defaults and the setup. The unreadable file is kept as ")))
            << app->lastStatusMessage()->toStdString();
        EXPECT_TRUE(app->lastStatusMessage()->endsWith(aside[0] + '.'));
        EXPECT_EQ(app->preferencesNotice(), *app->lastStatusMessage()) << "for the setup's first page";
        // Makes Scrivo write a new file at the old path, which the checks below and the restart
        // then read.
        app->setIncognitoMode(true);
        for (const QString &key : stored().allKeys())
            EXPECT_TRUE(key.startsWith(QStringLiteral("scrivo."))) << "nothing of the old file: " << key.toStdString();
        EXPECT_TRUE(stored().value("scrivo.incognitoMode").toBool());
        app.reset();
        make();
        EXPECT_TRUE(app->incognitoMode());
        EXPECT_TRUE(app->preferencesNotice().isEmpty()) << "the new file reads";
    }
}

// A press refused for want of a model says which want: none, still coming, or
// a file that cannot be one (called damaged, not missing). The HUD's notice
// stays while the key is held and goes a moment after the release.
TEST_F(App, ARefusedPressSaysWhyWhileTheKeyIsHeld)
{
    noticeDuration = std::chrono::milliseconds(1);
    make();
    // Not the default model, whose file make() puts in place; this one starts out absent.
    const QString id = QStringLiteral("openai_whisper-small.en");
    const QString folder = dir.filePath(QStringLiteral("Models/models/ggerganov/whisper.cpp/") + id);
    const QString file = folder + QStringLiteral("/ggml-small.en.bin");
    enum class Put { nothing, empty, random, folder };
    const struct {
        Put put;
        const char *notice;
        QString status;
    } cases[] = {
        {Put::nothing, "No speech model on this computer yet.",
         QStringLiteral("Small English is not on this computer: download it or choose another model in Settings → Models.")},
        {Put::empty, "The speech model's file is damaged.",
         QStringLiteral("The model file %1 is damaged (it is empty). Download the model again, or replace the file with a good copy.").arg(file)},
        {Put::random, "The speech model's file is damaged.",
         QStringLiteral("The model file %1 is damaged (it is not a Whisper model file). Download the model again, or replace the file with a good copy.").arg(file)},
        {Put::folder, "The speech model's file is damaged.",
         QStringLiteral("The model file %1 is damaged (it is a folder, not a file). Download the model again, or replace the file with a good copy.").arg(file)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        // The round before may have left a file or a folder under the model's name, and either
        // would spoil the next case.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (c.put == Put::empty || c.put == Put::random) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            if (c.put == Put::random)
                f.write(QByteArray(5000, '\x93'));
        } else if (c.put == Put::folder) {
            QDir().mkpath(file);
        }
        app->selectModel(id);
        // The files were changed without the model manager, so it has to look again, and the look
        // has to be over before the press.
        test::await(app->modelManager().refreshStatuses());
        app->pressPushToTalk();
        EXPECT_FALSE(app->stateMachine().state().isRecording());
        EXPECT_EQ(app->hudNotice(), QString::fromUtf8(c.notice));
        EXPECT_EQ(app->lastStatusMessage(), c.status);
        // Longer than the notice's time, while the key is down: it stays.
        bool later = false;
        // Runs in real time on the event loop, not on the manual clock. 20 ms is twenty times
        // noticeDuration, so a notice timed from the press would be gone by the next check.
        QTimer::singleShot(20, app.get(), [&] { later = true; });
        ASSERT_TRUE(test::eventually([&] { return later; }));
        EXPECT_EQ(app->hudNotice(), QString::fromUtf8(c.notice)) << "gone while the key is still held";
        // The manual clock stands still by itself. Without this second and the one after the
        // release, the presses of all rows would fall on one instant, while the double-tap toggle
        // is on by default.
        advance(1.0);
        app->releasePushToTalk();
        ASSERT_TRUE(test::eventually([&] { return app->hudNotice().isEmpty(); })) << "stays after the release";
        advance(1.0);
    }
}

// "On a server" with no model on this computer: the key opens a recording,
// whisper.cpp's own server transcribes it and the text is pasted; nothing is
// downloaded or loaded here.
TEST_F(App, ServerTranscriptionNeedsNoModelOnThisComputer)
{
    // Declared outside the try block so that the server lives until the test ends; a constructor
    // that throws becomes a test failure with its reason.
    std::unique_ptr<WhisperServer> whisper;
    try {
        whisper = std::make_unique<WhisperServer>(dataPath("ggml-tiny.bin"));
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
    make();
    const QString none = QStringLiteral("openai_whisper-small.en");
    app->selectModel(none);
    test::await(app->modelManager().refreshStatuses());
    // The precondition of the test: with the model present, a recording that opens would say
    // nothing about the server.
    ASSERT_EQ(app->modelManager().status(none).kind, ModelManager::ModelStatus::Kind::notDownloaded);
    app->setTranscriptionPlace(TranscriptionPlace::remote);
    app->setRemoteTranscriptionURL(whisper->baseUrl());
    app->setRemoteTranscriptionModel(QStringLiteral("whisper-tiny"));
    capture->samples = readWav16k(dataPath("jfk.wav"));

    app->pressPushToTalk();
    EXPECT_TRUE(app->stateMachine().state().isRecording()) << app->hudNotice().toStdString();
    EXPECT_TRUE(app->hudNotice().isEmpty());
    advance(11.0);
    app->releasePushToTalk();
    test::await(app->waitUntilIdle());
    QCoreApplication::processEvents();
    ASSERT_EQ(injector->pasted.size(), 1) << app->lastStatusMessage().value_or(QString()).toStdString();
    // The words come from a real model here, so the check looks for one phrase instead of
    // comparing the whole text.
    EXPECT_NE(joinedWords(injector->pasted[0]).find("ask not what your country can do for you"), std::string::npos)
        << injector->pasted[0].toStdString();
    EXPECT_EQ(app->modelManager().status(none).kind, ModelManager::ModelStatus::Kind::notDownloaded) << "nothing fetched";
    EXPECT_TRUE(engine->calls.filter(QStringLiteral("load")).isEmpty()) << "nothing loaded";
}

// What a language choice does depends on the models at hand. Spanish with an English-only model
// gives advice when no multilingual model is present, and a switch of model when there is one.
// Choosing English takes the advice back, but not the news of a switch.
TEST_F(App, LanguageChoiceSwitchesOrExplains)
{
    make();
    app->selectLanguage(DictationLanguage::spanish);
    EXPECT_EQ(app->lastStatusMessage(),
              QStringLiteral("Base English is English-only. Download Small Multilingual (~190 MB) to dictate in Spanish (Español)."));
    app->selectLanguage(DictationLanguage::english);
    EXPECT_FALSE(app->lastStatusMessage());
    // With a server chosen its model decides the languages: nothing to download here.
    app->setTranscriptionPlace(TranscriptionPlace::remote);
    app->selectLanguage(DictationLanguage::spanish);
    EXPECT_FALSE(app->lastStatusMessage());
    EXPECT_FALSE(app->needsMultilingualModelForSelectedLanguage());
    // Back to the local engine and English, so that the choice of Spanish below starts from the
    // English-only model again.
    app->setTranscriptionPlace(TranscriptionPlace::local);
    app->selectLanguage(DictationLanguage::english);

    const QString folder = dir.filePath(QStringLiteral("Models/models/ggerganov/whisper.cpp/openai_whisper-small_216MB"));
    QDir().mkpath(folder);
    QFile f(folder + "/ggml-small-q5_1.bin");
    f.open(QIODevice::WriteOnly);
    // Eight bytes that begin with "lmgg" are enough for the model to count as present, as the
    // switch below shows. The file is closed before the refresh so that they are on disk by then.
    f.write("lmgg....");
    f.close();
    test::await(app->modelManager().refreshStatuses());
    app->selectLanguage(DictationLanguage::spanish);
    EXPECT_EQ(app->selectedModelId(), QStringLiteral("openai_whisper-small_216MB"));
    EXPECT_EQ(app->lastStatusMessage(), QStringLiteral("Switched model to Small Multilingual (Fast) for Spanish (Español)."));
    app->selectLanguage(DictationLanguage::english);
    EXPECT_TRUE(app->lastStatusMessage()) << "only English-only messages are cleared";
}

TEST_F(App, DictationIsRecordedInTheHistoryUnlessIncognito)
{
    make();
    dictate();
    // The fake engine's reply as it came: no cleanup is enabled here, so the "um" stays in.
    EXPECT_EQ(injector->pasted, QStringList{"um hello world"});
    ASSERT_EQ(history().size(), 1);
    // The id that the FakeFocusProbe from make() reports for the focused application.
    EXPECT_EQ(history()[0].targetAppBundleId, QStringLiteral("org.example.Editor"));
    EXPECT_EQ(app->recentEntries().size(), 1);
    app->setIncognitoMode(true);
    dictate();
    EXPECT_EQ(history().size(), 1);
    EXPECT_EQ(app->recentEntries().size(), 1) << "reloaded all the same";
    test::await(app->history().clearAll());
    EXPECT_TRUE(app->recentEntries().isEmpty()) << "the recent list follows deletions";
}

// The model manager hears when a dictation is under way, so its idle unload
// waits for the end of a long hold; a cancelled one ends it too.
TEST_F(App, TheIdleUnloadWaitsForTheDictationsEnd)
{
    make();
    // Set after make(), which had turned the model manager's own value to 0.
    app->setIdleUnloadMinutes(1);
    EXPECT_FALSE(app->modelManager().isDictationUnderWay());
    app->triggerStartRecording(false);
    EXPECT_TRUE(app->modelManager().isDictationUnderWay());
    advance(2);
    app->triggerStopRecording(false);
    EXPECT_TRUE(app->modelManager().isDictationUnderWay()) << "transcribing is part of it";
    test::await(app->waitUntilIdle());
    EXPECT_FALSE(app->modelManager().isDictationUnderWay());
    EXPECT_TRUE(app->modelManager().hasPendingIdleUnload()) << "counted from the end";
    // Starting again takes back the unload that the end of the first dictation had scheduled. The
    // cancel further down then ends the dictation without a transcription.
    app->triggerStartRecording(false);
    EXPECT_FALSE(app->modelManager().hasPendingIdleUnload());
    app->triggerCancelRecording();
    EXPECT_FALSE(app->modelManager().isDictationUnderWay());
}

// The history's own failures never stop a paste; they reach the status line
// once per kind and stay readable for the history view.
TEST_F(App, HistoryFailuresAreToldOnce)
{
    struct Case {
        const char *name;
        HistoryModel::Opener opener;
        const char *expected;
    };
    // Real files that SQLite refuses; they are never rewritten.
    const QString garbage = dir.filePath(QStringLiteral("garbage.sqlite3"));
    {
        QFile f(garbage);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(8192, '\x5a'));
    }
    const QString folder = dir.filePath(QStringLiteral("folder.sqlite3"));
    QDir().mkpath(folder);
    const Case cases[] = {
        {"random bytes", [garbage] { return std::make_unique<HistoryStore>(garbage); },
         "History is unavailable: file is not a database — dictations are not being saved."},
        {"a folder in its place", [folder] { return std::make_unique<HistoryStore>(folder); }, "History is unavailable: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.reset();
        openHistory = c.opener;
        make();
        QStringList messages;
        // Connected after make(), so the list holds what the two dictations report. With the
        // AppState as context the connection ends at the next app.reset().
        QObject::connect(app.get(), &AppState::lastStatusMessageChanged, app.get(),
                         [&] { messages << app->lastStatusMessage().value_or(QStringLiteral("<none>")); });
        dictate();
        // The second failure is of the same kind, so it must add no message, while its text is
        // pasted all the same.
        dictate();
        EXPECT_EQ(injector->pasted.size(), 2);
        const QStringList told = messages.filter(QStringLiteral("History is unavailable"));
        ASSERT_EQ(told.size(), 1) << messages.join('|').toStdString();
        // The random-bytes row compares the full sentence, the folder row just its beginning, so
        // the reason given for a folder is left open.
        EXPECT_TRUE(told[0].startsWith(QString::fromUtf8(c.expected))) << told[0].toStdString();
        EXPECT_EQ(app->history().problem(), told[0]) << "kept for the history view";
        // The injector is shared by both rounds; without this the second would count 4 pastes
        // instead of 2.
        injector->pasted.clear();
    }
    QFile f(garbage);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), QByteArray(8192, '\x5a'));
}

// A save can fail before the first reload has seen that the store never
// opened; the two failures say the same thing and the user hears it once.
TEST_F(App, HistoryThatNeverOpenedIsToldOnceWhenASaveComesFirst)
{
    const QString folder = dir.filePath(QStringLiteral("folder.sqlite3"));
    QDir().mkpath(folder);
    // Built without an AppState, so that nothing reloads the list before the save and the order of
    // the two failures is fixed.
    HistoryModel history([folder] { return std::make_unique<HistoryStore>(folder); });
    QSignalSpy told(&history, &HistoryModel::problemReported);
    DictationRecord record;
    record.rawText = QStringLiteral("hello");
    // The task of a failed save ends normally; the failure arrives through problemReported, so the
    // count below covers both steps.
    test::await(history.save(record));
    test::await(history.reloadRecentEntries());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0][0].toString().startsWith(QStringLiteral("History is unavailable: ")));
    EXPECT_EQ(history.problem(), told[0][0].toString());
}

// The history goes (the app quits) while a save runs on its worker: the row
// is written, and the save's end touches nothing of the history.
TEST_F(App, HistoryDestroyedWhileASaveRunsEndsTheSave)
{
    const QString file = dir.filePath(QStringLiteral("history.sqlite3"));
    auto history = std::make_unique<HistoryModel>([file] {
        QThread::msleep(100); // a slow disk: the save is still queued when the history goes
        return std::make_unique<HistoryStore>(file);
    });
    int reloads = 0;
    QObject::connect(history.get(), &HistoryModel::recentEntriesChanged, [&] { ++reloads; });
    DictationRecord record;
    record.rawText = QStringLiteral("hello");
    // A QCoro task starts when it is called, not when it is awaited, so the save is already under
    // way when the history is destroyed on the next line.
    QCoro::Task<void> saving = history->save(record);
    history.reset(); // waits for its worker
    // When the coroutine is resumed its owner is gone, and it ends with this exception before it
    // can reach the reload: no recentEntriesChanged is counted. The row is then read through a new
    // store on the same file.
    EXPECT_THROW(test::await(std::move(saving)), TaskScope::OwnerGone);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(HistoryStore(file).recent(3).size(), 1);
}

TEST_F(App, CleanupSuccessFallbackAndChainRebuiltEachTime)
{
    // The reply has a space at each end and the pasted text has none, so it is trimmed on the way.
    server.handler = [](const auto &) { return Response{200, R"({"message":{"content":" Hello, world. "}})"}; };
    make();
    enableOllama(server.baseUrl());
    dictate();
    EXPECT_EQ(injector->pasted.last(), QStringLiteral("Hello, world."));
    EXPECT_EQ(history()[0].rawText, QStringLiteral("um hello world"));
    EXPECT_EQ(history()[0].cleanedText, QStringLiteral("Hello, world."));
    EXPECT_EQ(history()[0].presetName, QStringLiteral("Clean Filler Words"));

    // A stalled server: the raw text goes in after the limit; the message stays after the paste.
    server.handler = [](const auto &) { Response r; r.hang = true; return r; };
    QStringList messages;
    QObject::connect(app.get(), &AppState::lastStatusMessageChanged, app.get(), [&] { messages << app->lastStatusMessage().value_or("<none>"); });
    dictate();
    EXPECT_EQ(injector->pasted.last(), QStringLiteral("um hello world"));
    // Looks in the collected messages as well as at the last one: the first check shows that the
    // failure was announced, the second that nothing replaced it after the paste.
    EXPECT_TRUE(messages.contains(QStringLiteral("Cleanup failed: timed out after 0.4 s — the text is as you said it.")))
        << messages.join('|').toStdString();
    EXPECT_EQ(app->lastStatusMessage(), QStringLiteral("Cleanup failed: timed out after 0.4 s — the text is as you said it."));
    EXPECT_FALSE(history()[0].cleanedText);

    // Switching to OpenAI without a key: no request is sent, the raw text is pasted.
    const int before = int(server.requests.size());
    PostProcessingSettings openAI = app->postProcessingSettings();
    openAI.provider = AIProvider::openAI;
    openAI.openAIBaseURL = server.baseUrl();
    app->setPostProcessingSettings(openAI);
    // Called without a dictation. A missing key does not throw here: it comes back as the
    // fallbackReason of an ordinary outcome.
    const auto outcome = test::await(app->runPostProcessing(QStringLiteral("raw words")));
    EXPECT_EQ(outcome.fallbackReason, PostProcessingError::missingAPIKey().description());
    EXPECT_EQ(int(server.requests.size()), before);

    // With an empty preset list the instruction is that of "Clean Filler Words".
    server.handler = [](const auto &) { return Response{200, R"({"message":{"content":"ok"}})"}; };
    PostProcessingSettings empty = app->postProcessingSettings();
    empty.provider = AIProvider::ollama;
    empty.presets.clear();
    app->setPostProcessingSettings(empty);
    // With no preset to name, the status says just that cleanup is on, yet the request below still
    // carries a built-in instruction.
    EXPECT_EQ(app->activePresetName(), QStringLiteral("Enabled"));
    test::await(app->runPostProcessing(QStringLiteral("x")));
    EXPECT_TRUE(server.requests.last().body.contains("Remove filler words"));
}

// Every cleanup that falls back is told where the user looks, by its reason:
// the status line until the next dictation (a paste, also pasting again, does
// not wipe it) and the HUD's notice once the paste is done. A real loopback
// server answers.
TEST_F(App, EveryCleanupFallbackIsToldByItsReason)
{
    const QString asSaid = QStringLiteral(" — the text is as you said it.");
    enum class Provider { ollama, openAI };
    const struct {
        const char *what;
        Provider provider;
        std::function<Response()> answer;
        bool silentKeyring;
        QString reason;
    } cases[] = {
        {"the server answers 500", Provider::ollama, [] { return Response{500, R"({"error":"boom"})"}; }, false,
         QStringLiteral("the server answered 500")},
        {"the server stalls", Provider::ollama, [] { Response r; r.hang = true; return r; }, false,
         QStringLiteral("timed out after 0.4 s")},
        {"the reply is empty", Provider::ollama, [] { return Response{200, R"({"message":{"content":"  "}})"}; }, false,
         QStringLiteral("Empty LLM response")},
        {"no key is saved", Provider::openAI, [] { return Response{200, "{}"}; }, false,
         PostProcessingError::missingAPIKey().description()},
        {"the keyring does not answer", Provider::openAI, [] { return Response{200, "{}"}; }, true,
         PostProcessingError::keyringUnavailable().description()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        app.reset();
        // Set before make(), which installs a keychain when there is one. The other rows use the
        // one from fakeAppServices, in which no key has been saved.
        keychain = c.silentKeyring ? std::make_shared<SilentKeychainStore>() : nullptr;
        injector->pasted.clear();
        server.handler = [&](const auto &) { return c.answer(); };
        make();
        PostProcessingSettings cleanup;
        cleanup.isEnabled = true;
        // Both addresses point to the loopback server, so no row depends on a public service,
        // whichever provider it picks.
        cleanup.ollamaBaseURL = server.baseUrl();
        cleanup.openAIBaseURL = server.baseUrl();
        cleanup.provider = c.provider == Provider::ollama ? AIProvider::ollama : AIProvider::openAI;
        app->setPostProcessingSettings(cleanup);
        dictate();
        ASSERT_FALSE(injector->pasted.isEmpty());
        EXPECT_EQ(injector->pasted.last(), QStringLiteral("um hello world"));
        const QString told = QStringLiteral("Cleanup failed: ") + c.reason + asSaid;
        EXPECT_EQ(app->lastStatusMessage().value_or(QString()), told) << "the paste does not wipe it";
        // noticeDuration has its default of 5 s here, so the notice is still up when it is read,
        // even with the 0.4 s of the stalled server before it.
        EXPECT_EQ(app->hudNotice(), told);
        EXPECT_EQ(app->hudNoticeKind(), AppState::HudNoticeKind::cleanup);
        test::await(app->pasteLastDictation());
        EXPECT_EQ(injector->pasted.size(), 2) << "pasted again";
        EXPECT_EQ(app->lastStatusMessage().value_or(QString()), told) << "nor does pasting it again";
    }
    // The next dictation, cleaned: the word is over.
    app.reset();
    keychain = nullptr;
    server.handler = [](const auto &) { return Response{200, R"({"message":{"content":"Hello, world."}})"}; };
    make();
    enableOllama(server.baseUrl());
    server.handler = [](const auto &) { return Response{500, "{}"}; };
    dictate();
    // Makes sure that there is a notice to clear; otherwise the empty one at the end would prove
    // nothing.
    ASSERT_FALSE(app->hudNotice().isEmpty());
    server.handler = [](const auto &) { return Response{200, R"({"message":{"content":"Hello, world."}})"}; };
    dictate();
    EXPECT_EQ(injector->pasted.last(), QStringLiteral("Hello, world."));
    EXPECT_FALSE(app->lastStatusMessage());
    EXPECT_TRUE(app->hudNotice().isEmpty());
}

// Killed while the last stretch is transcribed: the text transcribed during
// the hold is in an owner-only journal (real files), and the next start puts
// it in the history and says so. Finished, cancelled or in incognito, no
// journal is left.
TEST_F(App, TheTextOfAHoldSurvivesAKillBeforeTheEnd)
{
    QTemporaryDir journals;
    journalFolder = journals.path();
    // Has the audio transcribed in stretches while the key is held. Without it the text would
    // first exist after the release, and there would be nothing to keep in a journal.
    voiceActivity = std::make_shared<FakeVoiceActivity>();
    auto journalFiles = [&] {
        // Lets the history finish its pending work before the folder is listed, so the count does
        // not depend on timing. It needs a living app.
        app->history().waitForIdle();
        return QDir(journals.path()).entryList({QStringLiteral("scrivo-dictation-*.journal")}, QDir::Files);
    };
    for (const bool incognito : {false, true}) {
        SCOPED_TRACE(incognito ? "incognito" : "kept");
        app.reset();
        // A file, so that the rows outlast the restart, and one per round: the incognito round
        // comes second and expects no entries, but in a shared file it would find those of the
        // first.
        const QString history = dir.filePath(incognito ? QStringLiteral("incognito.sqlite3") : QStringLiteral("history.sqlite3"));
        openHistory = [history] { return std::make_unique<HistoryStore>(history); };
        make();
        app->setIncognitoMode(incognito);
        engine->replies = {QStringLiteral("We met at noon.")};
        // The second of silence ends the stretch of speech, so its text shows in the preview while
        // the recording goes on.
        capture->live = {fakeSpeech(1.0), fakeSilence(1.0)};
        app->triggerStartRecording(false);
        ASSERT_TRUE(test::eventually([&] { return app->dictationPreview() == QStringLiteral("We met at noon."); }))
            << app->dictationPreview().toStdString();
        EXPECT_EQ(journalFiles().size(), incognito ? 0 : 1);
        // The last stretch takes long; Scrivo is killed meanwhile (nothing of the end runs).
        engine->delayMs = 600000;
        capture->samples = fakeSpeech(0.8);
        advance(3.0);
        app->triggerStopRecording(false);
        ASSERT_TRUE(test::eventually([&] { return engine->requests.size() >= std::size_t(2); }));
        app.reset();
        // Taken back before the next start; the dictations later in this round need quick answers
        // from the same engine.
        engine->delayMs = 0;
        make();
        test::await(app->recoverAfterKill());
        const QList<TranscriptEntry> entries = test::await(app->history().search({}));
        // In incognito no journal was written, so there is nothing to recover, and the checks that
        // count journals are skipped.
        if (incognito) {
            EXPECT_TRUE(entries.isEmpty());
            continue;
        }
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].rawText, QStringLiteral("We met at noon."));
        EXPECT_EQ(app->lastStatusMessage(), QStringLiteral("Scrivo was stopped before it had saved your last dictation; it is in the history now."));
        EXPECT_TRUE(journalFiles().isEmpty());

        // Finished or cancelled: nothing is left for a next start.
        engine->replies = {QStringLiteral("Second one.")};
        capture->live = {fakeSpeech(1.0), fakeSilence(1.0)};
        // The rest of the recording is a moment of silence, so the text comes from the stretch
        // transcribed during the hold.
        capture->samples = fakeSilence(0.1);
        app->triggerStartRecording(false);
        ASSERT_TRUE(test::eventually([&] { return !app->dictationPreview().isEmpty(); }));
        advance(3.0);
        app->triggerStopRecording(false);
        test::await(app->waitUntilIdle());
        EXPECT_TRUE(journalFiles().isEmpty()) << journalFiles().join(',').toStdString();
        engine->replies = {QStringLiteral("Never mind.")};
        capture->live = {fakeSpeech(1.0), fakeSilence(1.0)};
        app->triggerStartRecording(false);
        ASSERT_TRUE(test::eventually([&] { return !app->dictationPreview().isEmpty(); }));
        // Proves that the journal exists before the cancel, so the empty folder afterwards means
        // that it was removed.
        EXPECT_EQ(journalFiles().size(), 1);
        app->triggerCancelRecording();
        test::await(app->waitUntilIdle());
        EXPECT_TRUE(journalFiles().isEmpty());
    }
}

TEST_F(App, VocabularyFileChangesApplyToTheNextDictationAndTheCleanupRequest)
{
    server.handler = [](const auto &) { return Response{200, R"({"message":{"content":"Hello world."}})"}; };
    make();
    enableOllama(server.baseUrl());
    dictate();
    // Kept for the byte comparison at the end, when the vocabulary is empty again.
    const QByteArray plain = server.requests.last().body;
    EXPECT_EQ(engine->requests.back().prompt, QString());

    // Another editor writes the file while Scrivo runs.
    QDir().mkpath(QFileInfo(vocabularyPath()).absolutePath());
    {
        QFile file(vocabularyPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The two kinds of line act in different places. "Kubernetes" goes into the engine's
        // prompt and the cleanup request. "hello => Hi" adds its right side to the request and is
        // applied to the cleaned text without regard to letter case, so "Hello world." is pasted
        // as "Hi world.".
        file.write("Kubernetes\nhello => Hi\n");
    }
    dictate();
    EXPECT_EQ(engine->requests.back().prompt, QStringLiteral("Kubernetes."));
    const QByteArray withWords = server.requests.last().body;
    // The request body is JSON, in which a line break is a backslash followed by n; that is why
    // the expected text has \\n.
    EXPECT_TRUE(withWords.contains("spell them exactly as written here when they occur:\\nKubernetes\\nHi"))
        << withWords.toStdString();
    EXPECT_EQ(injector->pasted.last(), QStringLiteral("Hi world."));

    // Emptied again: the request is byte for byte what it was.
    {
        QFile file(vocabularyPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A file with nothing but a comment line counts as empty.
        file.write("# nothing yet\n");
    }
    dictate();
    EXPECT_EQ(server.requests.last().body, plain);
    EXPECT_EQ(injector->pasted.last(), QStringLiteral("Hello world."));
}

TEST_F(App, AccessibilityPollIsReplacedNotStacked)
{
    make();
    // Started twice and stopped once: a second poll stacked on the first would still be running
    // after the stop.
    app->startAccessibilityPolling();
    app->startAccessibilityPolling();
    EXPECT_TRUE(app->isAccessibilityPolling());
    app->stopAccessibilityPolling();
    EXPECT_FALSE(app->isAccessibilityPolling());
    test::await(app->refreshPermissions()); // the microphone is asked off the GUI thread
    EXPECT_TRUE(app->microphoneGranted());
    EXPECT_TRUE(app->accessibilityGranted());
}

TEST_F(App, ToggleShortcutIsBoundAtOnceStoredAndRestoredAfterARestart)
{
    make();
    const auto ctrlAltD = *parseShortcut(QStringLiteral("Ctrl+Alt+D"));
    // The result is an optional error text, so an empty one means that the shortcut was bound and
    // stored.
    EXPECT_FALSE(app->setToggleDictationShortcut(QStringLiteral("Ctrl+Alt+D")));
    EXPECT_EQ(keyboard.bindings[toggleDictationShortcutName], ctrlAltD);

    keyboard.takenCombination = *parseShortcut(QStringLiteral("Ctrl+Alt+F"));
    EXPECT_EQ(app->setToggleDictationShortcut(QStringLiteral("Ctrl+Alt+F")), QStringLiteral("taken"));
    EXPECT_EQ(app->toggleDictationShortcut(), QStringLiteral("Ctrl+Alt+D")) << "a refused combination is not stored";
    // Text that does not parse as a shortcut is refused with an error too, just like a combination
    // that is taken.
    EXPECT_TRUE(app->setToggleDictationShortcut(QStringLiteral("Ctrl+Nonsense+")));

    app.reset();
    // Forgets the binding of the first run, so the one found after make() must come from the
    // stored preference.
    keyboard.bindings.clear();
    make();
    EXPECT_EQ(keyboard.bindings[toggleDictationShortcutName], ctrlAltD);
    // An empty text is a valid value and no error: it takes the shortcut away.
    EXPECT_FALSE(app->setToggleDictationShortcut(QString()));
    EXPECT_TRUE(keyboard.bindings[toggleDictationShortcutName].isEmpty()) << "cleared";
}
