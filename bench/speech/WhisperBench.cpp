// WhisperEngine.transcribe against a direct whisper_full call on the same model
// and the same 5 s of audio (target ratio <= 1.03), model load time, and
// process RSS before load, after load and after unload.
// Model: .cache/test-data/ggml-base.bin (scripts/prepare-test-data.sh base).
#include "base/Samples.h"
#include "speech/CpuBackend.h"
#include "speech/DecodingOptions.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperEngine.h"
#include "support/TestData.h"

#include <benchmark/benchmark.h>
#include <whisper.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <unistd.h>

using namespace scrivo;

namespace {

const QString dataDir = QStringLiteral(SCRIVO_TEST_DATA_DIR);
const QString modelId = QStringLiteral("openai_whisper-base");

// Both transcription benchmarks take their audio from here, so their times are comparable. The
// minimum keeps a shorter recording at its own length; a plain resize would pad it with silence.
std::vector<float> fiveSeconds()
{
    std::vector<float> samples = test::readWav16k(dataDir + QStringLiteral("/jfk.wav"));
    samples.resize(std::min<std::size_t>(samples.size(), samplesPerSecond * 5));
    return samples;
}

// Resident memory of this process. The second field of statm counts pages, so 51200 pages of 4096
// bytes give 200 MiB.
double rssMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    statm.open(QIODevice::ReadOnly);
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A temporary models folder laid out the way ModelFiles expects, so the engine finds the test
// model by its id.
struct Setup {
    QTemporaryDir dir;
    QString modelFile;
    Setup()
    {
        const QString folder = *ModelFiles::localModelFolder(modelId, dir.path());
        QDir().mkpath(folder);
        modelFile = folder + QStringLiteral("/ggml-base.bin");
        // A link avoids copying the model, and removing the temporary folder deletes the link, not
        // the file it points to.
        QFile::link(dataDir + QStringLiteral("/ggml-base.bin"), modelFile);
    }
    static Setup &shared()
    {
        // Built on first use and destroyed at program exit, so all benchmarks share one folder and
        // it outlives their engines.
        static Setup setup;
        return setup;
    }
};

// Loading happens before the loop, so the measured time covers the transcription and the wait for
// its result.
void BM_EngineTranscribe(benchmark::State &state)
{
    WhisperEngine engine(Setup::shared().dir.path());
    QCoro::waitFor(engine.loadModel(modelId));
    const auto audio = fiveSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(engine.transcribeText(audio, DictationLanguage::english)));
}

void BM_DirectWhisperFull(benchmark::State &state)
{
    whisper_log_set([](ggml_log_level, const char *, void *) {}, nullptr);
    // Done before the context is created, because whisper needs a CPU backend registered with ggml
    // to compute on.
    CpuBackend::ensureLoaded();
    whisper_context_params cparams = whisper_context_default_params();
    cparams.use_gpu = false;
    whisper_context *ctx = whisper_init_from_file_with_params(QFile::encodeName(Setup::shared().modelFile).constData(), cparams);
    const auto audio = fiveSeconds();
    // Made from the same language and model id as the engine's run, to keep the comparison about
    // the engine's overhead.
    const DecodingOptions options = makeDecodingOptions(DictationLanguage::english, modelId);
    for (auto _ : state) {
        whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
        // Must live until whisper_full returns, as apply may leave params pointing into it.
        QByteArray language;
        options.apply(params, language);
        whisper_full(ctx, params, audio.data(), int(audio.size()));
        benchmark::DoNotOptimize(whisper_full_get_segment_text(ctx, 0));
    }
    whisper_free(ctx);
}

// The variables are overwritten in each iteration, so the counters describe the last one, when the
// process has already loaded and unloaded the model before.
void BM_LoadAndMemory(benchmark::State &state)
{
    WhisperEngine engine(Setup::shared().dir.path());
    double before = 0, loaded = 0, unloaded = 0, loadMs = 0;
    for (auto _ : state) {
        before = rssMiB();
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(engine.loadModel(modelId));
        loadMs = double(timer.nsecsElapsed()) / 1e6;
        loaded = rssMiB();
        QCoro::waitFor(engine.unloadModel());
        unloaded = rssMiB();
    }
    state.counters["load_ms"] = loadMs;
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_loaded_MiB"] = loaded;
    state.counters["rss_unloaded_MiB"] = unloaded;
}

} // namespace

// The engine works on its own thread, so wall-clock time is what counts.
BENCHMARK(BM_EngineTranscribe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_DirectWhisperFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
// load_ms comes from its own wall clock, so it does not depend on the time the framework reports.
BENCHMARK(BM_LoadAndMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
