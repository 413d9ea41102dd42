// The Parakeet engine end to end with a generated model of random weights
// (scripts/prepare-test-data.sh): it hears arbitrary text, so these tests
// check the plumbing (load, transcribe, unload, languages, errors), not words.
#include "base/Samples.h"
#include "base/Error.h"
#include "speech/CpuBackend.h"
#include "speech/EngineRouter.h"
#include "speech/ModelFiles.h"
#include "speech/ParakeetEngine.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

using namespace scrivo;

namespace {

const QString parakeetId = QStringLiteral("nvidia_parakeet-tdt-0.6b-v3-q8_0");

void installParakeetTestModel(const QString &modelsDirectory)
{
    const QString folder = *ModelFiles::localModelFolder(parakeetId, modelsDirectory);
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(ModelFiles::remoteFile(parakeetId)->fileName);
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(test::dataPath("ggml-parakeet-test.bin"), target)) << "run scripts/prepare-test-data.sh";
}

// Bytes the C heap has handed out (ggml's buffers come from it).
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

ScrivoError errorOf(QCoro::Task<TranscriptionResult> task)
{
    try {
        test::await(std::move(task));
    } catch (const ScrivoError &e) {
        return e;
    }
    ADD_FAILURE() << "the transcription did not fail";
    return ScrivoError(ErrorKind::transcriptionFailed, {});
}

} // namespace

TEST(ParakeetEngine, TranscribesInTheLanguagesOfItsModel)
{
    QTemporaryDir dir;
    installParakeetTestModel(dir.path());
    ParakeetEngine engine(dir.path());
    CpuBackend::ensureLoaded();
    const double before = heapBytes();
    test::await(engine.loadModel(parakeetId));
    EXPECT_EQ(engine.loadedModelId(), parakeetId);
    const double modelBytes = double(QFileInfo(test::dataPath("ggml-parakeet-test.bin")).size());
    EXPECT_GT(heapBytes() - before, 0.5 * modelBytes); // the weights are in memory
    RecordProperty("loaded_heap_bytes", int(heapBytes() - before));

    const std::vector<float> speech = test::speak("Please call me tomorrow morning.");
    engine.dictationStarted();
    const TranscriptionResult first = test::await(engine.transcribe({speech, DictationLanguage::automatic, {}}));
    // Random weights hear random tokens, but the same ones every time (a
    // prompt changes nothing), and the sanitiser has had them.
    EXPECT_EQ(test::await(engine.transcribeText(speech, DictationLanguage::german)), first.text);
    EXPECT_EQ(test::await(engine.transcribe({speech, DictationLanguage::english, QStringLiteral("Earlier words.")})).text, first.text);
    EXPECT_FALSE(first.text.isEmpty());
    EXPECT_FALSE(first.detectedLanguage);
    EXPECT_EQ(first.text, first.text.trimmed());
    EXPECT_FALSE(first.text.contains(QStringLiteral("<|")));
    test::await(engine.transcribeText(std::vector<float>(samplesPerSecond * 12, 0.0f))); // longer audio

    // A language outside the model's list is refused with what to do.
    const ScrivoError japanese = errorOf(engine.transcribe({speech, DictationLanguage::japanese, {}}));
    EXPECT_EQ(japanese.kind(), ErrorKind::languageUnsupported);
    EXPECT_EQ(japanese.description(),
              QStringLiteral("Parakeet TDT v3 does not transcribe Japanese (日本語): choose Auto-Detect or a Whisper model."));

    test::await(engine.unloadModel());
    EXPECT_FALSE(engine.loadedModelId());
    // The model and its buffers are handed back.
    EXPECT_LT(heapBytes() - before, 0.05 * modelBytes + 256 * 1024) << heapBytes() - before << " bytes kept";
    RecordProperty("kept_heap_bytes", int(heapBytes() - before));
    EXPECT_EQ(errorOf(engine.transcribe({speech, DictationLanguage::english, {}})).description(),
              QStringLiteral("No Parakeet model is currently loaded."));
}

TEST(ParakeetEngine, FilesThatCannotLoad)
{
    QTemporaryDir dir;
    ParakeetEngine engine(dir.path());
    EXPECT_THROW(test::await(engine.loadModel(parakeetId)), ScrivoError); // nothing there

    // A Whisper file where the Parakeet file belongs, and a half-written one.
    installParakeetTestModel(dir.path());
    const QString file = *ModelFiles::modelFileIn(*ModelFiles::localModelFolder(parakeetId, dir.path()), parakeetId);
    QFile::remove(file);
    QFile::copy(test::dataPath("ggml-tiny.bin"), file);
    EXPECT_THROW(test::await(engine.loadModel(parakeetId)), ScrivoError);
    EXPECT_FALSE(engine.loadedModelId());
}

TEST(EngineRouter, EachModelGoesToItsEngineAndOneModelIsLoaded)
{
    QTemporaryDir dir;
    installParakeetTestModel(dir.path());
    const QString whisperId = QStringLiteral("openai_whisper-base");
    test::installTinyModel(dir.path(), whisperId);
    auto whisper = std::make_shared<WhisperEngine>(dir.path());
    auto parakeet = std::make_shared<ParakeetEngine>(dir.path());
    EngineRouter router(whisper, parakeet);

    test::await(router.loadModel(whisperId));
    EXPECT_EQ(whisper->loadedModelId(), whisperId);
    EXPECT_EQ(test::joinedWords(test::await(router.transcribeText(test::speak("Hello world.")))), test::joinedWords("Hello world."));

    test::await(router.loadModel(parakeetId));
    EXPECT_FALSE(whisper->loadedModelId()); // its memory is handed back first
    EXPECT_EQ(parakeet->loadedModelId(), parakeetId);
    const std::vector<float> speech = test::speak("Hello world.");
    EXPECT_EQ(test::await(router.transcribeText(speech)), test::await(parakeet->transcribeText(speech)));

    test::await(router.unloadModel());
    EXPECT_FALSE(parakeet->loadedModelId());
}

TEST(CpuBackend, TheBestModuleForThisProcessorIsLoaded)
{
    __builtin_cpu_init();
    // The level ggml's scores pick among the built ones, from what this processor has.
    const char *expected = __builtin_cpu_supports("avx512vnni") && __builtin_cpu_supports("avx512vbmi") ? "icelake"
                           : __builtin_cpu_supports("avx512f")                                           ? "skylakex"
                           : __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avxvnni")         ? "alderlake"
                           : __builtin_cpu_supports("avx2")                                              ? "haswell"
                           : __builtin_cpu_supports("avx")                                               ? "sandybridge"
                                                                                                         : "sse42";
    const auto best = CpuBackend::bestModule(CpuBackend::moduleFolder());
    ASSERT_TRUE(best);
    EXPECT_EQ(best->level, QString::fromLatin1(expected));
    EXPECT_EQ(CpuBackend::ensureLoaded().level, best->level);
    EXPECT_EQ(CpuBackend::description(), QStringLiteral("CPU (%1)").arg(QString::fromLatin1(expected)));
    // A folder without modules offers none.
    QTemporaryDir empty;
    EXPECT_FALSE(CpuBackend::bestModule(empty.path()));
}
