// The model files side by side: word error rate over the 35 held-out
// utterances (UtteranceCorpus.h) and the time from the end of a recording to
// its text, for the 16-, 8- and 5-bit files of tiny and base. Decoding as the
// app does it (its options, its encoder window); a fixed thread count so that
// every file gets the same machine, and each time the minimum of several runs
// (the machine may be shared).
// Models: .cache/test-data/ggml-{tiny,base}[-q8_0|-q5_1].bin
// (scripts/prepare-test-data.sh base, then bench/speech/quantize-test-models.sh).
// Usage: model_quality_bench [--threads N] [--runs N] [--only tiny|base] [--verbose]
#include "speech/CpuBackend.h"
#include "speech/DecodingOptions.h"
#include "speech/EncoderWindow.h"
#include "speech/UtteranceCorpus.h"
#include "support/TestData.h"

#include <whisper.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

using namespace scrivo;
using namespace scrivo::bench;

namespace {

struct Heard {
    QString text;
    double ms = 0;    // wall clock
    double cpuMs = 0; // processor time of the whole process: on a shared machine, what one thread's run costs
};

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Heard transcribe(whisper_context *context, const std::vector<float> &audio, const char *language, int threads)
{
    DecodingOptions options = makeDecodingOptions(*DictationLanguage::fromRawValue(QString::fromLatin1(language)),
                                                  QStringLiteral("openai_whisper-base"));
    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    QByteArray languageStorage;
    options.apply(params, languageStorage);
    params.n_threads = threads;
    params.audio_ctx = EncoderWindow::forTranscription(audio.size(), whisper_model_n_audio_layer(context), options.language);
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = processCpuMs();
    whisper_full(context, params, audio.data(), int(audio.size()));
    QStringList texts;
    for (int s = 0, n = whisper_full_n_segments(context); s < n; ++s)
        texts << QString::fromUtf8(whisper_full_get_segment_text(context, s));
    const QString text = sanitizeTranscript(texts.join(QLatin1Char(' ')));
    return {text, double(clock.nsecsElapsed()) / 1e6, processCpuMs() - cpuStart};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each model's line as soon as it is done
    const QStringList arguments = app.arguments();
    auto option = [&](const char *name, int fallback) {
        const int at = int(arguments.indexOf(QString::fromLatin1(name)));
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
    };
    const int threads = option("--threads", 4);
    const int runs = option("--runs", 5);
    const bool verbose = arguments.contains(QStringLiteral("--verbose"));
    whisper_log_set([](ggml_log_level, const char *, void *) {}, nullptr);
    const CpuBackend::Module cpu = CpuBackend::ensureLoaded();

    std::vector<std::vector<float>> audio;
    for (const Utterance &u : corpus)
        audio.push_back(u.voice ? test::speak(u.text, u.voice) : test::readWav16k(test::dataPath("jfk.wav")));
    // The timed recordings: 2, 5 and 10 s of English.
    const struct {
        const char *label;
        std::size_t index;
    } timed[] = {{"short", 1}, {"~5 s", 3}, {"~10 s", 4}};

    std::printf("CPU module %s; %d threads; times (wall/processor) are the minimum of %d runs\n", qPrintable(cpu.level), threads, runs);
    std::printf("%-11s %9s %8s %8s %8s", "model", "file MB", "WER", "English", "other");
    for (const auto &t : timed)
        std::printf(" %6s (%4.1f s)", t.label, audio[t.index].size() / 16000.0);
    std::printf("\n");
    const int only = int(arguments.indexOf(QStringLiteral("--only")));
    for (const char *size : {"tiny", "base"}) {
        if (only >= 0 && only + 1 < arguments.size() && arguments[only + 1] != QLatin1String(size))
            continue;
        for (const char *type : {"", "-q8_0", "-q5_1"}) {
            const QString file = test::dataPath(QStringLiteral("ggml-%1%2.bin").arg(QLatin1String(size), QLatin1String(type)).toUtf8().constData());
            const QString name = QStringLiteral("%1%2").arg(QLatin1String(size), *type ? QLatin1String(type) : QLatin1String("-f16"));
            if (!QFileInfo::exists(file)) {
                std::printf("%-11s missing %s\n", qPrintable(name), qPrintable(file));
                continue;
            }
            whisper_context_params contextParams = whisper_context_default_params();
            contextParams.use_gpu = false;
            whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(file).constData(), contextParams);
            int errors = 0, words = 0, englishErrors = 0, englishWords = 0;
            for (std::size_t i = 0; i < audio.size(); ++i) {
                const QStringList reference = test::words(corpus[i].text);
                const QStringList heard = test::words(transcribe(context, audio[i], corpus[i].language, threads).text);
                const int e = editDistance(reference, heard);
                errors += e;
                words += int(reference.size());
                if (corpus[i].language == QByteArray("en")) {
                    englishErrors += e;
                    englishWords += int(reference.size());
                }
                if (verbose && e > 0)
                    std::printf("  %s #%zu: %d errors: %s\n", qPrintable(name), i, e, qPrintable(heard.join(QLatin1Char(' '))));
            }
            std::printf("%-11s %9.1f %8.4f %8.4f %8.4f", qPrintable(name), QFileInfo(file).size() / 1e6, double(errors) / words,
                        double(englishErrors) / englishWords, double(errors - englishErrors) / (words - englishWords));
            for (const auto &t : timed) {
                double best = 1e12, bestCpu = 1e12;
                for (int r = 0; r < runs; ++r) {
                    const Heard heard = transcribe(context, audio[t.index], "en", threads);
                    best = std::min(best, heard.ms);
                    bestCpu = std::min(bestCpu, heard.cpuMs);
                }
                std::printf(" %6.0f/%6.0f ms", best, bestCpu);
            }
            std::printf("\n");
            std::fflush(stdout);
            whisper_free(context);
        }
    }
    return 0;
}
