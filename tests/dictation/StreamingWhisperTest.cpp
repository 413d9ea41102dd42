// The streaming pipeline with the real detector and the real tiny model: the
// stretches cut at real pauses read as the sentences that were spoken.
#include "base/Samples.h"
#include "dictation/DictationPipeline.h"
#include "dictation/PipelineFakes.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace scrivo;
using namespace scrivo::test;

namespace {

// Counts the stretches a real engine is given.
class CountingEngine : public TranscriptionEngine {
public:
    explicit CountingEngine(std::shared_ptr<TranscriptionEngine> inner) : m_inner(std::move(inner)) {}
    int stretches = 0;
    QCoro::Task<void> loadModel(QString id) override { return m_inner->loadModel(std::move(id)); }
    QCoro::Task<TranscriptionResult> transcribe(TranscriptionRequest request) override
    {
        ++stretches;
        return m_inner->transcribe(std::move(request));
    }
    QCoro::Task<void> unloadModel() override { return m_inner->unloadModel(); }

private:
    std::shared_ptr<TranscriptionEngine> m_inner;
};

QCoro::Task<PostProcessingOutcome> unused(QString raw) { co_return PostProcessingOutcome{raw, false, std::nullopt}; }

struct RealStreaming : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    std::shared_ptr<CountingEngine> engine;
    std::shared_ptr<FakeInjector> injector = std::make_shared<FakeInjector>();
    std::unique_ptr<ModelManager> models;
    std::unique_ptr<DictationPipeline> pipeline;
    SteadyTime now{};

    void SetUp() override
    {
        const QString modelsDir = dir.filePath(QStringLiteral("Models"));
        installTinyModel(modelsDir, WhisperModelInfo::defaultModelId);
        auto whisper = std::make_shared<WhisperEngine>(modelsDir);
        engine = std::make_shared<CountingEngine>(whisper);
        models = std::make_unique<ModelManager>(modelsDir, *engine, nullptr);
        DictationServices s;
        s.audioCapture = capture;
        s.transcriptionEngine = engine;
        s.modelManager = models.get();
        s.textInjector = injector;
        s.settings = [] { return DictationSettings{WhisperModelInfo::defaultModelId, DictationLanguage::english, {}, false}; };
        s.runPostProcessing = [](QString raw, QString, PostProcessingSettings) { return unused(std::move(raw)); };
        s.clock = [this] { return now; };
        s.voiceActivity = std::make_shared<VoiceActivity>(QStringLiteral(SCRIVO_VAD_MODEL_FILE));
        s.streamingInterval = std::chrono::milliseconds(5);
        pipeline = std::make_unique<DictationPipeline>(std::move(s));
    }

    // Holds the key while `audio` plays in 100 ms chunks, then lets go.
    QStringList dictate(const std::vector<float> &audio)
    {
        capture->samples.clear();
        for (std::size_t at = 0; at < audio.size(); at += 1600)
            capture->live.emplace_back(audio.begin() + at, audio.begin() + std::min(audio.size(), at + 1600));
        pipeline->triggerStartRecording(false);
        test::eventually([&] { return capture->live.empty(); }, 20000); // each chunk looked at while held, as a user speaks
        now += std::chrono::seconds(30);
        pipeline->triggerStopRecording(false);
        test::await(pipeline->waitUntilIdle());
        return std::exchange(injector->pasted, {});
    }
};

} // namespace

// Let go right after the last sentence, or after a pause (the last sentence may
// then close while held, heard alone, and again whole after the release).
TEST_F(RealStreaming, SentencesWithPausesArriveWhole)
{
    const auto first = speak("Please call me tomorrow morning.");
    const auto second = speak("Thank you very much.");
    for (const auto &[lastPause, stretches] : {std::pair{0.3, 2}, std::pair{1.2, 3}}) {
        engine->stretches = 0;
        const QStringList pasted = dictate(joined({fakeSilence(0.5), first, fakeSilence(1.2), second, fakeSilence(lastPause)}));
        ASSERT_EQ(pasted.size(), 1);
        EXPECT_EQ(joinedWords(pasted[0]), joinedWords("Please call me tomorrow morning. Thank you very much.")) << lastPause;
        EXPECT_LE(engine->stretches, stretches) << lastPause; // (whether the pause ends the stretch before the release is timing)
    }
}

TEST_F(RealStreaming, SilenceAndNoiseTranscribeNothing)
{
    std::vector<float> hum(samplesPerSecond * 3);
    for (std::size_t i = 0; i < hum.size(); ++i)
        hum[i] = 0.05f * float(std::sin(2 * M_PI * 50 * double(i) / samplesPerSecond));
    EXPECT_TRUE(dictate(joined({fakeSilence(2.0), hum})).isEmpty());
    EXPECT_EQ(engine->stretches, 0);
}
