#include "base/Samples.h"
#include "base/Error.h"
#include "speech/ContextAudio.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/NonSpeechClips.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace scrivo;

namespace {

// The converted tiny model, installed as a multilingual catalogue id.
const QString tinyId = QStringLiteral("openai_whisper-base");

struct Engine : ::testing::Test {
    static inline QTemporaryDir *dir = nullptr;
    static inline WhisperEngine *engine = nullptr;

    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        test::installTinyModel(dir->path(), tinyId);
        engine = new WhisperEngine(dir->path());
        test::await(engine->loadModel(tinyId));
    }
    static void TearDownTestSuite()
    {
        delete engine;
        delete dir;
    }
    static QString hear(const std::vector<float> &samples, DictationLanguage language = DictationLanguage::english)
    {
        return test::await(engine->transcribeText(samples, language));
    }
};

} // namespace

TEST_F(Engine, TranscribesRealSpeech)
{
    EXPECT_EQ(test::joinedWords(hear(test::readWav16k(test::dataPath("jfk.wav")))),
              test::joinedWords("And so my fellow Americans ask not what your country can do for you ask what you can do for your country"));
    // Sentences the tiny model hears right from espeak-ng's voice.
    for (const char *sentence : {"Hello world.", "Please call me tomorrow morning.", "Thank you very much."})
        EXPECT_EQ(test::joinedWords(hear(test::speak(sentence))), test::joinedWords(sentence));
}

TEST_F(Engine, SilenceComesBackEmpty)
{
    EXPECT_EQ(hear(std::vector<float>(samplesPerSecond * 2, 0.0f)), QString());
}

// A hold without speech gives no text at all, whatever the decoder wrote for
// the sound ("[BLANK_AUDIO]", "(upbeat music)", "(water running)", ...); real
// one-word answers, which it hears with confidence, come through.
TEST_F(Engine, NonSpeechGivesNoTextShortAnswersStay)
{
    for (const test::Clip &clip : test::nonSpeechClips())
        EXPECT_EQ(hear(clip.samples), QString()) << clip.name;
    for (const test::Answer &answer : test::shortAnswers())
        EXPECT_EQ(test::joinedWords(hear(test::heldAnswer(answer))), test::joinedWords(answer.text)) << answer.voice;
}

// What one request leaves in the engine never changes the next one's text: a
// quick answer after a silent hold comes out as it does heard alone (whisper
// once judged it no speech from what the silent hold's decode left behind).
TEST_F(Engine, AQuickAnswerAfterASilentHoldIsHeardAsAlone)
{
    struct Quick {
        const char *text, *voice;
        int wordsPerMinute;
    };
    const Quick answers[] = {{"Sure.", "en-us+f3", 280}, {"Okay.", "en-gb-scotland", 300}, {"Yes.", "en-us+m3", 350}};
    const std::vector<float> silentHold(samplesPerSecond * 3, 0.0f);
    for (const Quick &answer : answers) {
        std::vector<float> held(8000, 0.0f);
        const std::vector<float> spoken = test::speak(answer.text, answer.voice, answer.wordsPerMinute);
        held.insert(held.end(), spoken.begin(), spoken.end());
        held.insert(held.end(), 8000, 0.0f);
        const QString alone = hear(held);
        EXPECT_EQ(test::joinedWords(alone), test::joinedWords(answer.text)) << answer.voice;
        EXPECT_EQ(hear(silentHold), QString());
        EXPECT_EQ(hear(held).toStdString(), alone.toStdString()) << answer.voice << " after a silent hold";
    }
}

TEST_F(Engine, AutoDetectsGerman)
{
    const QString text = hear(test::speak("Guten Morgen, ich möchte heute einen Brief an meine Mutter schreiben.", "de"),
                              DictationLanguage::automatic);
    EXPECT_EQ(test::joinedWords(text), test::joinedWords("Guten Morgen ich möchte heute einen Brief an meine Mutter schreiben"));
}

TEST_F(Engine, ReportsTheDetectedLanguageAndTakesAPrompt)
{
    TranscriptionRequest request{test::speak("Guten Morgen, ich möchte heute einen Brief an meine Mutter schreiben.", "de"),
                                 DictationLanguage::automatic, {}};
    const TranscriptionResult detected = test::await(engine->transcribe(std::move(request)));
    EXPECT_EQ(detected.detectedLanguage, QStringLiteral("de"));
    // A chosen language is not reported back; a prompt is context, not text.
    TranscriptionRequest prompted{test::speak("Please call me tomorrow morning."), DictationLanguage::english,
                                  QStringLiteral("I wrote to the bank yesterday.")};
    const TranscriptionResult result = test::await(engine->transcribe(std::move(prompted)));
    EXPECT_EQ(result.detectedLanguage, std::nullopt);
    EXPECT_EQ(test::joinedWords(result.text), test::joinedWords("Please call me tomorrow morning."));
}

