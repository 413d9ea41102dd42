// Key release to text with the transcription server chosen against the same
// dictation transcribed here: the same utterances (2, 5, 10, 20 s from
// bench/speech/make-utterances.sh) and the same model file (base, tiny when
// base is absent), whisper.cpp's own server from the pinned source on
// 127.0.0.1 with its default threads (at most 4). A third column sends to a
// loopback server that answers at once: Scrivo's own cost of the remote path
// (WAV, form, HTTP). Capture and paste are instant stand-ins, cleanup is off.
// `--busy N` starts N busy threads for the length of the run; `--runs N`
// sets the runs per cell (median; default 5), `--server-threads N` the
// server's threads (default its own, at most 4; on a loaded machine fewer
// threads are much faster: ggml's threads wait for each other).
#include "appstate/AppState.h"
#include "dictation/PipelineFakes.h"
#include "support/FakeAppServices.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/BusyLoad.h"
#include "support/HttpTestServer.h"
#include "support/TestData.h"
#include "support/WhisperServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

using namespace scrivo;
using namespace scrivo::test;
using scrivo::bench::BusyLoad;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each row as it is measured
    int busyThreads = 0;
    int runs = 5;
    // The server's own default (at most 4); Scrivo picks its threads from the idle cores.
    int serverThreads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--busy")
            busyThreads = QByteArray(argv[i + 1]).toInt();
        else if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());
        else if (QByteArray(argv[i]) == "--server-threads")
            serverThreads = std::max(1, QByteArray(argv[i + 1]).toInt());
    QTemporaryDir dir;
    const QString modelId = QStringLiteral("openai_whisper-base.en");
    const QString models = dir.filePath(QStringLiteral("Models"));
    const QString base = dataPath("ggml-base.bin");
    const QString modelFile = QFile::exists(base) ? base : dataPath("ggml-tiny.bin");
    const QString folder = *ModelFiles::localModelFolder(modelId, models);
    QDir().mkpath(folder);
    QFile::link(modelFile, folder + QStringLiteral("/ggml-base.en.bin"));

    const int threads = serverThreads;
    WhisperServer whisperServer(modelFile, threads);
    HttpTestServer instant;
    instant.handler = [](const auto &) { return HttpTestServer::Response{200, R"({"text":"Ask not."})"}; };

    QNetworkAccessManager network;
    FakeKeyboard keyboard;
    auto capture = std::make_shared<FakeCapture>();
    auto engine = std::make_shared<WhisperEngine>(models);
    AppServices s = test::fakeAppServices(dir.filePath(QStringLiteral("p.ini")), models, engine, keyboard);
    s.openHistory = {}; // nothing saved: the figures are the dictation's alone
    s.audioCapture = capture;
    s.network = &network;
    s.remoteTranscriptionLimits.base = std::chrono::minutes(2); // a slow server is measured, not replaced
    AppState state(std::move(s));
    state.setSelectedModelId(modelId);
    state.setSelectedLanguage(DictationLanguage::english);

    struct Way {
        const char *name;
        TranscriptionPlace place;
        QString url;
    };
    const Way ways[] = {{"local", TranscriptionPlace::local, {}},
                        {"remote", TranscriptionPlace::remote, whisperServer.baseUrl()},
                        {"instant", TranscriptionPlace::remote, instant.baseUrl() + QStringLiteral("/v1")}};
    std::printf("cores %u, busy threads %d, model %s, server threads %d, median of %d\n",
                std::thread::hardware_concurrency(), busyThreads, QFile::exists(base) ? "base" : "tiny", threads, runs);
    std::printf("%-6s %14s %14s %22s\n", "audio", "local", "remote", "remote, instant server");
    BusyLoad load(busyThreads);
    for (const int seconds : {2, 5, 10, 20}) {
        const QString file = QStringLiteral(SCRIVO_BENCH_AUDIO_DIR "/utterance-%1s.wav").arg(seconds);
        if (!QFile::exists(file)) {
            std::printf("missing %s: run bench/speech/make-utterances.sh\n", qPrintable(file));
            return 1;
        }
        capture->samples = readWav16k(file);
        std::printf("%4d s", seconds);
        for (const Way &way : ways) {
            state.setTranscriptionPlace(way.place);
            state.setRemoteTranscriptionURL(way.url);
            std::vector<double> ms;
            for (int i = 0; i <= runs; ++i) {
                state.triggerStartRecording(false);
                QThread::msleep(400);
                QElapsedTimer clock;
                clock.start();
                state.triggerStopRecording(false);
                test::await(state.waitUntilIdle());
                if (i > 0) // the first run may load the model
                    ms.push_back(double(clock.nsecsElapsed()) / 1e6);
                if (state.lastStatusMessage()) {
                    std::printf("\n%s: %s\n", way.name, qPrintable(*state.lastStatusMessage()));
                    return 1;
                }
            }
            std::sort(ms.begin(), ms.end());
            std::printf(" %11.0f ms", ms[ms.size() / 2]);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}
