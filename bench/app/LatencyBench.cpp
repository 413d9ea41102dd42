// Key release to text at the target, split by stage: stop capture, model load
// (warm), transcription, cleanup, paste. Real WhisperEngine with the converted
// base model (tiny when base is absent), a local Ollama-protocol server that
// answers at once, capture and paste replaced by instant stand-ins (their real
// costs are measured by the audio benchmark and the X11 paste test).
// Utterances of 2, 5, 10 and 20 s (bench/speech/make-utterances.sh); next to
// Scrivo's time, a direct whisper_full call with all cores and the full window.
// Target: everything except whisper's own compute <= 15 ms.
// Run on a quiet machine, then with `--busy N` (N busy threads started and
// stopped by the benchmark itself: half the cores, then all) to see the thread
// choice hold under load.
#include "appstate/AppState.h"
#include "dictation/PipelineFakes.h"
#include "support/FakeAppServices.h"
#include "speech/CpuBackend.h"
#include "speech/DecodingOptions.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/BusyLoad.h"
#include "support/HttpTestServer.h"
#include "support/TestData.h"

#include <whisper.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

using namespace scrivo;
using namespace scrivo::test;
using scrivo::bench::BusyLoad;

namespace {

// whisper_full with every core (at most 8) and the full window, as a program
// that ignores the load would run it; greedy with Scrivo's decoding options.
double directWhisperFullMs(const QString &modelFile, const std::vector<float> &samples)
{
    static whisper_context *context = [&] {
        CpuBackend::ensureLoaded();
        whisper_context_params params = whisper_context_default_params();
        params.use_gpu = false;
        return whisper_init_from_file_with_params(QFile::encodeName(modelFile).constData(), params);
    }();
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    QByteArray language;
    makeDecodingOptions(DictationLanguage::english, QStringLiteral("openai_whisper-base.en")).apply(params, language);
    params.n_threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    QElapsedTimer clock;
    clock.start();
    whisper_full(context, params, samples.data(), int(samples.size()));
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int busyThreads = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--busy")
            busyThreads = QByteArray(argv[i + 1]).toInt();
    QTemporaryDir dir;
    const QString modelId = QStringLiteral("openai_whisper-base.en");
    const QString models = dir.filePath(QStringLiteral("Models"));
    const QString base = dataPath("ggml-base.bin");
    const QString folder = *ModelFiles::localModelFolder(modelId, models);
    QDir().mkpath(folder);
    QFile::link(QFile::exists(base) ? base : dataPath("ggml-tiny.bin"), folder + QStringLiteral("/ggml-base.en.bin"));

    HttpTestServer ollama;
    ollama.handler = [](const auto &) { return HttpTestServer::Response{200, R"({"message":{"content":"Cleaned."}})"}; };
    QNetworkAccessManager network;
    FakeKeyboard keyboard;
    auto capture = std::make_shared<FakeCapture>();
    auto engine = std::make_shared<WhisperEngine>(models);

    QElapsedTimer clock;
    std::map<PipelineStage, qint64> at;
    AppServices s = test::fakeAppServices(dir.filePath(QStringLiteral("p.ini")), models, engine, keyboard);
    s.openHistory = {}; // nothing saved: the figures are the dictation's alone
    s.audioCapture = capture;
    s.network = &network;
    s.onStage = [&](PipelineStage stage) { at[stage] = clock.nsecsElapsed(); };
    AppState state(std::move(s));
    PostProcessingSettings settings;
    settings.isEnabled = true;
    settings.ollamaBaseURL = ollama.baseUrl();
    state.setPostProcessingSettings(settings);

    const int runs = 4;
    std::printf("cores %u, busy threads %d, model %s\n", std::thread::hardware_concurrency(), busyThreads,
                QFile::exists(base) ? "base" : "tiny");
    std::printf("%-6s %12s %14s %10s %13s %9s %16s %12s\n", "audio", "stop capture", "model (warm)", "whisper", "cleanup",
                "paste", "release -> text", "direct, all");
    BusyLoad load(busyThreads);
    for (const int seconds : {2, 5, 10, 20}) {
        const QString file = QStringLiteral(SCRIVO_BENCH_AUDIO_DIR "/utterance-%1s.wav").arg(seconds);
        if (!QFile::exists(file)) {
            std::printf("missing %s: run bench/speech/make-utterances.sh\n", qPrintable(file));
            return 1;
        }
        capture->samples = readWav16k(file);
        std::map<std::string, std::vector<double>> ms;
        for (int i = 0; i < runs; ++i) {
            state.triggerStartRecording(false);
            QThread::msleep(400);
            clock.restart();
            state.triggerStopRecording(false);
            test::await(state.waitUntilIdle());
            auto span = [&](PipelineStage a, PipelineStage b) { return double(at[b] - at[a]) / 1e6; };
            if (i == 0)
                continue; // the first run may load the model
            ms["stop"].push_back(span(PipelineStage::stopRequested, PipelineStage::captureStopped));
            ms["load"].push_back(span(PipelineStage::captureStopped, PipelineStage::modelReady));
            ms["whisper"].push_back(span(PipelineStage::modelReady, PipelineStage::transcribed));
            ms["cleanup"].push_back(span(PipelineStage::transcribed, PipelineStage::cleanedUp));
            ms["paste"].push_back(span(PipelineStage::cleanedUp, PipelineStage::finished));
            ms["total"].push_back(span(PipelineStage::stopRequested, PipelineStage::finished));
            if (i == 1) // once: under load it takes many seconds
                ms["direct"].push_back(directWhisperFullMs(folder + QStringLiteral("/ggml-base.en.bin"), capture->samples));
        }
        auto median = [&](const char *name) {
            auto &values = ms[name];
            std::sort(values.begin(), values.end());
            return values[values.size() / 2];
        };
        std::printf("%4d s %9.2f ms %11.2f ms %7.0f ms %10.2f ms %6.2f ms %13.0f ms %9.0f ms\n", seconds, median("stop"),
                    median("load"), median("whisper"), median("cleanup"), median("paste"), median("total"), median("direct"));
    }
    return 0;
}
