/*
 * Drives a DictationPipeline from key press to paste, with fakes for the microphone, the speech
 * engines, the text injector, the cleanup and the history. A test sets fields of the fixture,
 * calls make() to wire them into a fresh pipeline, then triggers start and stop and compares what
 * the fakes and lists collected. Settings and answers are read through callbacks and may change
 * after make(), while the choice of detector, vocabulary hook and downloader is fixed by it.
 * Recording lengths come from a manual clock, but waits for asynchronous work run the event loop
 * in real time. The second fixture adds a voice detector, so speech is cut at pauses into
 * stretches that are transcribed while the key is still held.
 */
#include "base/Samples.h"
#include "dictation/DictationPipeline.h"
#include "dictation/PipelineFakes.h"
#include "speech/ModelDownloader.h"
#include "support/Async.h"
#include "support/HttpTestServer.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <map>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

using namespace scrivo;
using namespace scrivo::test;

namespace {


// Wraps a result that is already decided in the task type the service hook returns. The parameter
// is taken by value, so the coroutine frame owns it.
QCoro::Task<PostProcessingOutcome> answer(PostProcessingOutcome outcome) { co_return outcome; }

// Serves both the history and the pending copies. The list is held by pointer and must outlive the
// task, which is why both lists live in the fixture.
QCoro::Task<void> keep(QList<DictationRecord> *records, DictationRecord record)
{
    records->append(std::move(record));
    co_return;
}

QCoro::Task<QString> application(QString id) { co_return id; }

QCoro::Task<Vocabulary> words(Vocabulary vocabulary) { co_return vocabulary; }
// A cleanup server that answers only when `late` is notified.
QCoro::Task<PostProcessingOutcome> silence(Notifier *late, int *answered)
{
    co_await late->wait();
    // The count lets a test see that a hung cleanup really resumed, even after the pipeline that
    // asked for it is gone.
    ++*answered;
    co_return PostProcessingOutcome{};
}

// Members are destroyed in reverse order, so `pipeline`, declared last, goes first while the model
// manager, the lists and the notifier its callbacks reach through `this` still exist. Moving it up
// would break that.
struct Dictation : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::shared_ptr<FakeInjector> injector = std::make_shared<FakeInjector>();
    std::shared_ptr<FakeVoiceActivity> vad; // none: transcribed whole at release
    std::shared_ptr<FakeEngine> server = std::make_shared<FakeEngine>(); // used when the settings choose it
    // Handed to the model manager in make(), so a test that wants downloads has to set it before
    // that call.
    ModelDownloader *downloader = nullptr;
    std::unique_ptr<ModelManager> models;
    // The pipeline gets a copy through a callback each time it asks, so tests may change these
    // between dictations without building a new pipeline.
    DictationSettings settings{WhisperModelInfo::defaultModelId, DictationLanguage::english, {}, false};
    PostProcessingOutcome cleanupAnswer;
    QStringList cleaned;
    QStringList glossaries;
    // Whether this holds a value at make() decides if the pipeline gets a vocabulary hook at all.
    // A present but empty vocabulary is therefore a different case from none.
    std::optional<Vocabulary> vocabulary;
    QString frontmost = QStringLiteral("org.example.Editor");
    std::map<QString, TargetSettings> targets; // the user's settings per application
    std::vector<PostProcessingSettings> cleanupsUsed;
    QList<DictationRecord> records;
    QList<DictationRecord> pending; // set aside for a restart until recorded
    // Looked at when a cleanup is requested, not in make(). While it is true, the cleanup waits on
    // the notifier below instead of returning `cleanupAnswer`.
    bool cleanupHangs = false;
    int lateCleanups = 0; // hung cleanups that answered after all
    // Off but where tested: with it, the fake's one reply per request stands for the whole text.
    bool hearFromStart = false;
    // Hung cleanups wait on this. Two tests notify it in the end, so that the coroutines left
    // behind can finish.
    Notifier never;
    int latchResets = 0;
    QStringList hud; // what the HUD would do: it follows busy/idle
    QStringList messages;
    std::optional<QString> status;
    test::ManualClock time;
    std::unique_ptr<DictationPipeline> pipeline;

    QString modelsDir() const { return dir.filePath(QStringLiteral("Models")); }

    // Builds a new model manager and pipeline on whatever fakes the fixture holds at that moment,
    // so a test that swaps a fake must do so first. With `withModel` false no model file is put
    // into the folder, and the model counts as missing.
    DictationPipeline &make(bool withModel = true)
    {
        if (withModel)
            putFakeModel(modelsDir(), settings.modelId);
        models = std::make_unique<ModelManager>(modelsDir(), *engine, downloader);
        models->setIdleUnloadMinutes(0);
        DictationServices s;
        s.audioCapture = capture;
        s.transcriptionEngine = engine;
        s.remoteTranscriptionEngine = server;
        s.modelManager = models.get();
        s.textInjector = injector;
        s.settings = [this] { return settings; };
        s.resetLatch = [this] { ++latchResets; };
        s.frontmostApplicationId = [this] { return application(frontmost); };
        // An application without an entry yields nullopt, which leaves the general settings in
        // force for it.
        s.targetSettings = [this](const QString &id) -> std::optional<TargetSettings> {
            const auto found = targets.find(id);
            return found == targets.end() ? std::nullopt : std::optional(found->second);
        };
        // The request is noted before the answer is chosen, so a test can wait for `cleaned` to
        // fill and know that the pipeline has reached the cleanup, even when that cleanup hangs.
        s.runPostProcessing = [this](QString raw, QString glossary, PostProcessingSettings used) {
            cleaned << raw;
            cleanupsUsed.push_back(used);
            glossaries << glossary;
            return cleanupHangs ? silence(&never, &lateCleanups) : answer(cleanupAnswer);
        };
        s.keepPending = [this](DictationRecord r) { return keep(&pending, std::move(r)); };
        if (vocabulary)
            s.vocabulary = [this] { return words(*vocabulary); };
        s.record = [this](DictationRecord r) { return keep(&records, std::move(r)); };
        // Both clocks come from the same manual clock, so a recording's duration and its creation
        // time can be compared exactly and no test has to sleep for them.
        s.clock = time.steadyClock();
        s.wallClock = time.wallClock();
        s.voiceActivity = vad;
        // A short interval makes the looks at the live audio follow each other quickly, since
        // these waits pass in real time and not on the manual clock.
        s.streamingInterval = std::chrono::milliseconds(1);
        s.context.hearFromStart = hearFromStart;
        pipeline = std::make_unique<DictationPipeline>(std::move(s));
        // Only changes between idle and busy are written down. Going from recording to
        // transcribing to idle gives "show", "hide", and an idle report before any dictation adds
        // nothing. With the pipeline as the context object, the connection ends together with it.
        QObject::connect(pipeline.get(), &DictationPipeline::stateChanged, pipeline.get(), [this] {
            const bool busy = pipeline->stateMachine().state().isBusy();
            if (busy && (hud.isEmpty() || hud.last() == QLatin1String("hide")))
                hud << QStringLiteral("show");
            else if (!busy && !hud.isEmpty() && hud.last() == QLatin1String("show"))
                hud << QStringLiteral("hide");
        });
        QObject::connect(pipeline.get(), &DictationPipeline::statusMessage, pipeline.get(),
                         [this](std::optional<QString> message, StatusKind) {
                             status = message;
                             messages << message.value_or(QStringLiteral("<none>"));
                         });
        return *pipeline;
    }

    void advance(double seconds) { time.advance(seconds); }
    // One complete dictation. The first processEvents() lets queued start work run before the
    // clock moves, and the last one delivers what was still queued when the pipeline became idle.
    // The default of 2 seconds is long enough to count as a recording, while 0.2 seconds is
    // discarded.
    void dictate(double seconds = 2.0)
    {
        pipeline->triggerStartRecording(false);
        QCoreApplication::processEvents();
        advance(seconds);
        pipeline->triggerStopRecording(false);
        test::await(pipeline->waitUntilIdle());
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(Dictation, HoldToTalkPastesRecordsAndFinishes)
{
    make();
    pipeline->triggerStartRecording(false);
    ASSERT_TRUE(test::eventually([&] { return engine->calls.contains("load " + settings.modelId); })) << "the model loads while the user speaks";
    // The first recording exists only to see the load begin while the key is held. Session numbers
    // go on after the cancel, which is why the real dictation below shows up as "start 2" and
    // "stop 2".
    pipeline->triggerCancelRecording();
    // The calls of the cancelled recording are dropped so that the comparison below sees the
    // second one alone.
    engine->calls.clear();
    capture->calls.clear();
    dictate();
    EXPECT_EQ(injector->pasted, QStringList{"um hello world"});
    EXPECT_EQ(capture->calls, (QStringList{"start 2", "stop 2"}));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].rawText, QStringLiteral("um hello world"));
    EXPECT_FALSE(records[0].cleanedText);
    // Exact equality is fine here, as the length is the 2 seconds dictate() puts on the manual
    // clock.
    EXPECT_EQ(records[0].durationSeconds, 2.0);
    EXPECT_EQ(records[0].modelId, WhisperModelInfo::defaultModelId);
    EXPECT_EQ(records[0].targetAppBundleId, QStringLiteral("org.example.Editor"));
    EXPECT_EQ(records[0].createdAt, time.wall);
    EXPECT_FALSE(pipeline->stateMachine().state().isBusy());
    EXPECT_EQ(models->status(WhisperModelInfo::defaultModelId).kind, ModelManager::ModelStatus::Kind::loaded);
}

