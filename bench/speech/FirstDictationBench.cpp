// The first dictation after the model loads against the ones after it: the
// real WhisperEngine (which warms itself up after a load), a fresh engine per
// run, quiet and with every core kept busy by this benchmark. For reference,
// whisper.cpp called directly (no warm-up): its first and second decode.
// Model: .cache/test-data/ggml-base.bin (scripts/prepare-test-data.sh base), else tiny.
// Usage: first_dictation_bench [--runs N]
#include "base/Samples.h"
#include "base/SerialExecutor.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/TestData.h"

#include <whisper.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace scrivo;

namespace {

// Takes the vector by value, so sorting leaves the caller's order alone. An even count yields the
// upper of the two middle values rather than their mean: {1, 2, 3, 4} gives index 2, which is 3.
// No values give 0.0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Every core spinning, for as long as it lives.
struct BusyCores {
    // Declared before the threads so that it is initialised by the time the first of them reads
    // it.
    std::atomic<bool> stop = false;
    std::vector<std::thread> threads;
    // With on false the loop condition fails at once and no thread starts, so the quiet runs can
    // use the same object. hardware_concurrency() may return 0 when the count is unknown, hence
    // the floor of one.
    explicit BusyCores(bool on)
    {
        for (unsigned i = 0; on && i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            threads.emplace_back([this] {
                // volatile makes each increment a real memory access, so the loop keeps the core
                // working.
                volatile unsigned long n = 0;
                while (!stop.load(std::memory_order_relaxed))
                    n = n + 1;
            });
    }
    ~BusyCores()
    {
        // Has to come before the joins, since the threads only leave their loops once they see it.
        // Destroying a thread that was not joined would end the program.
        stop = true;
        for (auto &t : threads)
            t.join();
    }
};

// Wall time until work returns, in milliseconds with the fraction kept: 1,500,000 ns gives 1.5.
double msOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--runs")
            runs = QByteArray(argv[i + 1]).toInt();
    QTemporaryDir dir;
    const QString modelId = QStringLiteral("openai_whisper-base.en");
    const QString models = dir.filePath(QStringLiteral("Models"));
    const QString base = test::dataPath("ggml-base.bin");
    const QString modelFile = QFile::exists(base) ? base : test::dataPath("ggml-tiny.bin");
    const QString folder = *ModelFiles::localModelFolder(modelId, models);
    QDir().mkpath(folder);
    // A link instead of a copy of the weights. It has the same name whether base or the tiny
    // fallback was found, so modelId serves for both, and it goes away with the temporary
    // directory.
    QFile::link(modelFile, folder + QStringLiteral("/ggml-base.en.bin"));
    const std::vector<float> clip = test::speak("Please send me the report before Friday.", "en-us", 175);
    std::printf("model %s, a %.1f s clip, %d runs each\n", qPrintable(QFileInfo(modelFile).fileName()), durationOf(clip.size()).count(), runs);

    for (const bool loaded : {false, true}) {
        std::vector<double> first, later, directFirst, directLater;
        for (int run = 0; run < runs; ++run) {
            // Lives to the end of the run, so the engine and the direct whisper.cpp calls are
            // measured under the same load.
            BusyCores busy(loaded);
            {
                WhisperEngine engine(models);
                test::await(engine.loadModel(modelId));
                QThread::sleep(loaded ? 8 : 3); // the time a user takes to reach for the key
                auto once = [&] {
                    TranscriptionRequest request;
                    // A copy for each call, because the request is moved into the engine and the
                    // clip is needed again.
                    request.samples = clip;
                    test::await(engine.transcribe(std::move(request)));
                };
                // The order matters: this has to be the new engine's first request. Each run adds
                // one first time and two later ones, so three runs give medians over 3 and 6
                // values.
                first.push_back(msOf(once));
                later.push_back(msOf(once));
                later.push_back(msOf(once));
            }
            whisper_context_params params = whisper_context_default_params();
            params.use_gpu = false;
            whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(modelFile).constData(), params);
            auto direct = [&] {
                whisper_full_params full = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
                full.n_threads = 2;
                full.print_progress = false;
                whisper_full(context, full, clip.data(), int(clip.size()));
            };
            // The context is new in each run, so this decode is its first; the next one reuses the
            // context and the state inside it.
            directFirst.push_back(msOf(direct));
            directLater.push_back(msOf(direct));
            whisper_free(context);
        }
        std::printf("%-6s Scrivo: first %6.0f ms, later %6.0f ms (%.2fx) | whisper.cpp without warm-up: first %6.0f ms, later %6.0f ms (%.2fx)\n",
                    loaded ? "loaded" : "quiet", median(first), median(later), median(first) / median(later), median(directFirst),
                    median(directLater), median(directFirst) / median(directLater));
    }
    return 0;
}
