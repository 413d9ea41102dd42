// The Whisper model files side by side, through Scrivo's own engine
// (WhisperEngine: the app's decoding options, encoder window, thread choice,
// non-speech filter and sanitiser), for the 16-, 8- and 5-bit files of tiny
// and base (and tiny.en / base.en where converted):
//  - the word error rate over the whole speech set: the 35 held-out
//    utterances in five languages (UtteranceCorpus.h) and, when
//    bench/speech/make-dictations.sh has run, its short, long and pause-free
//    dictations and one-word answers;
//  - release -> text: the engine's time for a whole recording of about 2, 5,
//    10 and 20 s, as when the key is let go (the minimum of several runs, with
//    the thread count the engine chose for it), and the processor time it took
//    (its minimum too), which a shared machine does not inflate.
// The machine may be shared: --cpus pins the process (the engine then uses the
// idle ones among them), --busy N adds N busy threads for the whole run, and
// the load average is printed before and after.
// Models: .cache/test-data/ggml-{tiny,base}[.en][-q8_0|-q5_1].bin
// (scripts/prepare-test-data.sh base, then bench/speech/quantize-test-models.sh).
// Usage: model_quality_bench [--cpus 0-3] [--busy N] [--runs N] [--only tiny|base|base-q8_0...]
//                            [--times-only | --errors-only] [--sets corpus,short,long,flow,answer] [--verbose]
// On a busy machine the engine takes few threads: score the files side by side
// (one --errors-only run per --only), then time them one after another.
#include "base/Samples.h"
#include "speech/CpuBackend.h"
#include "speech/ModelFiles.h"
#include "speech/UtteranceCorpus.h"
#include "speech/WhisperEngine.h"
#include "support/Async.h"
#include "support/BusyLoad.h"
#include "support/TestData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace scrivo;
using namespace scrivo::bench;

