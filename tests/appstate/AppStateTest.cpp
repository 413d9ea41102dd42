#include "appstate/AppState.h"
#include "hotkeys/FakeKeyboard.h"
#include "appstate/PipelineFakes.h"
#include "support/Async.h"
#include "support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

using namespace scrivo;
using namespace scrivo::test;
using Response = HttpTestServer::Response;

namespace {

const TimePoint t0 = TimePoint{} + std::chrono::hours(24 * 365 * 56);

struct Pipeline : ::testing::Test {
    QTemporaryDir dir;
    FakeKeyboard keyboard;
    QNetworkAccessManager network;
    HttpTestServer server;
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::shared_ptr<FakeInjector> injector = std::make_shared<FakeInjector>();
    QStringList hud;
    TimePoint now = t0;
    std::unique_ptr<AppState> app;
    bool withHistory = true;

    QString prefsPath() const { return dir.filePath(QStringLiteral("config/scrivo/preferences.ini")); }

    AppState &make()
    {
        AppServices s;
        s.preferences = std::make_unique<Preferences>(prefsPath());
        s.keychain = std::make_unique<InMemoryKeychainStore>();
        s.transcriptionEngine = engine;
        s.modelManager = std::make_unique<ModelManager>(dir.filePath(QStringLiteral("Models")), *engine, nullptr);
        s.modelManager->setIdleUnloadMinutes(0);
        s.audioCapture = capture;
        s.textInjector = injector;
        s.hotkeyManager = std::make_unique<HotkeyManager>(keyboard, keyboard, [this] { return now; });
        if (withHistory)
            s.openHistory = [] { return std::make_unique<HistoryStore>(true); };
        s.makeHud = [this](AppState &) { return std::make_unique<FakeHud>(hud); };
        s.frontmostApplicationId = [] { return QStringLiteral("org.example.Editor"); };
        s.microphoneAvailable = [] { return true; };
        s.inputInjectionAvailable = [] { return true; };
        s.network = &network;
        s.clock = [this] { return now; };
        s.cleanupTimeoutSeconds = 0.4;
        app = std::make_unique<AppState>(std::move(s));
        return *app;
    }

    void advance(double seconds) { now = addSeconds(now, seconds); }
    // Hold the key for `seconds`, let go, and wait for the dictation to finish.
    void dictate(double seconds = 2.0)
    {
        app->triggerStartRecording(false);
        advance(seconds);
        app->triggerStopRecording(false);
        test::await(app->waitUntilIdle());
        QCoreApplication::processEvents();
    }
    QList<TranscriptEntry> history() { return app->historyStore()->all(); }
    void enableOllama(const QString &baseUrl)
    {
        PostProcessingSettings settings;
        settings.isEnabled = true;
        settings.ollamaBaseURL = baseUrl;
        app->setPostProcessingSettings(settings);
    }
};

} // namespace

TEST_F(Pipeline, FreshPreferencesAndStoredSpellings)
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
        QSettings ini(prefsPath(), QSettings::IniFormat);
        ini.setValue("scrivo.selectedLanguage", "ES");
        ini.setValue("scrivo.selectedModifier", "LeftOption");
        ini.setValue("scrivo.doubleTapToggleEnabled", false);
        ini.setValue("scrivo.postProcessingSettings", QByteArray("{not json"));
    }
    make();
    EXPECT_EQ(app->selectedLanguage(), DictationLanguage::english);
    EXPECT_EQ(app->selectedModifier(), PushToTalkModifier::rightOption);
    EXPECT_FALSE(app->doubleTapToggleEnabled());
    EXPECT_EQ(app->postProcessingSettings().presets.size(), 3);
    EXPECT_EQ(QSettings(prefsPath(), QSettings::IniFormat).value("scrivo.postProcessingSettings").toByteArray(),
              QByteArray("{not json")) << "stays until the next assignment";

    app->setSelectedModifier(PushToTalkModifier::leftOption);
    EXPECT_EQ(app->hotkeyManager().selectedModifier, PushToTalkModifier::leftOption);
    app->setIncognitoMode(false); // equal values are written too
    EXPECT_TRUE(QSettings(prefsPath(), QSettings::IniFormat).contains("scrivo.incognitoMode"));
    EXPECT_EQ(QSettings(prefsPath(), QSettings::IniFormat).value("scrivo.selectedModifier").toString(), QStringLiteral("leftOption"));
}

TEST_F(Pipeline, LanguageChoiceSwitchesOrExplains)
{
    make();
    app->selectLanguage(DictationLanguage::spanish);
    EXPECT_EQ(app->lastStatusMessage(),
              QStringLiteral("Base English is English-only. Download Small Multilingual (~216 MB) to dictate in Spanish (Español)."));
    app->selectLanguage(DictationLanguage::english);
    EXPECT_FALSE(app->lastStatusMessage());

    const QString folder = dir.filePath(QStringLiteral("Models/models/ggerganov/whisper.cpp/openai_whisper-small_216MB"));
    QDir().mkpath(folder);
    QFile f(folder + "/ggml-small-q5_1.bin");
    f.open(QIODevice::WriteOnly);
    f.write("lmgg....");
    f.close();
    app->modelManager().refreshStatuses();
    app->selectLanguage(DictationLanguage::spanish);
    EXPECT_EQ(app->selectedModelId(), QStringLiteral("openai_whisper-small_216MB"));
    EXPECT_EQ(app->lastStatusMessage(), QStringLiteral("Switched model to Small Multilingual (Fast) for Spanish (Español)."));
    app->selectLanguage(DictationLanguage::english);
    EXPECT_TRUE(app->lastStatusMessage()) << "only English-only messages are cleared";
}

