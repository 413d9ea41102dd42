// Streaming dictation from the outside: the key is held while a dictation of
// .cache/bench-dictations (bench/speech/make-dictations.sh) plays into the
// pipeline in 100 ms chunks, then released. Real WhisperEngine (base model,
// tiny when base is absent) and the real voice activity detector; capture and
// paste are stand-ins. Per dictation: key release -> text (median and fastest
// of the runs), and the text written next to a one-shot transcription of the
// same audio (the whole recording at release, without detection) for
// bench/speech/wer.py.
//
//   streaming_bench [--model tiny|base] [--speed S] [--runs N] [--busy N] [--oneshot] [--out DIR]
//                   [--longest S] [--gap-cut S] [--release-context S] [--no-from-start]
//                   [--keep-up] [PREFIX...]
//   streaming_bench --idle-hold SECONDS       CPU while the key is held over silence
//   streaming_bench --long-hold MINUTES [--speed S]   memory and release -> text after a long hold
//   streaming_bench --probabilities NAME      the detector's speech probability of each frame
//
// Texts go to .cache/bench-dictations/results/<model> unless --out says
// otherwise; a dictation's earlier texts of the kinds this run writes are
// removed first, so wer.py never mixes runs. The key is released as the
// audio ends, as a user does: the capture hands over what it heard at each
// look, and the rest at release.
// S > 1 plays faster than real time (the hold is shorter, the work the same).
// Run it also under `taskset -c 0,1` for two CPUs; --busy N starts N busy
// threads for the run and stops them at the end. --longest S cuts speech
// without pauses before S seconds (instead of the app's own length);
// --gap-cut S cuts a stretch of S seconds or more at the next gap between
// words (0: only at pauses and before the longest).
// --keep-up holds the audio back while a transcription runs, as on a machine
// fast enough to keep up: the texts then do not depend on the machine's load
// (release -> text does). --release-context S: the stretch left at the release is heard with the
// stretches before it up to S seconds in all (0: alone). --no-from-start: a
// stretch heard again keeps only its own words, also at the start.
#include "base/Samples.h"
#include "dictation/DictationPipeline.h"
#include "dictation/PipelineFakes.h"
#include "speech/ModelFiles.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/BusyLoad.h"
#include "support/TestData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

using namespace scrivo;
using namespace scrivo::test;
using scrivo::bench::BusyLoad;

namespace {

QCoro::Task<PostProcessingOutcome> unused(QString raw) { co_return PostProcessingOutcome{raw, false, std::nullopt}; }

long rssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the transcriptions under way, for --keep-up.
class CountingEngine : public TranscriptionEngine {
public:
    explicit CountingEngine(std::shared_ptr<WhisperEngine> engine) : m_engine(std::move(engine)) {}
    int running = 0;
    QCoro::Task<void> loadModel(QString id) override { return m_engine->loadModel(std::move(id)); }
    QCoro::Task<void> unloadModel() override { return m_engine->unloadModel(); }
    void dictationStarted() override { m_engine->dictationStarted(); }
    QCoro::Task<TranscriptionResult> transcribe(TranscriptionRequest request) override
    {
        ++running;
        try {
            QCoro::Task<TranscriptionResult> transcribing = m_engine->transcribe(std::move(request));
            TranscriptionResult result = co_await transcribing;
            --running;
            co_return result;
        } catch (...) {
            --running;
            throw;
        }
    }

private:
    std::shared_ptr<WhisperEngine> m_engine;
};

// Like the real capture, each look takes everything heard since the last one.
class BenchCapture : public FakeCapture {
public:
    QCoro::Task<std::vector<float>> takeCapturedSamples(std::uint64_t) override
    {
        std::vector<float> heard;
        for (auto &chunk : std::exchange(live, {}))
            heard.insert(heard.end(), chunk.begin(), chunk.end());
        co_return heard;
    }
};

struct Bench {
    QTemporaryDir dir;
    QString modelId = QStringLiteral("openai_whisper-base.en");
    std::shared_ptr<BenchCapture> capture = std::make_shared<BenchCapture>();
    std::shared_ptr<WhisperEngine> engine;
    std::shared_ptr<CountingEngine> counting;
    bool keepUp = false; // the audio waits while a transcription runs
    std::shared_ptr<FakeInjector> injector = std::make_shared<FakeInjector>();
    std::unique_ptr<ModelManager> models;
    std::unique_ptr<DictationPipeline> streaming, oneShot;
    QElapsedTimer clock;
    qint64 releasedAt = 0, finishedAt = 0;
    double speed = 1.0;
    bool usesBase = false;
    bool traceMemory = false; // RSS after each minute of audio, printed as it goes
    StretchCutter::Tuning cutting;
    ContextPolicy::Tuning context;