TEST_F(Dictation, VocabularyFeedsTheDecoderAndTheCleanupAndReplacesBeforeThePaste)
{
    // Two plain terms and one replacement. The terms form the decoder's prompt, the replacement's
    // right-hand side joins them only in the cleanup's glossary, and the replacement itself turns
    // "um hello world" into "um Hello, World" just before the paste.
    vocabulary = Vocabulary::parse(QStringLiteral("Kubernetes\nGrafana\nhello world => Hello, World"));
    make();
    engine->transcript = QStringLiteral("um hello world");
    dictate();
    ASSERT_EQ(engine->requests.size(), 1u);
    EXPECT_EQ(engine->requests[0].prompt, QStringLiteral("Kubernetes, Grafana."));
    EXPECT_EQ(injector->pasted, QStringList{QStringLiteral("um Hello, World")});
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].rawText, QStringLiteral("um hello world"));
    // Cleanup is off in this dictation, yet the cleaned text is filled, because the replacement
    // made the pasted text differ from the raw one.
    EXPECT_EQ(records[0].cleanedText, QStringLiteral("um Hello, World")) << "the history keeps what was pasted";

    // With cleanup: the glossary goes to the cleanup, the replacement after it.
    settings.cleanup.isEnabled = true;
    // The replacement works on the cleanup's answer and ignores case: "Hello world, Kubernetes."
    // becomes "Hello, World, Kubernetes."
    cleanupAnswer = {QStringLiteral("Hello world, Kubernetes."), false, std::nullopt};
    dictate();
    EXPECT_EQ(glossaries, QStringList{QStringLiteral("Kubernetes\nGrafana\nHello, World")});
    EXPECT_EQ(injector->pasted.last(), QStringLiteral("Hello, World, Kubernetes."));
}

TEST_F(Dictation, AnEmptyVocabularyChangesNothing)
{
    // The optional holds a value, so make() does install the hook. The prompt and the glossary
    // must still come out empty, and the cleanup's text must be pasted untouched.
    vocabulary = Vocabulary();
    make();
    settings.cleanup.isEnabled = true;
    cleanupAnswer = {QStringLiteral("Hello world."), false, std::nullopt};
    dictate();
    ASSERT_EQ(engine->requests.size(), 1u);
    EXPECT_EQ(engine->requests[0].prompt, QString());
    EXPECT_EQ(glossaries, QStringList{QString()});
    EXPECT_EQ(injector->pasted, QStringList{QStringLiteral("Hello world.")});
}

TEST_F(Dictation, AnApplicationsOwnSettingsApplyToItsDictationsOnly)
{
    settings.cleanup.isEnabled = true;
    cleanupAnswer = {QStringLiteral("Hello world."), false, std::nullopt};
    TargetSettings chat;
    chat.language = DictationLanguage::german;
    // The override carries a full set of cleanup settings, so it starts as a copy of the general
    // ones and changes a single field.
    chat.cleanup = settings.cleanup;
    chat.cleanup->isEnabled = false;
    chat.paste = {PasteKey::controlShiftV, KeyAfterPaste::enter};
    targets[QStringLiteral("org.example.Chat")] = chat;
    // Only the cleanup is overridden here. The language stays unset and falls back to the general
    // English, which the last check for this application confirms.
    TargetSettings notes;
    notes.cleanup = settings.cleanup;
    notes.cleanup->ollamaModel = QStringLiteral("another-model");
    targets[QStringLiteral("org.example.Notes")] = notes;
    make();
    // The paste options expected wherever an application brings none of its own. The space setting
    // comes from the general settings, also for the chat application with its own paste keys, so
    // it is filled in for both expectations.
    PasteOptions plain;
    plain.spaceAfterWhenUnknown = settings.spaceAfterDictation;
    chat.paste.spaceAfterWhenUnknown = settings.spaceAfterDictation;

    frontmost = QStringLiteral("org.example.Chat");
    dictate();
    EXPECT_EQ(engine->requests.back().language, QStringLiteral("de"));
    EXPECT_TRUE(cleaned.isEmpty()) << "cleanup is off there";
    EXPECT_EQ(injector->pasted.last(), QStringLiteral("um hello world"));
    EXPECT_EQ(injector->options.back(), chat.paste);
    EXPECT_EQ(pipeline->lastTargetApplication(), QStringLiteral("org.example.Chat"));

    frontmost = QStringLiteral("org.example.Editor");
    dictate();
    EXPECT_EQ(engine->requests.back().language, QStringLiteral("en"));
    // One entry after two dictations: the chat application's dictation never reached the cleanup.
    ASSERT_EQ(cleanupsUsed.size(), 1u);
    EXPECT_EQ(cleanupsUsed.back(), settings.cleanup);
    EXPECT_EQ(injector->pasted.last(), QStringLiteral("Hello world."));
    EXPECT_EQ(injector->options.back(), plain) << "no Enter anywhere else";

    frontmost = QStringLiteral("org.example.Notes");
    dictate();
    ASSERT_EQ(cleanupsUsed.size(), 2u);
    EXPECT_EQ(cleanupsUsed.back().ollamaModel, QStringLiteral("another-model"));
    EXPECT_EQ(engine->requests.back().language, QStringLiteral("en"));

    // Pasting the last dictation again presses no key after it.
    test::await(pipeline->pasteLastDictation());
    EXPECT_EQ(injector->options.back(), plain);
    // Changed on the running pipeline and picked up by the next dictation, since the settings are
    // asked for again.
    settings.spaceAfterDictation = false;
    dictate();
    EXPECT_FALSE(injector->options.back().spaceAfterWhenUnknown) << "the setting reaches the paste";
}

TEST_F(Dictation, PastesTheLastDictationAgainFromMemory)
{
    make();
    // With no dictation behind it, the request only sets a status message and leaves the injector
    // alone.
    test::await(pipeline->pasteLastDictation());
    EXPECT_EQ(status, QStringLiteral("There is no dictation to paste yet."));
    EXPECT_TRUE(injector->pasted.isEmpty());

    settings.incognito = true; // kept in memory, so incognito too
    // The first paste fails, so the fake keeps no text from it. The single entry in `pasted` below
    // can then only come from pasting again, which shows that the text is remembered regardless of
    // the paste's outcome.
    injector->failWith = TextInjectionError::Case::secureFieldActive; // the paste went wrong
    dictate();
    injector->failWith.reset();
    test::await(pipeline->pasteLastDictation());
    EXPECT_EQ(injector->pasted, QStringList{QStringLiteral("um hello world")});
    EXPECT_FALSE(status) << "a paste clears the status line";
    // The one record is from the dictation itself, which is handed over even though its paste
    // failed.
    EXPECT_EQ(records.size(), 1) << "pasting again records nothing";

    pipeline->triggerStartRecording(false);
    test::await(pipeline->pasteLastDictation());
    EXPECT_EQ(injector->pasted.size(), 1) << "not while a dictation runs";
    EXPECT_TRUE(status && status->startsWith(QLatin1String("A dictation is in progress")));
}