namespace {

struct Clip {
    QString set; // "corpus en", "corpus other", "short", "long", "flow", "answer"
    DictationLanguage language = DictationLanguage::english;
    QString text;
    std::vector<float> audio;
};

// The engine says how many threads it chose (scrivo.speech debug): the last one.
int lastThreads = 0;
void noteThreads(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    static const QRegularExpression threads(QStringLiteral("transcribing with (\\d+) threads"));
    if (const auto match = threads.match(message); match.hasMatch())
        lastThreads = match.captured(1).toInt();
}

// Processor time of the whole process: what a run costs whatever else shares the machine.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

bool pinTo(const QString &cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const QString &part : cpus.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int first = part.section(QLatin1Char('-'), 0, 0).toInt();
        const int last = part.contains(QLatin1Char('-')) ? part.section(QLatin1Char('-'), 1, 1).toInt() : first;
        for (int c = first; c <= last; ++c)
            CPU_SET(c, &set);
    }
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

std::vector<Clip> speechSet()
{
    std::vector<Clip> clips;
    for (const Utterance &u : corpus) {
        const bool english = u.language == QByteArray("en");
        clips.push_back({english ? QStringLiteral("corpus en") : QStringLiteral("corpus other"),
                         *DictationLanguage::fromRawValue(QString::fromLatin1(u.language)), QString::fromUtf8(u.text),
                         u.voice ? test::speak(u.text, u.voice) : test::readWav16k(test::dataPath("jfk.wav"))});
    }
    const QDir dictations(QStringLiteral(SCRIVO_BENCH_DICTATIONS_DIR));
    for (const char *set : {"short", "long", "flow", "answer"})
        for (const QFileInfo &wav : dictations.entryInfoList({QStringLiteral("%1-*.wav").arg(QLatin1String(set))}, QDir::Files, QDir::Name)) {
            QFile said(wav.path() + QLatin1Char('/') + wav.completeBaseName() + QStringLiteral(".txt"));
            if (!said.open(QIODevice::ReadOnly))
                continue;
            clips.push_back({QString::fromLatin1(set), DictationLanguage::english, QString::fromUtf8(said.readAll()).trimmed(),
                             test::readWav16k(wav.filePath())});
        }
    return clips;
}

// The recordings timed: the English ones closest to 2, 5, 10 and 20 s.
std::vector<const Clip *> timedClips(const std::vector<Clip> &clips)
{
    std::vector<const Clip *> timed;
    for (double seconds : {2.0, 5.0, 10.0, 20.0}) {
        const Clip *best = nullptr;
        for (const Clip &clip : clips)
            if (clip.language == DictationLanguage::english
                && (!best || std::abs(clip.audio.size() / double(samplesPerSecond) - seconds) < std::abs(best->audio.size() / double(samplesPerSecond) - seconds)))
                best = &clip;
        timed.push_back(best);
    }
    return timed;
}

struct Model {
    QString name; // tiny-f16, base.en-q8_0...
    QString id;   // the catalogue's id where it has one
    QString file;
    bool english = false;
};

std::vector<Model> models(const QString &only)
{
    std::vector<Model> found;
    for (const char *size : {"tiny", "tiny.en", "base", "base.en"}) {
        const QString s = QLatin1String(size);
        for (const char *type : {"", "-q8_0", "-q5_1"}) {
            const QString file = test::dataPath(QStringLiteral("ggml-%1%2.bin").arg(s, QLatin1String(type)).toUtf8().constData());
            const QString name = s + (*type ? QLatin1String(type) : QLatin1String("-f16"));
            if (!only.isEmpty() && name != only && s.section(QLatin1Char('.'), 0, 0) != only)
                continue;
            if (QFileInfo::exists(file))
                found.push_back({name, QStringLiteral("openai_whisper-%1%2").arg(s, QLatin1String(type)), file, s.endsWith(QLatin1String(".en"))});
            else if (!s.endsWith(QLatin1String(".en")))
                std::printf("%-13s missing %s\n", qPrintable(name), qPrintable(file));
        }
    }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each model's line as soon as it is done
    QStringList arguments = app.arguments();
    auto option = [&](const char *name) {
        const int at = int(arguments.indexOf(QString::fromLatin1(name)));
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
    };
    const int runs = std::max(1, option("--runs").isEmpty() ? 5 : option("--runs").toInt());
    const int busy = option("--busy").toInt();
    const bool verbose = arguments.contains(QStringLiteral("--verbose"));
    const bool scoring = !arguments.contains(QStringLiteral("--times-only"));
    const bool timing = !arguments.contains(QStringLiteral("--errors-only"));
    if (!option("--cpus").isEmpty() && !pinTo(option("--cpus"))) {
        std::fprintf(stderr, "cannot pin to CPUs %s\n", qPrintable(option("--cpus")));
        return 1;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("scrivo.speech.debug=true"));
    qInstallMessageHandler(noteThreads);
    const CpuBackend::Module cpu = CpuBackend::ensureLoaded();

    std::vector<Clip> clips = speechSet();
    if (const QStringList sets = option("--sets").split(QLatin1Char(','), Qt::SkipEmptyParts); !sets.isEmpty())
        clips.erase(std::remove_if(clips.begin(), clips.end(),
                                   [&](const Clip &c) { return !sets.contains(c.set.section(QLatin1Char(' '), 0, 0)); }),
                    clips.end());
    const std::vector<const Clip *> timed = timedClips(clips);
    std::map<QString, int> setWords;
    for (const Clip &clip : clips)
        setWords[clip.set] += int(test::words(clip.text).size());

    QTemporaryDir dir;
    const QString modelsDirectory = dir.filePath(QStringLiteral("Models"));
    WhisperEngine engine(modelsDirectory);
    BusyLoad load(busy);
    std::printf("CPU module %s; pinned to CPUs %s (%d usable), %d busy threads of our own; load average %s\n",
                qPrintable(cpu.level), option("--cpus").isEmpty() ? "any" : qPrintable(option("--cpus")),
                int(IdleCores::usableCores()), busy, qPrintable(loadAverage()));
    std::printf("speech set:");
    for (const auto &[set, words] : setWords)
        std::printf(" %s %d words,", qPrintable(set), words);
    std::printf(" %zu recordings\nrelease -> text: the minimum of %d runs, wall/processor ms, with the engine's thread count\n\n",
                clips.size(), runs);

    std::printf("%-13s %7s", "model", "MB");
    for (const auto &[set, words] : setWords)
        std::printf(" %12s", qPrintable(set));
    std::printf(" %9s", "all");
    for (const Clip *clip : timed)
        std::printf(" %11.1f s    ", clip->audio.size() / double(samplesPerSecond));
    std::printf("\n");

    for (const Model &model : models(option("--only"))) {
        const QString folder = *ModelFiles::localModelFolder(model.id, modelsDirectory);
        QDir().mkpath(folder);
        QFile::link(model.file, folder + QStringLiteral("/") + QFileInfo(model.file).fileName());
        test::await(engine.loadModel(model.id));
        std::map<QString, std::pair<int, int>> errors; // set -> errors, words
        for (const Clip &clip : clips) {
            if (!scoring || (model.english && clip.language != DictationLanguage::english))
                continue;
            engine.dictationStarted();
            const QStringList reference = test::words(clip.text);
            const QStringList heard = test::words(test::await(engine.transcribeText(clip.audio, clip.language)));
            const int e = editDistance(reference, heard);
            errors[clip.set].first += e;
            errors[clip.set].second += int(reference.size());
            if (verbose && e > 0)
                std::printf("  %s %s: %d errors: %s\n", qPrintable(model.name), qPrintable(clip.set), e,
                            qPrintable(heard.join(QLatin1Char(' '))));
        }
        std::printf("%-13s %7.1f", qPrintable(model.name), QFileInfo(model.file).size() / 1e6);
        int allErrors = 0, allWords = 0;
        for (const auto &[set, words] : setWords) {
            const auto it = errors.find(set);
            if (it == errors.end()) {
                std::printf(" %12s", "-");
                continue;
            }
            std::printf(" %12.4f", double(it->second.first) / it->second.second);
            allErrors += it->second.first;
            allWords += it->second.second;
        }
        if (allWords > 0)
            std::printf(" %9.4f", double(allErrors) / allWords);
        else
            std::printf(" %9s", "-");
        for (const Clip *clip : timing ? timed : std::vector<const Clip *>()) {
            double best = 1e12, bestCpu = 1e12;
            int threads = 0;
            for (int r = 0; r < runs; ++r) {
                engine.dictationStarted(); // the key goes down: the engine watches the cores meanwhile
                pause(300);
                QElapsedTimer clock;
                clock.start();
                const double cpuStart = processCpuMs();
                test::await(engine.transcribeText(clip->audio, clip->language));
                const double ms = double(clock.nsecsElapsed()) / 1e6;
                bestCpu = std::min(bestCpu, processCpuMs() - cpuStart);
                if (ms < best) {
                    best = ms;
                    threads = lastThreads;
                }
            }
            std::printf(" %6.0f/%5.0f (%d)", best, bestCpu, threads);
        }
        std::printf("\n");
        test::await(engine.unloadModel());
    }
    std::printf("\nload average after: %s\n", qPrintable(loadAverage()));
    return 0;
}