    Bench(bool wantsBase, double longest, double gapCut, double lastContext, bool wholeFromStart)
    {
        context.hearFromStart = wholeFromStart;
        context.atRelease = std::chrono::milliseconds(std::lround(lastContext * 1000));
        if (gapCut >= 0)
            cutting.dipCutAfter = std::chrono::milliseconds(std::lround(gapCut * 1000));
        if (longest > 0) { // searched for the quietest moment over its last quarter, as the app does
            cutting.longest = std::chrono::milliseconds(std::lround(longest * 1000));
            cutting.cutSearch = cutting.longest / 4;
        }
        const QString folder = *ModelFiles::localModelFolder(modelId, dir.filePath(QStringLiteral("Models")));
        QDir().mkpath(folder);
        usesBase = wantsBase && QFile::exists(dataPath("ggml-base.bin"));
        QFile::link(usesBase ? dataPath("ggml-base.bin") : dataPath("ggml-tiny.bin"), folder + QStringLiteral("/ggml-base.en.bin"));
        engine = std::make_shared<WhisperEngine>(dir.filePath(QStringLiteral("Models")));
        counting = std::make_shared<CountingEngine>(engine);
        models = std::make_unique<ModelManager>(dir.filePath(QStringLiteral("Models")), *engine, nullptr);
        models->setIdleUnloadMinutes(0);
        const QString vad = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/scrivo/ggml-silero-v5.bin");
        streaming = make(std::make_shared<VoiceActivity>(vad));
        oneShot = make(nullptr);
        clock.start();
    }

    std::unique_ptr<DictationPipeline> make(std::shared_ptr<VoiceActivityDetecting> vad)
    {
        DictationServices s;
        s.audioCapture = capture;
        s.transcriptionEngine = counting;
        s.modelManager = models.get();
        s.textInjector = injector;
        s.settings = [this] { return DictationSettings{modelId, DictationLanguage::english, {}, false}; };
        s.runPostProcessing = [](QString raw, QString, PostProcessingSettings) { return unused(std::move(raw)); };
        s.voiceActivity = std::move(vad);
        s.cutting = cutting;
        s.context = context;
        s.onStage = [this](PipelineStage stage) {
            if (stage == PipelineStage::stopRequested)
                releasedAt = clock.nsecsElapsed();
            if (stage == PipelineStage::finished || stage == PipelineStage::transcribed)
                finishedAt = clock.nsecsElapsed();
        };
        return std::make_unique<DictationPipeline>(std::move(s));
    }

