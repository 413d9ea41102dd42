// Key release to text at the target, split by stage: stop capture, model load
// (warm), transcription, cleanup, paste. Real WhisperEngine with the converted
// base model (tiny when base is absent), a local Ollama-protocol server that
// answers at once, capture and paste replaced by instant stand-ins (their real
// costs are measured by the audio benchmark and the X11 paste test).
// Target: everything except whisper's own compute <= 15 ms.
// Run twice: on a quiet machine, then with `--busy N` (N busy threads started
// and stopped by the benchmark itself, for example half the cores) to see
// the thread choice hold under load.
#include "appstate/AppState.h"
#include "dictation/PipelineFakes.h"
#include "hotkeys/FakeKeyboard.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/BusyLoad.h"
#include "support/HttpTestServer.h"
#include "support/TestData.h"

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
    auto samples = readWav16k(dataPath("jfk.wav"));
    samples.resize(16000 * 5);
    capture->samples = samples;
    auto engine = std::make_shared<WhisperEngine>(models);

    QElapsedTimer clock;
    std::map<PipelineStage, qint64> at;
    AppServices s;
    s.preferences = std::make_unique<Preferences>(dir.filePath(QStringLiteral("p.ini")));
    s.keychain = std::make_shared<InMemoryKeychainStore>();
    s.transcriptionEngine = engine;
    s.modelManager = std::make_unique<ModelManager>(models, *engine, nullptr);
    s.audioCapture = capture;
    s.textInjector = std::make_shared<FakeInjector>();
    s.hotkeyManager = std::make_unique<HotkeyManager>(keyboard, keyboard);
    s.network = &network;
    s.onStage = [&](PipelineStage stage) { at[stage] = clock.nsecsElapsed(); };
    AppState state(std::move(s));
    PostProcessingSettings settings;
    settings.isEnabled = true;
    settings.ollamaBaseURL = ollama.baseUrl();
    state.setPostProcessingSettings(settings);

    std::map<std::string, std::vector<double>> ms;
    const int runs = 6;
    std::printf("cores %u, busy threads %d, model %s\n", std::thread::hardware_concurrency(), busyThreads,
                QFile::exists(base) ? "base" : "tiny");
    BusyLoad load(busyThreads);
    for (int i = 0; i < runs; ++i) {
        state.triggerStartRecording(false);
        QThread::msleep(400);
        clock.restart();
        state.triggerStopRecording(false);
        test::await(state.waitUntilIdle());
        auto span = [&](PipelineStage a, PipelineStage b) { return double(at[b] - at[a]) / 1e6; };
        if (i == 0)
            continue; // the first run loads the model
        ms["stop capture"].push_back(span(PipelineStage::stopRequested, PipelineStage::captureStopped));
        ms["model load (warm)"].push_back(span(PipelineStage::captureStopped, PipelineStage::modelReady));
        ms["transcription"].push_back(span(PipelineStage::modelReady, PipelineStage::transcribed));
        ms["cleanup"].push_back(span(PipelineStage::transcribed, PipelineStage::cleanedUp));
        ms["paste and finish"].push_back(span(PipelineStage::cleanedUp, PipelineStage::finished));
        ms["total"].push_back(span(PipelineStage::stopRequested, PipelineStage::finished));
    }
    double overhead = 0;
    for (auto &[name, values] : ms) {
        std::sort(values.begin(), values.end());
        const double median = values[values.size() / 2];
        std::printf("%-20s median %8.2f ms\n", name.c_str(), median);
        if (name != "transcription" && name != "total")
            overhead += median;
    }
    std::printf("%-20s median %8.2f ms (target <= 15)\n", "all but whisper", overhead);
    return 0;
}