TEST_F(Dictation, EdgeCases)
{
    // `act` drives a freshly built pipeline and `check` looks at the result. Both get the fixture
    // as an argument because the table itself captures nothing.
    struct Case {
        const char *name;
        std::function<void(Dictation &)> act;
        std::function<void(Dictation &)> check;
    };
    const Case cases[] = {
        {"short release discards", [](Dictation &d) { d.pipeline->triggerStartRecording(false); d.advance(0.2); d.pipeline->triggerStopRecording(false); QCoreApplication::processEvents(); },
         [](Dictation &d) {
             // "cancel" and not "stop": after 0.2 seconds the recording is thrown away without
             // asking for its audio. The user gets no message about it either.
             EXPECT_EQ(d.capture->calls, (QStringList{"start 1", "cancel 1"}));
             EXPECT_EQ(d.hud, (QStringList{"show", "hide"}));
             EXPECT_EQ(d.pipeline->audioLevel(), 0.0f);
             EXPECT_TRUE(d.engine->calls.filter(QStringLiteral("transcribe")).isEmpty());
             EXPECT_TRUE(d.messages.isEmpty());
         }},
        {"escape while recording", [](Dictation &d) { d.pipeline->triggerStartRecording(false); d.pipeline->triggerCancelRecording(); QCoreApplication::processEvents(); },
         [](Dictation &d) {
             EXPECT_EQ(d.capture->calls, (QStringList{"start 1", "cancel 1"}));
             EXPECT_FALSE(d.pipeline->stateMachine().state().isBusy());
             // Cancelling releases the latch even though this recording was started without one.
             EXPECT_EQ(d.latchResets, 1);
             EXPECT_TRUE(d.injector->pasted.isEmpty());
         }},
        {"whitespace transcript", [](Dictation &d) { d.engine->transcript = QStringLiteral(" \n\t "); d.dictate(); },
         [](Dictation &d) {
             // A transcript of nothing but white space counts as no speech: no paste, no record,
             // no message, only the HUD going away.
             EXPECT_TRUE(d.injector->pasted.isEmpty());
             EXPECT_TRUE(d.records.isEmpty());
             EXPECT_TRUE(d.messages.isEmpty());
             EXPECT_EQ(d.hud, (QStringList{"show", "hide"}));
         }},
        {"transcription failure", [](Dictation &d) { d.engine->failTranscription = true; d.dictate(); },
         [](Dictation &d) {
             EXPECT_EQ(d.status, QStringLiteral("Transcription failed: No Whisper model is currently loaded. The recording "
                                                "is kept — choose Retry to transcribe it again."));
             EXPECT_TRUE(d.records.isEmpty());
             // Retry transcribes the same recording again, pasting where the focus is now.
             ASSERT_TRUE(d.pipeline->hasKeptRecording());
             // The kept audio is sent through the same engine again, which now answers. The one
             // record checked below shows that the failed attempt wrote none.
             d.engine->failTranscription = false;
             d.pipeline->retryKeptRecording();
             test::await(d.pipeline->waitUntilIdle());
             EXPECT_EQ(d.injector->pasted, QStringList{"um hello world"});
             EXPECT_FALSE(d.pipeline->hasKeptRecording());
             EXPECT_EQ(d.records.size(), 1);
             EXPECT_EQ(d.capture->calls.filter(QStringLiteral("stop")).size(), 1) << "nothing recorded again";
         }},
        {"secure field", [](Dictation &d) { d.injector->failWith = TextInjectionError::Case::secureFieldActive; d.dictate(); },
         [](Dictation &d) {
             EXPECT_EQ(d.status, QStringLiteral("Skipped paste into secure password field."));
             // A refused paste does not cost the text, as it is still handed to the history.
             EXPECT_EQ(d.records.size(), 1) << "still recorded";
         }},
        {"no input injection", [](Dictation &d) { d.injector->failWith = TextInjectionError::Case::accessibilityDeniedCopiedToClipboard; d.dictate(); },
         [](Dictation &d) { EXPECT_EQ(d.status, QStringLiteral("Can't type into this application — transcript copied to clipboard. "
                                                              "\"Check This Computer\" in the settings (or scrivo --doctor) says why.")); }},
        {"incognito is handed to the record", [](Dictation &d) { d.settings.incognito = true; d.dictate(); },
         [](Dictation &d) {
             EXPECT_EQ(d.injector->pasted.size(), 1);
             ASSERT_EQ(d.records.size(), 1);
             // The pipeline passes the record on with its flag set. What an incognito record means
             // for storage is left to the receiver.
             EXPECT_TRUE(d.records[0].incognito);
         }},
        {"stale microphone failure", [](Dictation &d) {
             // The key is the session number and the value a real delay in milliseconds. The delay
             // leaves time to cancel session 1 and start session 2 before the failure arrives.
             d.capture->failStartAfterMs[1] = 100;
             d.pipeline->triggerStartRecording(false);
             d.pipeline->triggerCancelRecording();
             d.pipeline->triggerStartRecording(false); // session 2 is current when session 1 fails
             // The failure has to have happened before the check runs, otherwise the empty message
             // list would prove nothing.
             ASSERT_TRUE(test::eventually([&] { return d.capture->startFailures == 1; }));
             QCoreApplication::processEvents();
         },
         [](Dictation &d) {
             EXPECT_TRUE(d.messages.isEmpty());
             EXPECT_TRUE(d.pipeline->stateMachine().state().isRecording());
         }},
        {"current microphone failure", [](Dictation &d) {
             d.capture->failStartAfterMs[1] = 20;
             // Started latched, so that the check can see the failure release the latch.
             d.pipeline->triggerStartRecording(true);
             ASSERT_TRUE(test::eventually([&] { return d.capture->startFailures == 1; }));
             QCoreApplication::processEvents();
         },
         [](Dictation &d) {
             EXPECT_EQ(d.status, QStringLiteral("Microphone error: No active audio input device available."));
             EXPECT_FALSE(d.pipeline->stateMachine().state().isBusy());
             EXPECT_EQ(d.latchResets, 1);
             EXPECT_EQ(d.hud.last(), QStringLiteral("hide"));
         }},
        {"Spanish with an English-only model", [](Dictation &d) {
             // The default model knows only English. The dictation is nevertheless sent to the
             // engine as Spanish and pasted, with a warning that names a model that fits.
             d.settings.language = DictationLanguage::spanish;
             d.dictate();
         },
         [](Dictation &d) {
             EXPECT_TRUE(d.engine->calls.contains(QStringLiteral("transcribe es")));
             EXPECT_EQ(d.messages, (QStringList{
                 "Base English is English-only. Download Small Multilingual (~190 MB) for Spanish (Español).", "<none>"}))
                 << "warned after the transcript, cleared by the paste";
         }},
        {"cleanup success", [](Dictation &d) {
             d.settings.cleanup.isEnabled = true;
             d.cleanupAnswer = PostProcessingOutcome{QStringLiteral("Hello, world."), false, std::nullopt};
             d.dictate();
         },
         [](Dictation &d) {
             EXPECT_EQ(d.cleaned, QStringList{"um hello world"});
             EXPECT_EQ(d.injector->pasted, QStringList{"Hello, world."});
             ASSERT_EQ(d.records.size(), 1);
             EXPECT_EQ(d.records[0].rawText, QStringLiteral("um hello world"));
             EXPECT_EQ(d.records[0].cleanedText, QStringLiteral("Hello, world."));
             EXPECT_EQ(d.records[0].presetName, QStringLiteral("Clean Filler Words"));
         }},
        {"cleanup fallback", [](Dictation &d) {
             d.settings.cleanup.isEnabled = true;
             // A true flag with a reason stands for a cleanup that gave up and hands back the text
             // as spoken.
             d.cleanupAnswer = PostProcessingOutcome{QStringLiteral("um hello world"), true, QStringLiteral("timed out after 8 s")};
             d.dictate();
         },
         [](Dictation &d) {
             EXPECT_EQ(d.injector->pasted, QStringList{"um hello world"});
             // Still said after the paste: the text was not cleaned.
             EXPECT_EQ(d.messages, (QStringList{"Cleanup failed: timed out after 8 s — the text is as you said it.",
                                                "Cleanup failed: timed out after 8 s — the text is as you said it."}));
             ASSERT_EQ(d.records.size(), 1);
             // No cleaned text is recorded when the cleanup fell back, so the history does not
             // pass the raw words off as cleaned.
             EXPECT_FALSE(d.records[0].cleanedText);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old pipeline goes first, while the fakes and the model manager it uses still exist.
        // The new one counts sessions from 1 again, which the "start 1" expectations rely on.
        pipeline.reset();
        capture = std::make_shared<FakeCapture>();
        engine = std::make_shared<FakeEngine>();
        injector = std::make_shared<FakeInjector>();
        settings = DictationSettings{WhisperModelInfo::defaultModelId, DictationLanguage::english, {}, false};
        // The lists belong to the fixture and would otherwise carry entries from one case into the
        // next. They are emptied before make() connects the new pipeline to them.
        hud.clear();
        messages.clear();
        status.reset();
        records.clear();
        cleaned.clear();
        latchResets = 0;
        make();
        c.act(*this);
        c.check(*this);
    }
}

TEST_F(Dictation, LatchedStartRefusedWhileBusyClearsTheLatch)
{
    capture->stopDelayMs = 100; // still transcribing at the presses below, however the fakes are scheduled
    make();
    pipeline->triggerStartRecording(false);
    advance(1);
    pipeline->triggerStopRecording(false);
    ASSERT_TRUE(pipeline->stateMachine().state().isBusy());
    pipeline->triggerStartRecording(true);
    // The refused press was a latched one, so the latch is released. Otherwise it would stay on
    // for a recording that never began.
    EXPECT_EQ(latchResets, 1);
    pipeline->triggerStartRecording(false);
    EXPECT_EQ(latchResets, 1) << "a refused plain press leaves the latch alone";
    test::await(pipeline->waitUntilIdle());
}

// A missing model is fetched by the model manager while the HUD shows the
// progress; when the host cannot be reached the message names the model and
// says what to do.
TEST_F(Dictation, MissingModelDownloadsWithProgressOrExplains)
{
    QNetworkAccessManager network;
    HttpTestServer server;
    // The body has to arrive in more than one piece, since the test counts several progress
    // messages. Its size and the delay per chunk provide for that.
    const QByteArray model = QByteArray("lmgg") + QByteArray(256 * 1024, 'm');
    server.handler = [&](const auto &) {
        HttpTestServer::Response r{200, model};
        r.chunkDelayMs = 5; // a slow host, so progress is seen
        return r;
    };
    qputenv("HF_ENDPOINT", server.baseUrl().toUtf8());
    ModelDownloader realDownloader(network);
    // Stands in for the lookup of the remote file. Hash and size are computed from the very bytes
    // the server sends, so the finished download matches what was announced.
    realDownloader.catalog = [&](const QString &) {
        return std::optional(ModelFiles::RemoteFile{QStringLiteral("ggml-base.en.bin"),
            QString::fromLatin1(QCryptographicHash::hash(model, QCryptographicHash::Sha1).toHex()), model.size()});
    };
    // Set before make(), which passes it to the model manager. make(false) then leaves the model
    // folder empty, so the dictation has to fetch the model.
    downloader = &realDownloader;
    make(false);
    QStringList activities;
    QObject listening; // goes before `activities`: the pipeline outlives this body
    QObject::connect(pipeline.get(), &DictationPipeline::activityChanged, &listening,
                     [&] { activities << pipeline->activity(); });
    dictate();
    EXPECT_EQ(injector->pasted, QStringList{"um hello world"});
    ASSERT_FALSE(activities.isEmpty());
    EXPECT_TRUE(activities.first().startsWith(QStringLiteral("Downloading model… "))) << activities.first().toStdString();
    EXPECT_GT(activities.filter(QStringLiteral("Downloading")).size(), 1) << "progress moves";
    // The activity line is empty again once the dictation is over, so no progress text stays on
    // the HUD.
    EXPECT_TRUE(pipeline->activity().isEmpty());

    // Offline, with another model that is missing too.
    qputenv("HF_ENDPOINT", "http://127.0.0.1:9"); // the discard port: nobody listens
    // The first model is on disk by now and would need no network, so a different one is chosen to
    // force a download.
    settings.modelId = QStringLiteral("openai_whisper-small.en");
    dictate();
    // The environment belongs to the whole test process, so the address is removed again before
    // the checks that may end the test.
    qunsetenv("HF_ENDPOINT");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->startsWith(QStringLiteral("Transcription failed: Small English (~460 MB) is not on this computer and could not be downloaded:")))
        << status->toStdString();
    EXPECT_TRUE(status->contains(QStringLiteral("downloaded: Could not connect to 127.0.0.1. ")));
    EXPECT_FALSE(QFileInfo::exists(*ModelFiles::localModelFolder(settings.modelId, modelsDir()) + "/ggml-small.en.bin.part"))
        << "no empty partial file is left behind";
    EXPECT_TRUE(status->contains(QStringLiteral("Connect to the network and try again, or download ggml-small.en.bin yourself and put it in the folder ")));
    // Still the one paste of the first dictation: the failed download pasted nothing.
    EXPECT_EQ(injector->pasted.size(), 1);
}

// The microphone goes away mid-recording: the recording ends at once, what it
// heard is transcribed and pasted as a normal dictation, and the status line
// keeps saying what happened.
TEST_F(Dictation, AMicrophoneLostMidRecordingEndsItAndKeepsWhatWasHeard)
{
    make();
    QStringList activities;
    QObject listening; // goes before `activities`: the pipeline outlives this body
    QObject::connect(pipeline.get(), &DictationPipeline::activityChanged, &listening,
                     [&] { activities << pipeline->activity(); });
    pipeline->triggerStartRecording(true); // hands-free: nobody will release a key
    QCoreApplication::processEvents();
    advance(3);
    // Reports the failure for session 1 in the middle of the recording, unlike the edge cases
    // above where the microphone fails to start.
    capture->failure(1, QStringLiteral("the recording stopped: Connection terminated"));
    test::await(pipeline->waitUntilIdle());
    // "stop" and not "cancel": the audio captured so far is fetched and goes through the usual
    // path to the paste and the history.
    EXPECT_EQ(capture->calls, (QStringList{"start 1", "stop 1"}));
    EXPECT_EQ(injector->pasted, QStringList{"um hello world"});
    EXPECT_EQ(records.size(), 1);
    EXPECT_EQ(latchResets, 1);
    // A successful paste normally clears the status line. Here the message has to survive it, or
    // the user would not learn why the recording ended early.
    EXPECT_EQ(status, QStringLiteral("Microphone error: the recording stopped: Connection terminated — what was heard "
                                     "until then is transcribed."));
    EXPECT_TRUE(activities.contains(QStringLiteral("Microphone lost — transcribing…"))) << "the HUD shows it";

    // A late report for an older recording changes nothing.
    messages.clear();
    pipeline->triggerStartRecording(false);
    // Session 2 is recording now, so the report for session 1 must neither end it nor show a
    // message.
    capture->failure(1, QStringLiteral("late"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(pipeline->stateMachine().state().isRecording());
    EXPECT_TRUE(messages.isEmpty());
    pipeline->triggerCancelRecording();
}

// Quitting mid-dictation: the words are kept in the history (not pasted into
// a window that may be closing), the user is told, and it ends within the bound.
TEST_F(Dictation, AQuitFinishesTheDictationUnderWayWithoutPastingAndKeepsIt)
{
    struct Case {
        const char *stage;
        bool cleanup;
        bool incognito;
    };
    for (const Case c : {Case{"recording", false, false}, Case{"cleanup wait", true, false},
                         Case{"cleanup wait, incognito", true, true}}) {
        SCOPED_TRACE(c.stage);
        settings.cleanup.isEnabled = c.cleanup;
        settings.incognito = c.incognito;
        cleanupHangs = c.cleanup;
        make();
        // Both lists are emptied for each case, since the checks below count their entries.
        records.clear();
        pending.clear();
        pipeline->triggerStartRecording(false);
        QCoreApplication::processEvents();
        advance(2);
        if (c.cleanup) {
            pipeline->triggerStopRecording(false);
            // Once the cleanup has been asked, the transcript exists and the pipeline is waiting
            // for the server. That is the moment the quit has to interrupt.
            ASSERT_TRUE(test::eventually([&] { return !cleaned.isEmpty(); }));
            // Emptied for the next case, whose wait above would otherwise succeed at once on this
            // case's entry.
            cleaned.clear();
        }
        // Measured in real time. The bound given to finishForQuit() is 3000 ms, and finishing
        // within 1000 ms shows that the hung cleanup was abandoned and not waited out.
        QElapsedTimer took;
        took.start();
        const std::optional<QString> told = test::await(pipeline->finishForQuit(std::chrono::milliseconds(3000)));
        EXPECT_LT(took.elapsed(), 1000) << "no wait for the cleanup server";
        EXPECT_FALSE(pipeline->stateMachine().state().isBusy());
        EXPECT_TRUE(injector->pasted.isEmpty());
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].rawText, QStringLiteral("um hello world"));
        // The flag travels with the record, so the receiver can still tell that this transcript is
        // not to be kept.
        EXPECT_EQ(records[0].incognito, c.incognito);
        ASSERT_TRUE(told);
        EXPECT_TRUE(told->contains(c.incognito ? QStringLiteral("was not kept") : QStringLiteral("is in the history")));
        EXPECT_EQ(pending.size(), c.incognito ? 0 : 1) << "an incognito transcript is never written anywhere";
        // Both carry the same creation time, which lets the pending copy be matched to the record
        // that takes its place.
        if (!c.incognito)
            EXPECT_EQ(pending[0].createdAt, records[0].createdAt) << "the record replaces its pending copy";
        pipeline->triggerStartRecording(false);
        EXPECT_FALSE(pipeline->stateMachine().state().isBusy()) << "no new dictation while quitting";
        if (c.cleanup) {
            // Wakes the cleanup this case left hanging, so it ends here and does not linger into
            // the next case.
            never.notify(); // the server answers at last: the cleanup left behind ends
            QCoreApplication::processEvents();
        }
    }
}

// The pipeline goes (the app quits hard, a test ends) while its dictation
// waits: the work ends there, nothing is pasted or recorded afterwards.
TEST_F(Dictation, APipelineDestroyedMidDictationLeavesNothingBehind)
{
    struct Case {
        const char *waitingFor;
        bool streaming;
        bool cleanup;
    };
    for (const Case c : {Case{"the transcription", false, false}, Case{"a stretch while held", true, false},
                         Case{"the cleanup server", false, true}}) {
        SCOPED_TRACE(c.waitingFor);
        // Without a detector the audio is transcribed whole at the release. With one, a stretch
        // can be in flight while the key is still down.
        vad = c.streaming ? std::make_shared<FakeVoiceActivity>() : nullptr;
        engine = std::make_shared<FakeEngine>();
        // The delay keeps a transcription in flight when the pipeline is destroyed. For the
        // cleanup case the engine answers without delay, so that the wait lies in the cleanup.
        engine->delayMs = c.cleanup ? 0 : 100;
        injector = std::make_shared<FakeInjector>();
        settings.cleanup.isEnabled = c.cleanup;
        cleanupHangs = c.cleanup;
        capture = std::make_shared<FakeCapture>();
        if (c.streaming) {
            capture->samples = fakeSilence(0.1);
            // One second of speech closed by a pause makes a complete stretch, which reaches the
            // engine without any release.
            capture->live = {fakeSpeech(1.0), fakeSilence(1.0)};
        }
        make();
        records.clear();
        pending.clear();
        cleaned.clear();
        pipeline->triggerStartRecording(false);
        QCoreApplication::processEvents();
        if (!c.streaming) {
            advance(2);
            pipeline->triggerStopRecording(false);
        }
        // Waits for the stage named by the case. Destroying the pipeline earlier would test a
        // dictation that had not got there yet.
        if (c.cleanup)
            ASSERT_TRUE(test::eventually([&] { return !cleaned.isEmpty(); }));
        else
            ASSERT_TRUE(test::eventually([&] { return !engine->requests.empty(); }));
        pipeline.reset();
        if (c.cleanup)
            never.notify(); // the cleanup server answers after all
        // Whatever was in flight has come back, to nobody.
        ASSERT_TRUE(test::eventually([&] { return c.cleanup ? lateCleanups == 1 : engine->answered == int(engine->requests.size()); }));
        // Gives anything still queued its chance to run, so the empty lists below mean more than
        // that it was too early to look.
        QCoreApplication::processEvents();
        EXPECT_TRUE(injector->pasted.isEmpty());
        EXPECT_TRUE(records.isEmpty());
        // In the cleanup case the transcript already existed, so a pending copy may have been set
        // aside. In the other two there was no finished text to set aside.
        if (!c.cleanup)
            EXPECT_TRUE(pending.isEmpty());
    }
}

namespace {

// Streaming: the fake microphone hears `live` while the key is held, then `tail`.
struct Streaming : Dictation {
    // Runs before each test body, and so before make(), which takes the detector from the fixture.
    // The default tail is 0.1 seconds of silence, and tests that want words after the last pause
    // replace it before release().
    void SetUp() override
    {
        vad = std::make_shared<FakeVoiceActivity>();
        capture->samples = fakeSilence(0.1);
    }
    // Presses the key and returns once the fake microphone has handed over all the chunks. The
    // engine may still be busy or not even asked by then, so tests that depend on its answers wait
    // for the number of requests themselves.
    void hold(std::initializer_list<std::vector<float>> heard)
    {
        for (const auto &chunk : heard)
            capture->live.push_back(chunk);
        pipeline->triggerStartRecording(false);
        ASSERT_TRUE(test::eventually([&] { return capture->live.empty(); }));
        QCoreApplication::processEvents();
    }
    // The 5 seconds only move the manual clock past the shortest recording and have no relation to
    // the amount of audio. On return the text has been pasted or the dictation has failed.
    void release()
    {
        advance(5);
        pipeline->triggerStopRecording(false);
        test::await(pipeline->waitUntilIdle());
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(Streaming, TranscribesEachStretchWhileHeldAndJoinsTheirTexts)
{
    make();
    QStringList previews;
    QObject listening; // goes before `previews`: the pipeline outlives this body
    QObject::connect(pipeline.get(), &DictationPipeline::previewChanged, &listening,
                     [&] { previews << pipeline->preview(); });
    // Replies are used up in the order of the requests: stretch 1 alone, stretch 2 alone, stretch
    // 2 again behind stretch 1, stretch 3 alone, and the words left at the release. So "and
    // talked." replaces "and talk.", and the join capitalises "then" and "home", which follow a
    // full stop, but not "and".
    engine->replies = {QStringLiteral("We met at noon"), QStringLiteral("and talk."), QStringLiteral("and talked."),
                       QStringLiteral("then we left."), QStringLiteral("home.")};
    hold({fakeSpeech(1.0), fakeSilence(1.0), fakeSpeech(1.5), fakeSilence(1.0), fakeSpeech(1.2), fakeSilence(1.0)});
    // Three stretches closed by their pauses, transcribed before the release; the second
    // heard again with the first in front once the user spoke on.
    ASSERT_TRUE(test::eventually([&] { return engine->requests.size() == std::size_t(4); })) << engine->requests.size();
    ASSERT_TRUE(test::eventually([&] { return pipeline->preview() == QStringLiteral("We met at noon and talked. Then we left."); }))
        << pipeline->preview().toStdString();
    EXPECT_TRUE(injector->pasted.isEmpty());
    // These words come after the last live chunk and are only seen at the stop, so they form the
    // fourth stretch.
    capture->samples = joined({fakeSpeech(0.8), fakeSilence(0.1)});
    release();
    EXPECT_EQ(injector->pasted, QStringList{"We met at noon and talked. Then we left. Home."});
    ASSERT_EQ(engine->requests.size(), 5u) << "the stretch after the last pause is heard once";
    // Each stretch with its padding, first alone, and without the text before it as a
    // prompt (whisper copied it).
    EXPECT_NEAR(engine->requests[0].samples / double(samplesPerSecond), 1.0 + 0.25, 0.05) << "nothing before the first words to pad with";
    for (const std::size_t alone : {0, 1, 3})
        EXPECT_EQ(engine->requests[alone].contextSamples, 0u) << alone;
    // Requests 0, 1 and 3 are the three stretches heard alone. Request 2 is left out of the sum
    // because it repeats audio of the first two.
    EXPECT_EQ(engine->requests[4].contextSamples, engine->requests[0].samples + engine->requests[1].samples + engine->requests[3].samples)
        << "the last, with the stretches before it";
    // A quarter of a second of padding on each side: 1.5 + 0.25 + 0.25 = 2.0 seconds. The first
    // stretch has padding only after it, which gives 1.25.
    EXPECT_NEAR(engine->requests[1].samples / double(samplesPerSecond), 1.5 + 0.5, 0.05);
    EXPECT_EQ(engine->requests[2].contextSamples, engine->requests[0].samples) << "again, after the stretch before it";
    // `samples` counts the context too, so the second hearing is as long as both stretches with
    // their padding.
    EXPECT_EQ(engine->requests[2].samples, engine->requests[0].samples + engine->requests[1].samples);
    for (const auto &request : engine->requests)
        EXPECT_EQ(request.prompt, QString());
    // The third preview shows the second hearing taking the place of the first one's text instead
    // of being added after it.
    EXPECT_EQ(previews.mid(0, 3), (QStringList{"We met at noon", "We met at noon and talk.", "We met at noon and talked."}));
    EXPECT_EQ(pipeline->preview(), QString()) << "the preview goes with the dictation";
    EXPECT_EQ(records.size(), 1);
}

// A stretch that ran into its context without a pause may come back opening
// with the context's last words: those are dropped where the text ends with them.
TEST_F(Streaming, DropsTheContextsWordsAStretchOpensWith)
{
    make();
    // Makes the fake's answers count as ones that may open with words of the context. The third
    // reply starts with "noon", which the text before ends with, and the fifth with "we left.", so
    // just "and talked." and "Home." are added.
    engine->mayRepeatBefore = true;
    engine->replies = {QStringLiteral("We met at noon"), QStringLiteral("and talk."), QStringLiteral("noon and talked."),
                       QStringLiteral("then we left."), QStringLiteral("we left. Home.")};
    hold({fakeSpeech(1.0), fakeSilence(1.0), fakeSpeech(1.5), fakeSilence(1.0), fakeSpeech(1.2), fakeSilence(1.0)});
    ASSERT_TRUE(test::eventually([&] { return engine->requests.size() == std::size_t(4); })) << engine->requests.size();
    ASSERT_TRUE(test::eventually([&] { return pipeline->preview() == QStringLiteral("We met at noon and talked. Then we left."); }))
        << pipeline->preview().toStdString();
    capture->samples = joined({fakeSpeech(0.8), fakeSilence(0.1)});
    release();
    ASSERT_EQ(engine->requests.size(), 5u);
    // Both replies with repeated words have to belong to requests that had context, otherwise the
    // dropping would not have been put to the test.
    EXPECT_GT(engine->requests[2].contextSamples, 0u);
    EXPECT_GT(engine->requests[4].contextSamples, 0u);
    EXPECT_EQ(injector->pasted, QStringList{"We met at noon and talked. Then we left. Home."});
}

// Behind, a stretch with others waiting is not the last: heard once, with its context.
TEST_F(Streaming, AStretchWithOthersWaitingIsHeardWithItsContextAtOnce)
{
    make();
    // The live chunks come in faster than the engine answers, so stretches 2 and 3 are already
    // queued while stretch 1 is being transcribed.
    engine->delayMs = 100;
    hold({fakeSpeech(1.0), fakeSilence(1.0), fakeSpeech(1.0), fakeSilence(1.0), fakeSpeech(1.0), fakeSilence(1.0)});
    ASSERT_TRUE(test::eventually([&] { return engine->requests.size() == std::size_t(3); })) << engine->requests.size();
    capture->samples = fakeSilence(0.1);
    release();
    EXPECT_EQ(engine->requests[0].contextSamples, 0u);
    // The second stretch skips the hearing alone: with a third one waiting, it is sent straight
    // away behind the first.
    EXPECT_EQ(engine->requests[1].contextSamples, engine->requests[0].samples);
    EXPECT_EQ(engine->requests[2].contextSamples, 0u) << "the last, heard alone while held";
    ASSERT_EQ(engine->requests.size(), 4u) << "and once more after the release, with both before it";
    // Request 1 already contains stretch 1 as its context, so its total length equals both
    // stretches in front of the last one.
    EXPECT_EQ(engine->requests[3].contextSamples, engine->requests[1].samples);
    EXPECT_EQ(injector->pasted.size(), 1);
}

// The stretch left at the release, or the last one when the user paused before
// letting go, is heard after the whole stretches before it that fit a short
// dictation's encoder window with it.
TEST_F(Streaming, TheLastStretchIsHeardWithWhatFitsAShortDictationsWindow)
{
    struct Case {
        std::vector<double> before; // seconds of speech, each followed by a pause
        double last;                // speech after the last look (0: none)
        int stretchesInFront;
    };
    make();
    // With 1 + 1 seconds before, both fit in front of the last words. With 4 + 4 only the nearer
    // one does, and 8.5 seconds at the end leave no room for any. Where `last` is 0, the final
    // closed stretch is itself the one heard again, behind two short ones or, with 4.5 seconds
    // each, behind none.
    for (const Case &c : {Case{{1.0, 1.0}, 1.0, 2}, Case{{4.0, 4.0}, 1.0, 1}, Case{{1.0}, 8.5, 0}, Case{{1.0, 1.0, 1.0}, 0, 2},
                          Case{{4.5, 4.5, 4.5}, 0, 0}}) {
        // One pipeline serves all the cases, so what the fakes collected in the last round has to
        // go before the requests are counted.
        engine->requests.clear();
        injector->pasted.clear();
        std::vector<std::vector<float>> heard;
        for (const double seconds : c.before) {
            heard.push_back(fakeSpeech(seconds));
            heard.push_back(fakeSilence(1.0));
        }
        for (const auto &chunk : heard)
            capture->live.push_back(chunk);
        pipeline->triggerStartRecording(false);
        // Counting only requests without context leaves out second hearings, which may or may not
        // have happened by now. The release must not come before each stretch has been heard
        // alone, since their lengths are needed below.
        ASSERT_TRUE(test::eventually([&] { // each stretch heard alone while held
            return std::size_t(std::count_if(engine->requests.begin(), engine->requests.end(),
                                             [](const auto &r) { return r.contextSamples == 0; })) >= c.before.size();
        }, 2000));
        capture->samples = c.last > 0 ? joined({fakeSpeech(c.last), fakeSilence(0.1)}) : fakeSilence(0.1);
        release();
        const auto &last = engine->requests.back();
        std::vector<std::size_t> alone; // the stretches heard alone (the last one too, unless heard again)
        for (std::size_t i = 0; i < engine->requests.size(); ++i)
            if (engine->requests[i].contextSamples == 0)
                alone.push_back(engine->requests[i].samples);
        // The words at the release add an entry only if nothing fits in front of them: one second
        // before and 8.5 at the end give two entries. With `last` at 0 the closing stretch was
        // already counted while the key was held.
        ASSERT_EQ(alone.size(), c.before.size() + (c.last > 0 && c.stretchesInFront == 0 ? 1 : 0)) << c.before.size() << " " << c.last;
        // When the final stretch was closed by a pause, it is itself the last entry in `alone` and
        // must be skipped. For three stretches of one second that gives index 1 and then index 0
        // as the two in front.
        const std::size_t itself = c.last > 0 ? 0 : 1;
        std::size_t front = 0;
        for (int k = 0; k < c.stretchesInFront; ++k)
            front += alone[alone.size() - 1 - itself - std::size_t(k)];
        EXPECT_EQ(last.contextSamples, front) << c.before.size() << " " << c.last;
        // The request stays within the window for a release, unless the last words alone are
        // longer than it. Those are still sent whole, with up to half a second of padding.
        EXPECT_LE(last.samples / double(samplesPerSecond), std::max(Seconds(ContextPolicy::Tuning{}.atRelease).count(), c.last + 0.5)) << c.last;
        EXPECT_EQ(injector->pasted.size(), 1);
    }
}

// While the whole dictation fits the context, a stretch is heard again as one with
// all before it, and that text replaces all of the text (the first sentence too).
TEST_F(Streaming, AShortDictationIsHeardAgainWholeFromItsStart)
{
    // Copied into the pipeline's context settings by make(), so it has to be set before that call.
    hearFromStart = true;
    make();
    // The third and fifth replies are full texts from the first word on. They replace everything
    // so far, where the other fixture default would append to or correct the last stretch only.
    engine->replies = {QStringLiteral("We met at noon"), QStringLiteral("and talk."), QStringLiteral("We met at noon and talked."),
                       QStringLiteral("then we left."), QStringLiteral("We met at noon and talked. Then we left.")};
    hold({fakeSpeech(1.0), fakeSilence(1.0), fakeSpeech(1.5), fakeSilence(1.0), fakeSpeech(1.2), fakeSilence(1.0)});
    ASSERT_TRUE(test::eventually([&] { return engine->requests.size() == std::size_t(4); })) << engine->requests.size();
    ASSERT_TRUE(test::eventually([&] { return pipeline->preview() == QStringLiteral("We met at noon and talked. Then we left."); }))
        << pipeline->preview().toStdString();
    // The tail is still the silence from SetUp(), so no new words come in. The fifth request is
    // the third stretch heard again with all before it.
    release();
    ASSERT_EQ(engine->requests.size(), 5u) << "the last stretch once more after the release";
    const auto &r = engine->requests;
    for (const auto &request : r)
        EXPECT_EQ(request.contextSamples, 0u) << "every word of the audio kept";
    EXPECT_EQ(r[2].samples, r[0].samples + r[1].samples);
    // Request 2 is missing from the sum because it covers the same audio as requests 0 and 1
    // together.
    EXPECT_EQ(r[4].samples, r[0].samples + r[1].samples + r[3].samples);
    EXPECT_EQ(injector->pasted, QStringList{"We met at noon and talked. Then we left."});
}

TEST_F(Streaming, AHoldWithoutSpeechTranscribesAndPastesNothing)
{
    make();
    // The middle second is a faint constant signal and not pure silence, so sound below speech
    // level must not be taken for words either.
    hold({fakeSilence(1.0), std::vector<float>(samplesPerSecond, 0.01f), fakeSilence(1.0)});
    capture->samples = fakeSilence(0.5);
    release();
    EXPECT_TRUE(engine->requests.empty());
    EXPECT_TRUE(injector->pasted.isEmpty());
    EXPECT_TRUE(records.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(hud, (QStringList{"show", "hide"}));
}

TEST_F(Streaming, WithoutVoiceActivityTheWholeRecordingIsTranscribedAtRelease)
{
    // The detector exists but reports itself missing, which only shows once the pipeline asks it.
    // This differs from the base fixture, where no detector is handed over at all.
    vad->available = false;
    make();
    pipeline->triggerStartRecording(false);
    ASSERT_TRUE(test::eventually([&] { return vad->begun == 1; })) << "the detector asked, and found missing";
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine->requests.empty());
    capture->samples = joined({fakeSpeech(1.0), fakeSilence(1.0), fakeSpeech(1.0)});
    release();
    ASSERT_EQ(engine->requests.size(), 1u);
    // The exact length of the recording: nothing was cut, and the second of silence in the middle
    // went along.
    EXPECT_EQ(engine->requests[0].samples, capture->samples.size());
    EXPECT_EQ(injector->pasted, QStringList{"um hello world"});
}

TEST_F(Streaming, ADetectorThatBreaksMidRecordingLosesNoAudio)
{
    make();
    vad->broken = true;
    capture->live = {fakeSpeech(1.0), fakeSilence(1.0), fakeSpeech(1.0)};
    pipeline->triggerStartRecording(false);
    // One chunk taken and two left means the detector failed on its first look. hold() is not used
    // here, as it would wait until all the chunks are gone.
    ASSERT_TRUE(test::eventually([&] { return capture->live.size() == 2u; })) << "the first look, where the detector breaks";
    capture->samples = fakeSpeech(1.0);
    release();
    std::size_t heard = 0;
    for (const auto &request : engine->requests)
        heard += request.samples;
    // Three live seconds and one at the stop make 4. The check is a lower bound, so audio sent
    // twice would pass but lost audio would not.
    EXPECT_GE(heard, std::size_t(samplesPerSecond * 4)) << "every sample reaches the engine";
    EXPECT_EQ(injector->pasted.size(), 1);
}

TEST_F(Streaming, LongSpeechWithoutPausesReachesTheEngineWholeWhenTranscriptionFallsBehind)
{
    make();
    engine->delayMs = 150; // slower than the audio comes in: the stretches queue up
    // Starts the recording with a little silence, and the speech is then fed into the recording
    // already running, one second per chunk.
    hold({fakeSilence(0.5)});
    for (int second = 0; second < 70; ++second)
        capture->live.push_back(fakeSpeech(1.0));
    ASSERT_TRUE(test::eventually([&] { return capture->live.empty(); }));
    EXPECT_GE(engine->requests.size(), 2u) << "cut while held";
    capture->samples = fakeSilence(0.5);
    release();
    std::size_t heard = 0;
    // Taken from the cutter's own tuning, so the test follows when that limit changes. The extra
    // second in the check leaves room for padding.
    const double longest = Seconds(StretchCutter::Tuning{}.longest).count();
    for (const auto &request : engine->requests) {
        EXPECT_LE(request.samples, std::size_t((longest + 1.0) * samplesPerSecond)) << "each stretch fits one encoder window";
        EXPECT_EQ(request.contextSamples, 0u) << "words of the stretch before are dropped as text, not by their time";
        // The total has to come to 70 seconds of speech plus 0.25 at each end, which is 70.5. A
        // gap between two cuts would lower it and an overlap would raise it.
        heard += request.samples;
    }
    // Cuts without a pause leave no gap and hear nothing twice: the speech and the padding at its two ends.
    EXPECT_NEAR(heard / double(samplesPerSecond), 70.0 + 2 * 0.25, 0.07);
    EXPECT_EQ(injector->pasted.size(), 1);
}

// At the release a second hearing under way is given up, not waited for: the
// first hearing's text stays.
TEST_F(Streaming, TheReleaseAbandonsASecondHearingUnderWay)
{
    make();
    engine->delayMs = 200;
    // The half second of speech at the end matters: the user speaking on is what makes the
    // pipeline hear the second stretch again behind the first. That is the third request, which
    // the delay keeps in flight.
    hold({fakeSpeech(1.0), fakeSilence(1.0), fakeSpeech(1.0), fakeSilence(1.0), fakeSpeech(0.5)});
    ASSERT_TRUE(test::eventually([&] { return engine->requests.size() == std::size_t(3); })) << engine->requests.size();
    ASSERT_GT(engine->requests[2].contextSamples, 0u) << "the second stretch heard again, after the first";
    // The flag is shared between the pipeline and the request under way. It has to be there and
    // still unset before the release, or finding it set afterwards would not show that the release
    // did it.
    ASSERT_TRUE(engine->requests[2].abandoned);
    EXPECT_FALSE(engine->requests[2].abandoned->load());
    capture->samples = joined({fakeSpeech(0.5), fakeSilence(0.1)});
    release();
    EXPECT_TRUE(engine->requests[2].abandoned->load());
    ASSERT_EQ(engine->requests.size(), 4u) << "then only the stretch left at the release";
    // Three texts from four requests: the abandoned one adds nothing, and the second stretch keeps
    // what it got when heard alone.
    EXPECT_EQ(injector->pasted, QStringList{"um hello world um hello world um hello world"});
}

TEST_F(Streaming, TheLanguageDetectedOnTheFirstStretchIsKept)
{
    settings.language = DictationLanguage::automatic;
    engine->detects = QStringLiteral("de");
    make();
    hold({fakeSpeech(1.0), fakeSilence(1.0)});
    capture->samples = fakeSpeech(1.0);
    release();
    ASSERT_EQ(engine->requests.size(), 2u);
    // The first request asks for detection, and the second already names the language found. A
    // short later stretch can then not switch the language in the middle of a dictation.
    EXPECT_EQ(engine->requests[0].language, QStringLiteral("auto"));
    EXPECT_EQ(engine->requests[1].language, QStringLiteral("de"));
}

TEST_F(Streaming, AFailedStretchIsTriedOnceMoreThenFailsTheDictation)
{
    make();
    // The fake fails this many of the next requests. The first try fails and the retry with the
    // same audio works, so the user sees nothing of it.
    engine->failures = 1;
    hold({fakeSpeech(1.0), fakeSilence(1.0)});
    capture->samples = fakeSpeech(1.0);
    release();
    EXPECT_EQ(engine->requests.size(), 3u) << "the first stretch twice, the second once";
    EXPECT_EQ(engine->requests[0].samples, engine->requests[1].samples);
    EXPECT_EQ(injector->pasted, QStringList{"um hello world um hello world"});

    // Heard again with context, a failure keeps the text heard alone.
    engine->requests.clear();
    hold({fakeSpeech(1.0), fakeSilence(1.0), fakeSpeech(1.0), fakeSilence(1.0)});
    ASSERT_TRUE(test::eventually([&] { return engine->requests.size() == std::size_t(2); })) << engine->requests.size();
    // Set after both stretches were heard alone, so the failure hits the third request, the
    // hearing with context. The chunk pushed next is what sets that one off.
    engine->failures = 1;
    capture->live.push_back(fakeSpeech(0.5)); // speech goes on
    ASSERT_TRUE(test::eventually([&] { return engine->requests.size() == std::size_t(3); })) << engine->requests.size();
    capture->samples = joined({fakeSpeech(0.5), fakeSilence(0.1)});
    release();
    ASSERT_EQ(engine->requests.size(), 4u);
    EXPECT_GT(engine->requests[2].contextSamples, 0u) << "heard again once, not retried";
    // Request 2 failed, but its length still measures both stretches together, which is the
    // context expected in front of the last words.
    EXPECT_EQ(engine->requests[3].contextSamples, engine->requests[2].samples) << "the last, after both stretches";
    EXPECT_EQ(injector->pasted.last(), QStringLiteral("um hello world um hello world um hello world"));
    EXPECT_EQ(records.size(), 2);
    EXPECT_EQ(status, std::nullopt) << "nothing lost, nothing to say";
    injector->pasted.clear();
    records.clear();

    engine->requests.clear();
    // Both tries of the first stretch fail now. The dictation fails as a whole, even though the
    // second stretch could have been transcribed, because a paste with a part missing would pass
    // for complete.
    engine->failures = 2;
    hold({fakeSpeech(1.0), fakeSilence(1.0)});
    capture->samples = fakeSpeech(1.0);
    release();
    EXPECT_EQ(injector->pasted.size(), 0) << "nothing more pasted";
    EXPECT_EQ(records.size(), 0);
    EXPECT_EQ(status, QStringLiteral("Transcription failed: No Whisper model is currently loaded."
                                     " (part 1 of 2 of this dictation failed twice; nothing was pasted). The recording"
                                     " is kept — choose Retry to transcribe it again."));
}

TEST_F(Streaming, AStretchThatRepeatsTheTextBeforeItIsDropped)
{
    make();
    // The second reply repeats the first word for word and is dropped. "No, no." repeats only
    // within itself and stays. Other tests here get "um hello world" for several stretches and see
    // each copy pasted, so not every repeat is dropped.
    engine->replies = {QStringLiteral("I will send the report tomorrow."), QStringLiteral("I will send the report tomorrow."),
                       QStringLiteral("No, no.")};
    hold({fakeSpeech(1.0), fakeSilence(1.0), fakeSpeech(1.0), fakeSilence(1.0)});
    capture->samples = fakeSpeech(1.0);
    release();
    EXPECT_EQ(injector->pasted, QStringList{"I will send the report tomorrow. No, no."});
}

TEST_F(Streaming, NothingOfACancelledRecordingReachesTheNextOne)
{
    // Escape (or a too-short release) at each point of a recording's work:
    // before the detector answers, with a stretch waiting, with one being
    // transcribed; the next dictation gets only its own words.
    struct Race {
        const char *name;
        int engineDelayMs;
        std::function<void(Streaming &)> upToTheRace;
        // True ends the recording with a stop that comes too early, false with a cancel. Both have
        // to throw away the same work.
        bool discard;
    };
    const Race races[] = {
        {"cancel at once", 0, [](Streaming &) {}, false},
        {"cancel with a stretch in flight", 200, [](Streaming &d) { ASSERT_TRUE(test::eventually([&] { return d.engine->requests.size() == std::size_t(1); })); }, false},
        {"cancel after a stretch is done", 0, [](Streaming &d) { ASSERT_TRUE(test::eventually([&] { return d.pipeline->preview() == QStringLiteral("old words"); })); }, false},
        {"too short, with a stretch in flight", 200, [](Streaming &d) { ASSERT_TRUE(test::eventually([&] { return d.engine->requests.size() == std::size_t(1); })); }, true},
    };
    for (const Race &race : races) {
        SCOPED_TRACE(race.name);
        engine = std::make_shared<FakeEngine>();
        injector = std::make_shared<FakeInjector>();
        records.clear();
        make();
        engine->delayMs = race.engineDelayMs;
        // The one queued reply belongs to the recording that is given up. Later requests get
        // `transcript`, so any "old" in the result would come from the wrong recording.
        engine->replies = {QStringLiteral("old words")};
        engine->transcript = QStringLiteral("new words");
        capture->live = {fakeSpeech(1.0), fakeSilence(1.0)};
        pipeline->triggerStartRecording(false);
        race.upToTheRace(*this);
        if (race.discard) {
            // The manual clock has not moved since the start, so the length is zero however long
            // the wait above took in real time.
            pipeline->triggerStopRecording(false); // within the shortest recording
            ASSERT_FALSE(pipeline->stateMachine().state().isBusy());
        } else {
            pipeline->triggerCancelRecording();
        }
        EXPECT_EQ(pipeline->preview(), QString());
        // A recording cancelled at once may not have used its reply. Left in the queue, it would
        // be given to the next dictation and look like a leak in the pipeline.
        engine->replies.clear();
        capture->live.clear(); // a new recording starts with a fresh microphone buffer
        hold({fakeSpeech(1.0), fakeSilence(1.0)});
        capture->samples = fakeSpeech(0.5);
        release();
        // Two stretches, the held one and the half second at the release, each answered with "new
        // words".
        EXPECT_EQ(injector->pasted, QStringList{"new words new words"});
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].rawText, QStringLiteral("new words new words"));
        EXPECT_FALSE(engine->requests.back().prompt.contains(QStringLiteral("old")));
    }
}

TEST_F(Streaming, APressWhileTheLastDictationIsFinishingSaysSoAtOnce)
{
    make();
    engine->delayMs = 300;
    // Speech without a pause after it leaves its transcription to the release, where the delay of
    // 300 ms keeps the pipeline busy long enough for the next press.
    hold({fakeSpeech(0.5)});
    advance(2);
    pipeline->triggerStopRecording(false);
    ASSERT_TRUE(test::eventually([&] { return pipeline->stateMachine().state().kind == DictationStateMachine::State::Kind::transcribing; }));
    pipeline->triggerStartRecording(false);
    // The hint appears as the activity and goes away when the dictation ends. The press itself
    // starts nothing, as the single paste at the end shows.
    EXPECT_EQ(pipeline->activity(), QStringLiteral("Still finishing the last dictation — speak again in a moment"));
    test::await(pipeline->waitUntilIdle());
    EXPECT_EQ(pipeline->activity(), QString());
    EXPECT_EQ(injector->pasted.size(), 1);
}

TEST_F(Streaming, StretchesGoToTheServerWhileHeldAndThisComputerTakesOverWhenItFails)
{
    settings.place = TranscriptionPlace::remote;
    settings.remoteModel = QStringLiteral("large-v3");
    make();
    server->replies = {QStringLiteral("We met at noon")};
    server->failures = 0;
    // Replies for what this computer has to take over: the stretch the server failed on, and the
    // words at the release.
    engine->replies = {QStringLiteral("and talked."), QStringLiteral("then we left.")};
    hold({fakeSpeech(1.0), fakeSilence(1.0)});
    ASSERT_TRUE(test::eventually([&] { return server->requests.size() == std::size_t(1); }));
    EXPECT_TRUE(engine->calls.filter(QStringLiteral("load")).isEmpty()) << "no local model is loaded for the server";
    server->failures = 1; // the server goes away mid-dictation
    // Pressing again changes nothing, since the recording is still running. The new chunks are
    // added to the same dictation, and its second stretch meets the failing server.
    hold({fakeSpeech(1.5), fakeSilence(1.0)});
    capture->samples = joined({fakeSpeech(0.8), fakeSilence(0.1)});
    release();
    EXPECT_EQ(injector->pasted, QStringList{"We met at noon and talked. Then we left."});
    EXPECT_EQ(server->requests.size(), 2u) << "a failed server is not asked again in this dictation";
    ASSERT_EQ(engine->requests.size(), 2u);
    EXPECT_EQ(status, QStringLiteral("The transcription server failed (No Whisper model is currently loaded) — transcribed on this computer."));
    ASSERT_EQ(records.size(), 1);
    // The record names the local model, although the first stretch was transcribed by the server.
    EXPECT_EQ(records[0].modelId, settings.modelId);
}

TEST_F(Streaming, WithoutALocalModelAFailedServerKeepsEveryStretchForRetry)
{
    settings.place = TranscriptionPlace::remote;
    settings.remoteModel = QStringLiteral("large-v3");
    // No model file is put in place, so there is nothing to fall back on. The checks below make
    // sure that this does not set off a download.
    make(false);
    server->replies = {QStringLiteral("We met at noon")};
    hold({fakeSpeech(1.0), fakeSilence(1.0)});
    ASSERT_TRUE(test::eventually([&] { return server->requests.size() == std::size_t(1); }));
    server->failures = 1;
    capture->samples = joined({fakeSpeech(0.8), fakeSilence(0.1)});
    release();
    EXPECT_TRUE(injector->pasted.isEmpty());
    EXPECT_EQ(status, QStringLiteral("The server could not transcribe: No Whisper model is currently loaded. No model is on "
                                     "this computer to fall back on (part 2 of 2 of this dictation; nothing was pasted). "
                                     "The recording is kept — choose Retry to transcribe it again."))
        << status.value_or(QString()).toStdString();
    EXPECT_TRUE(engine->calls.isEmpty()) << "nothing downloaded, loaded or transcribed here";
    EXPECT_EQ(models->status(settings.modelId).kind, ModelManager::ModelStatus::Kind::notDownloaded);
    ASSERT_TRUE(pipeline->hasKeptRecording());

    // What was transcribed is kept as text, the rest as audio: Retry sends only the stretch that failed.
    server->requests.clear();
    // One reply is enough: the first stretch's text was kept from before, and the paste joins it
    // with this one.
    server->replies = {QStringLiteral("and talked.")};
    pipeline->retryKeptRecording();
    test::await(pipeline->waitUntilIdle());
    EXPECT_EQ(injector->pasted, QStringList{"We met at noon and talked."});
    ASSERT_EQ(server->requests.size(), 1u);
    // The last stretch with its padding: more than its words, less than it and the first.
    EXPECT_GT(server->requests[0].samples / double(samplesPerSecond), 0.8);
    EXPECT_LT(server->requests[0].samples / double(samplesPerSecond), 0.8 + 0.1 + 0.5);
    EXPECT_FALSE(pipeline->hasKeptRecording());
    // After the retry all the text came from the server, so the record names the server's model.
    EXPECT_EQ(records.value(0).modelId, QStringLiteral("large-v3"));
}