TEST_F(Pipeline, HoldToTalkPastesRecordsAndFinishes)
{
    make();
    dictate();
    EXPECT_EQ(injector->pasted, QStringList{"um hello world"});
    EXPECT_EQ(capture->calls, (QStringList{"start 1", "stop 1"}));
    EXPECT_EQ(hud, (QStringList{"show", "hide"}));
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].rawText, QStringLiteral("um hello world"));
    EXPECT_FALSE(history()[0].cleanedText);
    EXPECT_EQ(history()[0].durationSeconds, 2.0);
    EXPECT_EQ(history()[0].targetAppBundleId, QStringLiteral("org.example.Editor"));
    EXPECT_EQ(app->recentEntries().size(), 1);
    EXPECT_FALSE(app->stateMachine().state().isBusy());
}

TEST_F(Pipeline, EdgeCases)
{
    struct Case {
        const char *name;
        std::function<void(Pipeline &)> act;
        std::function<void(Pipeline &)> check;
    };
    const Case cases[] = {
        {"short release discards", [](Pipeline &p) { p.app->triggerStartRecording(false); p.advance(0.2); p.app->triggerStopRecording(false); QCoreApplication::processEvents(); },
         [](Pipeline &p) {
             EXPECT_EQ(p.capture->calls, (QStringList{"start 1", "cancel 1"}));
             EXPECT_EQ(p.hud, (QStringList{"show", "hide"}));
             EXPECT_EQ(p.app->audioLevel(), 0.0f);
             EXPECT_TRUE(p.engine->calls.isEmpty());
             EXPECT_FALSE(p.app->lastStatusMessage());
         }},
        {"escape while recording", [](Pipeline &p) { p.app->triggerStartRecording(false); p.app->triggerCancelRecording(); QCoreApplication::processEvents(); },
         [](Pipeline &p) {
             EXPECT_EQ(p.capture->calls, (QStringList{"start 1", "cancel 1"}));
             EXPECT_FALSE(p.app->stateMachine().state().isBusy());
             EXPECT_TRUE(p.injector->pasted.isEmpty());
         }},
        {"whitespace transcript", [](Pipeline &p) { p.engine->transcript = QStringLiteral(" \n\t "); p.dictate(); },
         [](Pipeline &p) {
             EXPECT_TRUE(p.injector->pasted.isEmpty());
             EXPECT_TRUE(p.history().isEmpty());
             EXPECT_EQ(p.hud, (QStringList{"show", "hide"}));
         }},
        {"transcription failure", [](Pipeline &p) { p.engine->failTranscription = true; p.dictate(); },
         [](Pipeline &p) {
             EXPECT_EQ(p.app->lastStatusMessage(), QStringLiteral("Transcription failed: No Whisper model is currently loaded."));
             EXPECT_TRUE(p.history().isEmpty());
         }},
        {"secure field", [](Pipeline &p) { p.injector->failWith = TextInjectionError::Case::secureFieldActive; p.dictate(); },
         [](Pipeline &p) {
             EXPECT_EQ(p.app->lastStatusMessage(), QStringLiteral("Skipped paste into secure password field."));
             EXPECT_EQ(p.history().size(), 1) << "still recorded";
             EXPECT_EQ(p.app->recentEntries().size(), 1);
         }},
        {"no input injection", [](Pipeline &p) { p.injector->failWith = TextInjectionError::Case::accessibilityDeniedCopiedToClipboard; p.dictate(); },
         [](Pipeline &p) { EXPECT_EQ(p.app->lastStatusMessage(), QStringLiteral("Accessibility disabled — transcript copied to clipboard.")); }},
        {"incognito", [](Pipeline &p) { p.app->setIncognitoMode(true); p.dictate(); },
         [](Pipeline &p) {
             EXPECT_EQ(p.injector->pasted.size(), 1);
             EXPECT_TRUE(p.history().isEmpty());
         }},
        {"stale microphone failure", [](Pipeline &p) {
             p.capture->failStartAfterMs[1] = 100;
             p.app->triggerStartRecording(false);
             p.app->triggerCancelRecording();
             p.app->triggerStartRecording(false); // session 2 is current when session 1 fails
             QTest::qWait(200);
         },
         [](Pipeline &p) {
             EXPECT_FALSE(p.app->lastStatusMessage());
             EXPECT_TRUE(p.app->stateMachine().state().isRecording());
         }},
        {"current microphone failure", [](Pipeline &p) {
             p.capture->failStartAfterMs[1] = 20;
             p.app->triggerStartRecording(true);
             QTest::qWait(100);
         },
         [](Pipeline &p) {
             EXPECT_EQ(p.app->lastStatusMessage(), QStringLiteral("Microphone error: No active audio input device available."));
             EXPECT_FALSE(p.app->stateMachine().state().isBusy());
             EXPECT_FALSE(p.app->hotkeyManager().isToggleLatched());
             EXPECT_EQ(p.hud.last(), QStringLiteral("hide"));
         }},
        {"Spanish with an English-only model", [](Pipeline &p) {
             p.app->setSelectedLanguage(DictationLanguage::spanish);
             p.injector->failWith = TextInjectionError::Case::emptyText; // keep the warning visible
             p.dictate();
         },
         [](Pipeline &p) {
             EXPECT_TRUE(p.engine->calls.contains(QStringLiteral("transcribe es")));
             EXPECT_EQ(p.app->lastStatusMessage(), QStringLiteral("Paste error: There was no text to insert."));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        capture = std::make_shared<FakeCapture>();
        engine = std::make_shared<FakeEngine>();
        injector = std::make_shared<FakeInjector>();
        hud.clear();
        app.reset();
        QFile::remove(prefsPath());
        make();
        c.act(*this);
        c.check(*this);
    }
}

TEST_F(Pipeline, LatchedStartRefusedWhileBusyClearsTheLatch)
{
    make();
    app->triggerStartRecording(false);
    advance(1);
    app->triggerStopRecording(false); // transcribing now
    app->hotkeyManager().processModifierTransition(true, now);
    app->hotkeyManager().processModifierTransition(false, addSeconds(now, 0.1));
    app->hotkeyManager().processModifierTransition(true, addSeconds(now, 0.2));
    ASSERT_TRUE(app->hotkeyManager().isToggleLatched());
    app->triggerStartRecording(true);
    EXPECT_FALSE(app->hotkeyManager().isToggleLatched());
    test::await(app->waitUntilIdle());
}

TEST_F(Pipeline, CleanupSuccessFallbackAndChainRebuiltEachTime)
{
    server.handler = [](const auto &) { return Response{200, R"({"message":{"content":" Hello, world. "}})"}; };
    make();
    enableOllama(server.baseUrl());
    dictate();
    EXPECT_EQ(injector->pasted.last(), QStringLiteral("Hello, world."));
    EXPECT_EQ(history()[0].rawText, QStringLiteral("um hello world"));
    EXPECT_EQ(history()[0].cleanedText, QStringLiteral("Hello, world."));
    EXPECT_EQ(history()[0].presetName, QStringLiteral("Clean Filler Words"));

    // A stalled server: the raw text goes in after the limit; the paste clears the message.
    server.handler = [](const auto &) { Response r; r.hang = true; return r; };
    QStringList messages;
    QObject::connect(app.get(), &AppState::lastStatusMessageChanged, app.get(), [&] { messages << app->lastStatusMessage().value_or("<none>"); });
    dictate();
    EXPECT_EQ(injector->pasted.last(), QStringLiteral("um hello world"));
    EXPECT_TRUE(messages.contains(QStringLiteral("AI cleanup fell back to raw transcript (The operation couldn't be completed. (Scrivo.PostProcessingError error 3.)).")));
    EXPECT_FALSE(app->lastStatusMessage());
    EXPECT_FALSE(history()[0].cleanedText);

    // Switching to OpenAI without a key: no request is sent, the raw text is pasted.
    const int before = int(server.requests.size());
    PostProcessingSettings openAI = app->postProcessingSettings();
    openAI.provider = AIProvider::openAI;
    openAI.openAIBaseURL = server.baseUrl();
    app->setPostProcessingSettings(openAI);
    const auto outcome = test::await(app->runPostProcessing(QStringLiteral("raw words")));
    EXPECT_EQ(outcome.fallbackReason, PostProcessingError::missingAPIKey().description());
    EXPECT_EQ(int(server.requests.size()), before);

    // With an empty preset list the instruction is that of "Clean Filler Words".
    server.handler = [](const auto &) { return Response{200, R"({"message":{"content":"ok"}})"}; };
    PostProcessingSettings empty = app->postProcessingSettings();
    empty.provider = AIProvider::ollama;
    empty.presets.clear();
    app->setPostProcessingSettings(empty);
    EXPECT_EQ(app->activePresetName(), QStringLiteral("Enabled"));
    test::await(app->runPostProcessing(QStringLiteral("x")));
    EXPECT_TRUE(server.requests.last().body.contains("Remove filler words"));
}

TEST_F(Pipeline, AccessibilityPollIsReplacedNotStacked)
{
    make();
    app->startAccessibilityPolling();
    app->startAccessibilityPolling();
    EXPECT_TRUE(app->isAccessibilityPolling());
    app->stopAccessibilityPolling();
    EXPECT_FALSE(app->isAccessibilityPolling());
    test::await(app->refreshPermissions()); // the microphone is asked off the GUI thread
    EXPECT_TRUE(app->microphoneGranted());
    EXPECT_TRUE(app->accessibilityGranted());
}