    // Holds the key while `audio` plays, lets go; the pasted text and release -> text in ms.
    std::pair<QString, double> dictate(DictationPipeline &pipeline, const std::vector<float> &audio, bool live)
    {
        capture->samples.clear();
        capture->live.clear();
        pipeline.triggerStartRecording(false);
        if (live) {
            const int chunk = 1600;
            QElapsedTimer held; // chunks are due by the clock, however late a wait returns
            held.start();
            for (std::size_t at = 0; at < audio.size(); at += chunk) {
                capture->live.emplace_back(audio.begin() + at, audio.begin() + std::min(audio.size(), at + chunk));
                if (traceMemory && (at + chunk) % (60 * samplesPerSecond) < std::size_t(chunk)) {
                    std::printf("  %3zu min held: RSS %ld MB\n", (at + chunk) / (60 * samplesPerSecond), rssKiB() / 1024);
                    std::fflush(stdout);
                }
                if (keepUp) { // the machine's load does not change what is heard with what
                    QTest::qWait(int(100 / speed));
                    while (counting->running > 0)
                        QTest::qWait(5);
                    continue;
                }
                const qint64 due = qint64((at + chunk) / 16.0 / speed);
                QTest::qWait(int(std::max<qint64>(1, due - held.elapsed())));
            }
            // Played fast, a short answer must still outlast the too-short discard.
            QTest::qWait(int(std::max<qint64>(0, 400 - held.elapsed())));
        } else {
            capture->samples = audio; // handed over whole at release: the hold's length does not matter
            QTest::qWait(400);
        }
        pipeline.triggerStopRecording(false);
        test::await(pipeline.waitUntilIdle());
        const QStringList pasted = std::exchange(injector->pasted, {});
        return {pasted.isEmpty() ? QString() : pasted.first(), double(finishedAt - releasedAt) / 1e6};
    }
};

void write(const QString &path, const QString &text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8() + '\n');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    auto option = [&](const char *name, double fallback) {
        const int i = int(args.indexOf(QString::fromLatin1(name)));
        if (i < 0 || i + 1 >= args.size())
            return fallback;
        const double value = args[i + 1].toDouble();
        args.remove(i, 2);
        return value;
    };
    auto flag = [&](const char *name) { return args.removeAll(QString::fromLatin1(name)) > 0; };
    const QString audioDir = QStringLiteral(SCRIVO_BENCH_DICTATIONS_DIR);
    QString model = QStringLiteral("base");
    if (const int i = int(args.indexOf(QStringLiteral("--model"))); i >= 0 && i + 1 < args.size()) {
        model = args[i + 1];
        args.remove(i, 2);
    }
    Bench bench(model != QStringLiteral("tiny"), option("--longest", 0), option("--gap-cut", -1),
                option("--release-context", Seconds(ContextPolicy::Tuning{}.atRelease).count()), !flag("--no-from-start"));
    bench.speed = option("--speed", 1.0);
    bench.keepUp = flag("--keep-up");
    const int runs = int(option("--runs", 1));
    const int busy = int(option("--busy", 0));
    const double idleHold = option("--idle-hold", 0);
    const double longHold = option("--long-hold", 0);
    const bool oneShot = flag("--oneshot");
    QString out = audioDir + QStringLiteral("/results/") + (bench.usesBase ? QStringLiteral("base") : QStringLiteral("tiny"));
    if (const int i = int(args.indexOf(QStringLiteral("--out"))); i >= 0 && i + 1 < args.size()) {
        out = args[i + 1];
        args.remove(i, 2);
    }
    QDir().mkpath(out);
    std::printf("cores %d, busy threads %d, model %s, speed %.1fx, stretches without pauses up to %.0f s, cut at gaps after %.0f s\n",
                QThread::idealThreadCount(), busy, bench.usesBase ? "base" : "tiny", bench.speed, Seconds(bench.cutting.longest).count(),
                Seconds(bench.cutting.dipCutAfter).count());
    if (const int i = int(args.indexOf(QStringLiteral("--probabilities"))); i >= 0 && i + 1 < args.size()) {
        // Each 32 ms frame's speech probability, to see where the detector hears gaps.
        VoiceActivity vad(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/scrivo/ggml-silero-v5.bin"));
        test::await(vad.begin());
        std::vector<float> p = test::await(vad.probabilities(readWav16k(audioDir + QLatin1Char('/') + args[i + 1] + QStringLiteral(".wav"))));
        for (std::size_t f = 0; f < p.size(); ++f)
            std::printf("%.3f %.3f\n", f * 0.032, p[f]);
        return 0;
    }
    BusyLoad load(busy);
    // Warm: the model loaded, the detector too.
    bench.dictate(*bench.streaming, readWav16k(audioDir + QStringLiteral("/answer-00.wav")), true);

    if (idleHold > 0) {
        bench.capture->samples.clear();
        bench.streaming->triggerStartRecording(false);
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < qint64(idleHold * 1000)) {
            bench.capture->live.emplace_back(1600, 0.0f);
            QTest::qWait(100);
        }
        const double share = (cpuSeconds() - cpu0) / (wall.elapsed() / 1000.0);
        bench.streaming->triggerCancelRecording();
        std::printf("holding over silence for %.0f s: %.2f %% of one core\n", idleHold, share * 100);
        return 0;
    }
    if (longHold > 0) {
        const auto piece = readWav16k(audioDir + QStringLiteral("/long-07.wav"));
        std::vector<float> audio;
        while (audio.size() < std::size_t(longHold * 60 * samplesPerSecond))
            audio.insert(audio.end(), piece.begin(), piece.end());
        const long before = rssKiB();
        bench.traceMemory = true;
        const auto [text, ms] = bench.dictate(*bench.streaming, audio, true);
        const long after = rssKiB();
        std::printf("%.0f min hold: release -> text %.0f ms, %lld characters, RSS %ld MB warm -> %ld MB after\n", longHold, ms,
                    static_cast<long long>(text.size()), before / 1024, after / 1024);
        return 0;
    }

    QStringList prefixes = args.isEmpty() ? QStringList{QStringLiteral("")} : args;
    std::printf("%-22s %8s %16s %16s %16s %8s\n", "dictation", "audio", "stream: release", "(fastest)", "one-shot", "RSS");
    for (const QFileInfo &file : QDir(audioDir).entryInfoList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name)) {
        const QString name = file.completeBaseName();
        if (std::none_of(prefixes.begin(), prefixes.end(), [&](const QString &p) { return name.startsWith(p); }))
            continue;
        const auto audio = readWav16k(file.filePath());
        QStringList stale{name + QStringLiteral(".stream.*.txt")};
        if (oneShot)
            stale << name + QStringLiteral(".oneshot.*.txt");
        for (const QString &old : QDir(out).entryList(stale, QDir::Files))
            QFile::remove(out + QLatin1Char('/') + old);
        std::vector<double> streamMs, oneShotMs;
        for (int run = 1; run <= runs; ++run) {
            const auto [text, ms] = bench.dictate(*bench.streaming, audio, true);
            streamMs.push_back(ms);
            write(QStringLiteral("%1/%2.stream.%3.txt").arg(out, name).arg(run), text);
            if (oneShot) {
                const auto [whole, wholeMs] = bench.dictate(*bench.oneShot, audio, false);
                oneShotMs.push_back(wholeMs);
                write(QStringLiteral("%1/%2.oneshot.%3.txt").arg(out, name).arg(run), whole);
            }
        }
        auto median = [](std::vector<double> v) {
            if (v.empty())
                return 0.0;
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::printf("%-22s %6.1f s %13.0f ms %13.0f ms %13.0f ms %5ld MB\n", qPrintable(name), audio.size() / double(samplesPerSecond), median(streamMs),
                    *std::min_element(streamMs.begin(), streamMs.end()),
                    median(oneShotMs), rssKiB() / 1024);
        std::fflush(stdout);
    }
    return 0;
}
