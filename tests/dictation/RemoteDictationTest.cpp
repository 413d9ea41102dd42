// Dictations with the transcription server chosen, against whisper.cpp's own
// server (built from the pinned source, with the test model) on 127.0.0.1 and
// against loopback servers that misbehave on purpose. Every dictation ends in
// a pasted transcript or a clear message with the recording kept.
#include "dictation/DictationPipeline.h"
#include "dictation/PipelineFakes.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/HttpTestServer.h"
#include "support/ManualClock.h"
#include "support/TestData.h"
#include "support/WhisperServer.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

using namespace scrivo;
using namespace scrivo::test;
using Response = HttpTestServer::Response;

namespace {

// Expected back as the Bearer token on requests, and searched for in the messages shown to the
// user, where it must not appear.
const QString serverKey = QStringLiteral("sk-remote-Secret456");
const char *jfkWords = "ask not what your country can do for you";

// A free coroutine rather than a coroutine lambda: its parameter lives in the coroutine frame,
// while captures belong to the lambda object and go when that goes. The two helpers below are free
// functions for the same reason.
QCoro::Task<std::optional<QString>> readKey(std::optional<QString> key) { co_return key; }
QCoro::Task<PostProcessingOutcome> noCleanup(QString raw) { co_return PostProcessingOutcome{raw, false, {}}; }
// Appends through a pointer, so the list has to outlive every task made here; the fixture passes
// its own member.
QCoro::Task<void> keep(QList<DictationRecord> *records, DictationRecord record)
{
    records->append(std::move(record));
    co_return;
}

// Looks for one phrase instead of comparing the whole transcript, so differences in the words
// around it do not fail a test.
bool saysJfk(const QString &text) { return joinedWords(text).find(jfkWords) != std::string::npos; }

// Runs a real pipeline with a fake microphone and a fake paste target around it. A test first sets
// serverUrl, limits and time as it needs them, then calls make(), then dictates and looks at
// injector, records and status. Googletest builds a new fixture for each test, so only the static
// server carries over from one test to the next.
struct RemoteDictation : ::testing::Test {
    static inline std::unique_ptr<WhisperServer> server; // one for the suite: loading it takes a while
    static inline std::string serverProblem;
    static void SetUpTestSuite()
    {
        // A failed start leaves server null and keeps the reason, which SetUp then reports as the
        // failure of each test instead of letting it use a null server.
        try {
            server = std::make_unique<WhisperServer>(dataPath("ggml-tiny.bin"));
        } catch (const std::exception &e) {
            serverProblem = e.what();
        }
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { ASSERT_TRUE(server) << serverProblem; }

    QTemporaryDir dir;
    QNetworkAccessManager network;
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    std::shared_ptr<WhisperEngine> local;
    std::shared_ptr<FakeInjector> injector = std::make_shared<FakeInjector>();
    std::unique_ptr<ModelManager> models;
    DictationSettings settings{WhisperModelInfo::defaultModelId, DictationLanguage::english, {}, false,
                               TranscriptionPlace::remote, QStringLiteral("whisper-tiny")};
    // Member initializers run before SetUp has checked the server, so a null one has to be handled
    // here too.
    QString serverUrl = server ? server->baseUrl() : QString();
    // The last value is the cap on the reply, 1024 * 1024 bytes, which the oversized answer below
    // is told about as 1 MiB.
    RemoteTranscriptionLimits limits{std::chrono::seconds(2), std::chrono::minutes(1), std::chrono::seconds(1), 1024 * 1024};
    QList<DictationRecord> records;
    std::optional<QString> status;
    std::unique_ptr<DictationPipeline> pipeline;
    std::optional<test::ManualClock> time; // none: the real clock times the hold

    QString modelsDir() const { return dir.filePath(QStringLiteral("Models")); }

    // Can be called again within a test: engine, model manager and pipeline are new each time,
    // while injector, records, status and the models directory keep what they held. Passing false
    // installs no model but does not remove one from an earlier call either.
    void make(bool withLocalModel)
    {
        // The pipeline holds the model manager by raw pointer, so it has to go before that manager
        // is replaced below.
        pipeline.reset();
        capture->samples = readWav16k(dataPath("jfk.wav"));
        // The tiny model is installed under the id the settings name, so the local fallback finds
        // it as the chosen model.
        if (withLocalModel)
            installTinyModel(modelsDir(), settings.modelId);
        local = std::make_shared<WhisperEngine>(modelsDir());
        // No downloader: a download attempt would fail loudly instead of passing unnoticed.
        models = std::make_unique<ModelManager>(modelsDir(), *local, nullptr);
        DictationServices s;
        s.audioCapture = capture;
        s.transcriptionEngine = local;
        s.remoteTranscriptionEngine = std::make_shared<RemoteTranscriptionEngine>(
            [this] { return RemoteTranscriptionSettings{serverUrl, QStringLiteral("whisper-tiny")}; },
            [] { return readKey(serverKey); }, &network, limits);
        s.modelManager = models.get();
        s.textInjector = injector;
        // Read through the fixture on each call, so the pipeline sees the settings as they are at
        // that moment.
        s.settings = [this] { return settings; };
        s.runPostProcessing = [](QString raw, QString, PostProcessingSettings) { return noCleanup(std::move(raw)); };
        s.record = [this](DictationRecord r) { return keep(&records, std::move(r)); };
        // Looked at only here, so a test that wants the manual clock must set time before calling
        // make().
        if (time)
            s.clock = time->steadyClock();
        pipeline = std::make_unique<DictationPipeline>(std::move(s));
        QObject::connect(pipeline.get(), &DictationPipeline::statusMessage, pipeline.get(),
                         [this](std::optional<QString> message, StatusKind) { status = message; });
    }

    // The hold lasts 350 ms, but the fake capture hands over the whole of jfk.wav on release,
    // whatever the hold.
    void dictate()
    {
        pipeline->triggerStartRecording(false);
        QCoreApplication::processEvents();
        QTest::qWait(350); // longer than the shortest recording kept
        pipeline->triggerStopRecording(false);
        test::await(pipeline->waitUntilIdle());
        QCoreApplication::processEvents();
    }
    void retry()
    {
        pipeline->retryKeptRecording();
        test::await(pipeline->waitUntilIdle());
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(RemoteDictation, TheServerTranscribesWithoutAnyLocalModel)
{
    make(false);
    dictate();
    ASSERT_EQ(injector->pasted.size(), 1) << status.value_or(QString()).toStdString();
    EXPECT_TRUE(saysJfk(injector->pasted[0])) << injector->pasted[0].toStdString();
    EXPECT_FALSE(status) << status->toStdString();
    ASSERT_EQ(records.size(), 1);
    // The record names the model that did the work: the server's here, settings.modelId when this
    // computer stepped in.
    EXPECT_EQ(records[0].modelId, QStringLiteral("whisper-tiny"));
    // Nothing was loaded or fetched for it here.
    EXPECT_EQ(models->status(settings.modelId).kind, ModelManager::ModelStatus::Kind::notDownloaded);
    EXPECT_FALSE(local->loadedModelId());
}

TEST_F(RemoteDictation, AStoppedServerFallsBackToThisComputerOrKeepsTheRecordingForRetry)
{
    make(true);
    server->stop();
    dictate();
    ASSERT_EQ(injector->pasted.size(), 1);
    EXPECT_TRUE(saysJfk(injector->pasted[0])) << injector->pasted[0].toStdString();
    EXPECT_EQ(status, QStringLiteral("The transcription server failed (could not connect to 127.0.0.1) — transcribed on this computer."));
    // value(0) gives a default record when the list is empty, so a missing record fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(records.value(0).modelId, settings.modelId);
    EXPECT_FALSE(pipeline->hasKeptRecording());

    // Without a local model: a clear message, the recording kept, and Retry
    // once the server is back.
    QDir(modelsDir()).removeRecursively();
    make(false);
    dictate();
    // Started only after the dictation has failed, and ahead of the assertions that could leave
    // the test early, since later tests share this server. Retry still uses the serverUrl taken at
    // construction, so the server has to come back at the same address.
    server->start();
    // Still the one paste from the first dictation, as make() keeps the injector; the retry below
    // brings it to two.
    EXPECT_TRUE(injector->pasted.size() == 1);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, QStringLiteral("The server could not transcribe: could not connect to 127.0.0.1. No model is on "
                                      "this computer to fall back on. The recording is kept — choose Retry to "
                                      "transcribe it again."));
    EXPECT_TRUE(pipeline->hasKeptRecording());
    EXPECT_EQ(models->status(settings.modelId).kind, ModelManager::ModelStatus::Kind::notDownloaded)
        << "no download is started";
    retry();
    ASSERT_EQ(injector->pasted.size(), 2) << status.value_or(QString()).toStdString();
    EXPECT_TRUE(saysJfk(injector->pasted[1])) << injector->pasted[1].toStdString();
    EXPECT_FALSE(pipeline->hasKeptRecording());
    // The failure message was held in status until now, so it is empty only because the pipeline
    // sent an empty message to clear it.
    EXPECT_FALSE(status);
}

// A server that answers no words for 11 s of speech: said, not a silent nothing.
TEST_F(RemoteDictation, NoWordsForSpeechAreToldNotPastedSilently)
{
    // Answers with a well-formed HTTP 200 whose text is empty, so the request itself succeeds and
    // only the missing words are left to report.
    HttpTestServer mute;
    mute.handler = [](const auto &) { return Response{200, R"({"text": ""})"}; };
    serverUrl = mute.baseUrl() + QStringLiteral("/v1");
    time.emplace();
    make(false);
    pipeline->triggerStartRecording(false);
    QCoreApplication::processEvents();
    // Moves the manual clock instead of waiting, which is why dictate() with its real 350 ms is
    // not used here.
    time->advance(11.0);
    pipeline->triggerStopRecording(false);
    test::await(pipeline->waitUntilIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(mute.requests.size(), 1u);
    EXPECT_TRUE(injector->pasted.isEmpty());
    EXPECT_EQ(status, QStringLiteral("The transcription server returned no words for 11 s of speech, so nothing was pasted. "
                                     "Check the server's model and language, or transcribe on this computer."));
}

TEST_F(RemoteDictation, AMisbehavingServerEndsInALocalTranscriptOrAClearMessage)
{
    HttpTestServer bad, elsewhere;
    serverUrl = bad.baseUrl() + QStringLiteral("/v1");
    // With nothing added per second of audio, base alone is the time limit: 800 ms for the stall
    // gives the 0.8 s in its reason.
    limits.perAudioSecond = {};
    // Only the stall may meet the time limit; the others get one that no busy machine reaches,
    // so their own reason is the one told.
    struct Case {
        const char *name;
        Response response;
        const char *reason;
        int limitMs = 120000;
    };
    // A 307 asks the client to repeat the same POST at the new address, so following it would send
    // the recording to the other host.
    const Case cases[] = {
        {"stalls", [] { Response r; r.hang = true; return r; }(), "127.0.0.1 did not answer within 0.8 s", 800},
        {"answers 500", {500, R"({"error":"internal"})"}, "the server answered with HTTP 500"},
        {"answers 50 MB", [] { Response r{200, R"({"text":")"}; r.padTo = 50 * 1024 * 1024; return r; }(),
         "the reply was larger than 1 MiB; Scrivo stopped reading it"},
        {"redirects to another host", {307, {}, (elsewhere.baseUrl() + "/v1/audio/transcriptions").toUtf8()},
         "the server redirected the request elsewhere; Scrivo did not follow"},
        {"answers garbage", {200, "\x89PNG\r\n"}, "the server's answer was not the expected JSON"},
    };
    // The order matters: the runs with a local model come first, and the models directory is
    // removed after them so that the second round finds none.
    for (bool withLocalModel : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withLocalModel ? ", with a local model" : ", without"));
            bad.handler = [&](const auto &) { return c.response; };
            limits.base = std::chrono::milliseconds(c.limitMs);
            // make() leaves both of these alone, so a paste or message from the previous case
            // could otherwise pass for this one's.
            injector->pasted.clear();
            status.reset();
            make(withLocalModel);
            dictate();
            if (withLocalModel) {
                ASSERT_EQ(injector->pasted.size(), 1) << status.value_or(QString()).toStdString();
                EXPECT_TRUE(saysJfk(injector->pasted[0])) << injector->pasted[0].toStdString();
                // Told as what it was: an answer of 500 is not "unreachable".
                EXPECT_EQ(status, QStringLiteral("The transcription server failed (%1) — transcribed on this computer.")
                                      .arg(QString::fromUtf8(c.reason)));
                EXPECT_FALSE(pipeline->hasKeptRecording());
            } else {
                EXPECT_TRUE(injector->pasted.isEmpty());
                ASSERT_TRUE(status);
                EXPECT_EQ(*status, QStringLiteral("The server could not transcribe: %1. No model is on this computer to "
                                                  "fall back on. The recording is kept — choose Retry to transcribe "
                                                  "it again.")
                                       .arg(QString::fromUtf8(c.reason)));
                EXPECT_TRUE(pipeline->hasKeptRecording());
                EXPECT_FALSE(status->contains(serverKey));
            }
            EXPECT_EQ(bad.requests.last().header("Authorization"), "Bearer " + serverKey.toUtf8());
        }
        QDir(modelsDir()).removeRecursively();
    }
    // Checked once after both rounds, so it covers the redirect with and without a local model.
    EXPECT_EQ(elsewhere.connections, 0) << "neither the recording nor the key reached the other host";
}