// Context audio is heard, not written: only the words after it come back,
// also when they run into it without a pause (then told apart by their times,
// the text perhaps opening with the context's last word, and saying so).
TEST_F(Engine, LeavesOutTheWordsOfContextAudio)
{
    const std::vector<float> before = test::speak("Please call me tomorrow morning.");
    const std::string own = test::joinedWords("Thank you very much.");
    for (const double pause : {0.5, 0.0}) {
        TranscriptionRequest request{before, DictationLanguage::english, {}};
        request.samples.resize(before.size() + std::size_t(pause * samplesPerSecond), 0.0f);
        const std::vector<float> after = test::speak("Thank you very much.");
        request.samples.insert(request.samples.end(), after.begin(), after.end());
        request.contextSamples = before.size() + std::size_t(pause * samplesPerSecond / 2);
        const TranscriptionResult result = test::await(engine->transcribe(std::move(request)));
        const std::string words = test::joinedWords(result.text);
        if (!result.mayRepeatBefore) {
            EXPECT_EQ(words, own) << "pause " << pause;
            continue;
        }
        ASSERT_TRUE(words.ends_with(own)) << "pause " << pause << ": " << words;
        const QString repeated = QString::fromStdString(words.substr(0, words.size() - own.size())).trimmed();
        EXPECT_TRUE(QString::fromStdString(test::joinedWords("Please call me tomorrow morning.")).endsWith(repeated))
            << "pause " << pause << ": " << words;
        EXPECT_LE(repeated.isEmpty() ? 0 : repeated.count(QLatin1Char(' ')) + 1, ContextAudio::marginWords + 1) << words;
    }
}

// The user's words as the decoder prompt make the names come out as written.
TEST_F(Engine, VocabularyPromptSpellsTheNames)
{
    const char *sentence = "The new Kubernetes cluster uses Grafana and Prometheus for monitoring.";
    TranscriptionRequest request{test::speak(sentence, "en-us", 150), DictationLanguage::english,
                                 QStringLiteral("Kubernetes, Grafana, Prometheus.")};
    const TranscriptionResult result = test::await(engine->transcribe(std::move(request)));
    for (const char *name : {"Kubernetes", "Grafana", "Prometheus"})
        EXPECT_TRUE(result.text.contains(QLatin1String(name))) << result.text.toStdString();
}

TEST(EngineLifecycle, LoadUnloadAndErrors)
{
    QTemporaryDir dir;
    WhisperEngine engine(dir.filePath(QStringLiteral("Models")));
    try {
        test::await(engine.transcribeText(std::vector<float>(1600, 0.0f)));
        FAIL() << "transcribed without a model";
    } catch (const ScrivoError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::modelNotLoaded);
        EXPECT_EQ(e.description(), QStringLiteral("No Whisper model is currently loaded."));
    }
    test::installTinyModel(dir.filePath(QStringLiteral("Models")), tinyId);
    test::await(engine.loadModel(tinyId));
    EXPECT_EQ(engine.loadedModelId(), tinyId);
    // Loading the loaded id again touches nothing, even with the files gone.
    QDir(*ModelFiles::localModelFolder(tinyId, engine.modelsDirectory())).removeRecursively();
    test::await(engine.loadModel(tinyId));
    EXPECT_EQ(engine.loadedModelId(), tinyId);
    // A different id that cannot load leaves no model loaded.
    EXPECT_THROW(test::await(engine.loadModel(QStringLiteral("openai_whisper-small.en"))), ScrivoError);
    EXPECT_FALSE(engine.loadedModelId());
    EXPECT_THROW(test::await(engine.loadModel(QStringLiteral("../../etc"))), ScrivoError);
    test::await(engine.unloadModel());
}

// "Use the GPU" on a computer without one (software Vulkan is never taken on
// its own): the model loads on the CPU once and writes the same text.
TEST(EngineLifecycle, WithoutAGpuAskingForItChangesNothing)
{
    QTemporaryDir dir;
    test::installTinyModel(dir.path(), tinyId);
    WhisperEngine engine(dir.path());
    engine.setUseGpu(true);
    test::await(engine.loadModel(tinyId));
    EXPECT_FALSE(engine.loadedOnGpu());
    EXPECT_EQ(test::joinedWords(test::await(engine.transcribeText(test::speak("Thank you very much.")))),
              test::joinedWords("Thank you very much."));
    // Asked again, and with the GPU switched off, the loaded model stays: it computes where it did.
    QDir(*ModelFiles::localModelFolder(tinyId, engine.modelsDirectory())).removeRecursively();
    test::await(engine.loadModel(tinyId));
    EXPECT_EQ(engine.loadedModelId(), tinyId);
    engine.setUseGpu(false);
    test::await(engine.loadModel(tinyId));
    EXPECT_EQ(engine.loadedModelId(), tinyId);
    // The settings hear why there is no GPU.
    const GpuOffer offer = test::await(engine.gpuOffer());
    EXPECT_FALSE(offer.device);
    EXPECT_FALSE(offer.whyNone.isEmpty());
}

// A transcription given up (a second hearing at the release) stops, whether it
// runs or waits its turn, and the next one is heard as usual.
TEST_F(Engine, StopsAnAbandonedTranscription)
{
    std::vector<float> speech = test::readWav16k(test::dataPath("jfk.wav"));
    const std::vector<float> once = speech;
    speech.insert(speech.end(), once.begin(), once.end());
    auto running = std::make_shared<std::atomic<bool>>(false);
    auto waiting = std::make_shared<std::atomic<bool>>(false);
    TranscriptionRequest first{speech, DictationLanguage::english, {}};
    first.abandoned = running;
    TranscriptionRequest second{speech, DictationLanguage::english, {}};
    second.abandoned = waiting;
    QCoro::Task<TranscriptionResult> a = engine->transcribe(std::move(first));
    QCoro::Task<TranscriptionResult> b = engine->transcribe(std::move(second));
    running->store(true);
    waiting->store(true);
    EXPECT_THROW(test::await(std::move(a)), CancelledError);
    EXPECT_THROW(test::await(std::move(b)), CancelledError);
    EXPECT_EQ(test::joinedWords(hear(test::speak("Please call me tomorrow morning."))), test::joinedWords("Please call me tomorrow morning."));
}
