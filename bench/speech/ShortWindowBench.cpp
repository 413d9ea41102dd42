// Which encoder window short dictations (under 3 s) can use without losing
// words: the full 30 s window against windows of 256, 512 and 768 positions
// (5.12, 10.24, 15.36 s), with and without timestamps,
// for the tiny and base models. Each clip goes through what the engine does
// with it: one reused state, Scrivo's decoding options, the non-speech guard.
// Speech: short phrases in several espeak-ng voices and speeds, one-word
// answers held with silence on each side, the corpus utterances under 3 s
// (German, French, Spanish with the language set) and, where present, the
// recorded answers in .cache/bench-dictations. Non-speech: synthetic holds
// (silence, noise, breathing, music, clicks, a hum) and .cache/bench-dictations
// noise-*; any text from those counts as pasted.
// Time: compute per clip, fastest of --repeat runs (run under taskset -c 4,5).
// Scrivo's rule is run where it differs from the full window (--rule-anyway: always).
// Usage: short_window_bench [--verbose] [--repeat N] [--base|--tiny] [--rule-anyway] [--only "setting,setting"]
#include "base/Samples.h"
#include "speech/CpuBackend.h"
#include "speech/DecodingOptions.h"
#include "speech/EncoderWindow.h"
#include "speech/NonSpeechFilter.h"
#include "speech/UtteranceCorpus.h"
#include "support/NonSpeechClips.h"

#include <whisper.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace scrivo;
using namespace scrivo::bench;

namespace {

// The input of one decode and the text it is scored against. The language goes to the decoder as
// it stands and also decides the group in the report.
struct Clip {
    QString name;
    QString language;
    QString text; // empty: no speech
    std::vector<float> samples;
};

// One row of the report: how the encoder window is chosen and whether timestamps are decoded. The
// name is also the key of the row's tally, so two settings must not share one.
struct Setting {
    const char *name;
    int window;         // encoder positions; 0 the full window; -1 Scrivo's rule
    bool noTimestamps;
};
// The order here is both the order in which a clip is decoded and the order of the rows printed.
const Setting settings[] = {{"full window", 0, false},       {"256", 256, false},          {"512", 512, false},
                            {"768", 768, false},             {"256, no times", 256, true}, {"512, no times", 512, true},
                            {"Scrivo's rule", -1, false}};

// Short things people say, written for this benchmark only.
const char *const phrases[] = {"Yes, please.", "Sounds good.", "Not today.", "I agree.", "Call me later.", "On my way.",
                               "See you tomorrow.", "Done.", "Got it, thanks.", "Maybe next week.", "Send it now.",
                               "Five minutes."};
struct Voice {
    const char *name;
    int wordsPerMinute;
};
// Each phrase is spoken once per entry, so two voices and twelve phrases make 24 clips.
const Voice voices[] = {{"en-us", 0}, {"en-gb+m3", 150}};

// Puts silence on both sides of the speech, as in a recording where the key is held a little
// longer than the words. At 16,000 samples a second the default 0.4 s is 6,400 zeros on each side.
std::vector<float> held(std::vector<float> spoken, double before = 0.4, double after = 0.4)
{
    std::vector<float> samples(std::size_t(before * samplesPerSecond), 0.0f);
    samples.insert(samples.end(), spoken.begin(), spoken.end());
    samples.insert(samples.end(), std::size_t(after * samplesPerSecond), 0.0f);
    return samples;
}

// Gathers the clips from five sources, with speech and without, into one list. Nothing marks the
// kind except the text: a clip whose text is empty is treated as non-speech by main.
std::vector<Clip> shortClips()
{
    std::vector<Clip> clips;
    const auto en = QStringLiteral("en");
    for (const Voice &v : voices)
        for (const char *p : phrases)
            clips.push_back({QStringLiteral("%1 %2").arg(QString::fromLatin1(v.name), QString::fromLatin1(p)), en,
                             QString::fromLatin1(p), held(test::speak(p, v.name, v.wordsPerMinute))});
    for (const auto &a : test::shortAnswers())
        clips.push_back({QStringLiteral("held %1 %2").arg(QString::fromLatin1(a.voice), QString::fromLatin1(a.text)), en,
                         QString::fromLatin1(a.text), test::heldAnswer(a)});
    for (const Utterance &u : corpus) {
        // Entries without a voice have nothing to be synthesised with, so they are left out.
        if (!u.voice)
            continue;
        auto samples = held(test::speak(u.text, u.voice));
        // Measured with the padding: 0.8 s of the limit is silence, so the speech itself has to be
        // shorter than 2.2 s. A clip of exactly 3 s is not taken.
        if (samples.size() < 3 * samplesPerSecond)
            clips.push_back({QStringLiteral("corpus %1 %2").arg(QString::fromLatin1(u.voice), QString::fromUtf8(u.text)),
                             QString::fromLatin1(u.language), QString::fromUtf8(u.text), std::move(samples)});
    }
    const QDir dictations(QStringLiteral(SCRIVO_TEST_DATA_DIR "/../bench-dictations"));
    // If the folder does not exist the list is empty and the benchmark runs on the other clips.
    for (const QString &wav : dictations.entryList({QStringLiteral("answer-*.wav"), QStringLiteral("noise-*.wav")})) {
        // The transcript lies beside the recording under the same base name: answer-1.wav goes
        // with answer-1.txt. replace() changes the string in place, so it works on a copy.
        QFile text(dictations.filePath(QString(wav).replace(QStringLiteral(".wav"), QStringLiteral(".txt"))));
        // The result is not needed: a file that did not open reads as empty, and the clip then
        // counts as one without speech. A noise recording therefore needs no transcript.
        text.open(QIODevice::ReadOnly);
        clips.push_back({wav, en, QString::fromUtf8(text.readAll()).trimmed(), test::readWav16k(dictations.filePath(wav))});
    }
    for (auto &c : test::nonSpeechClips())
        clips.push_back({QString::fromLatin1(c.name), en, QString(), std::move(c.samples)});
    return clips;
}

// The running totals of one setting on one model. Errors, words and lost clips come from speech
// clips only, pastedNonSpeech from the others, and the times from both.
struct Tally {
    int errors = 0, words = 0, lostClips = 0, pastedNonSpeech = 0;
    std::map<QString, std::pair<int, int>> byGroup; // errors, words
    std::vector<double> ms;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering, so that each line appears when it is complete even if the output goes to a
    // pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList arguments = app.arguments();
    const bool verbose = arguments.contains(QStringLiteral("--verbose"));
    const int repeatAt = int(arguments.indexOf(QStringLiteral("--repeat")));
    // Anything that is not a positive number, or a missing value, falls back to one run, so there
    // is at least one result to read.
    const int repeat = repeatAt >= 0 && repeatAt + 1 < arguments.size() ? std::max(1, arguments.at(repeatAt + 1).toInt()) : 1;
    CpuBackend::ensureLoaded();
    whisper_log_set([](ggml_log_level, const char *, void *) {}, nullptr);
    const int onlyAt = int(arguments.indexOf(QStringLiteral("--only")));
    const QStringList only = onlyAt >= 0 && onlyAt + 1 < arguments.size() ? arguments.at(onlyAt + 1).split(QLatin1Char(',')) : QStringList();

    const std::vector<Clip> clips = shortClips();
    int speech = 0;
    for (const Clip &c : clips)
        speech += c.text.isEmpty() ? 0 : 1;
    std::printf("%d speech clips, %zu without speech; 2 threads; fastest of %d\n", speech, clips.size() - speech, repeat);

    for (const char *model : {"tiny", "base"}) {
        // Each flag leaves out the other model: --base skips tiny and --tiny skips base.
        if (arguments.contains(QString::fromLatin1(model == QByteArray("tiny") ? "--base" : "--tiny")))
            continue;
        const QString file = test::dataPath(model == QByteArray("tiny") ? "ggml-tiny.bin" : "ggml-base.bin");
        if (!QFile::exists(file)) {
            std::printf("\n%s: missing %s\n", model, qPrintable(file));
            continue;
        }
        whisper_context_params contextParams = whisper_context_default_params();
        contextParams.use_gpu = false;
        // Loads the weights without the state whisper would otherwise create inside the context;
        // the one made next is passed to each call explicitly.
        whisper_context *context = whisper_init_from_file_with_params_no_state(QFile::encodeName(file).constData(), contextParams);
        whisper_state *state = whisper_init_state(context); // one per model, as the engine keeps it
        std::map<QString, Tally> tallies;
        for (const Clip &clip : clips) {
            // All settings decode a clip before the next clip starts, so a slow spell of the
            // machine is spread over the settings instead of falling on one of them.
            for (const Setting &setting : settings) {
                const std::vector<float> &samples = clip.samples;
                DecodingOptions options;
                options.language = clip.language;
                whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
                QByteArray languageStorage;
                options.apply(params, languageStorage);
                params.n_threads = 2;
                // This and the window come after apply(), so the setting decides them and not the
                // options.
                params.no_timestamps = setting.noTimestamps;
                params.audio_ctx = setting.window >= 0
                                       ? setting.window
                                       : EncoderWindow::forTranscription(samples.size(), whisper_model_n_audio_layer(context), options.language);
                if (!only.isEmpty() && !only.contains(QString::fromLatin1(setting.name)))
                    continue;
                // A result of 0 means the rule chose the full window, which the first setting has
                // already measured for this clip. The rule's row then covers only the clips it
                // shortens, so its word total can be smaller than that of the other rows.
                if (setting.window < 0 && params.audio_ctx == 0 && !arguments.contains(QStringLiteral("--rule-anyway")))
                    continue; // the full window again
                double fastest = 1e12;
                // Only the decoding is timed. Each repeat overwrites the result in the state, so
                // the segments read afterwards are those of the last run, while the time is that
                // of the fastest.
                for (int r = 0; r < repeat; ++r) {
                    QElapsedTimer clock;
                    clock.start();
                    whisper_full_with_state(context, state, params, samples.data(), int(samples.size()));
                    fastest = std::min(fastest, double(clock.nsecsElapsed()) / 1e6);
                }
                auto segments = decodedSegments(context, state);
                // Without segments there is nothing to write the probability to, and the call is
                // saved.
                if (!segments.empty()) {
                    const float noSpeech = windowNoSpeechProbability(context, state, params.n_threads);
                    for (auto &s : segments)
                        s.noSpeechProbability = noSpeech;
                }
                // Scoring uses the text after the filter and the sanitiser, so a word the filter
                // drops counts as an error just like one the decoder missed.
                const QString kept = sanitizeTranscript(NonSpeechFilter::keptText(segments));
                Tally &tally = tallies[QString::fromLatin1(setting.name)];
                // Recorded before the clips part ways below, so the median and the slowest time
                // include clips without speech.
                tally.ms.push_back(fastest);
                if (verbose && fastest > 3000) // temperature fallbacks
                    std::printf("  %s %-15s %s took %.0f ms\n", model, setting.name, qPrintable(clip.name), fastest);
                // With no reference words there is no error rate to work out. A clip counts once
                // however much text came out of it.
                if (clip.text.isEmpty()) {
                    tally.pastedNonSpeech += kept.isEmpty() ? 0 : 1;
                    if (verbose && !kept.isEmpty())
                        std::printf("  %s %-15s %s pasted: %s\n", model, setting.name, qPrintable(clip.name), qPrintable(kept));
                    continue;
                }
                const QStringList reference = test::words(clip.text), heard = test::words(kept);
                // Compares word by word: hearing "see you" for "see you tomorrow" is 1 error in 3
                // words.
                const int errors = editDistance(reference, heard);
                tally.errors += errors;
                tally.words += int(reference.size());
                // Lost means that no word came out at all. Such a clip is in the error rate too: a
                // lost "Call me later." adds 3 errors and 3 words.
                tally.lostClips += heard.isEmpty() ? 1 : 0;
                const QString group = clip.language == QStringLiteral("en") ? QStringLiteral("English") : QStringLiteral("other");
                tally.byGroup[group].first += errors;
                tally.byGroup[group].second += int(reference.size());
                if (verbose && errors > 0)
                    std::printf("  %s %-15s %s (%.1f s): %d errors: %s\n", model, setting.name, qPrintable(clip.name),
                                clip.samples.size() / double(samplesPerSecond), errors, qPrintable(heard.join(QLatin1Char(' '))));
            }
        }
        // The context does not own this state, so it is freed separately, and before the context
        // it was made from.
        whisper_free_state(state);
        whisper_free(context);

        std::printf("\n%s model\n%-16s %7s %8s %7s %6s %10s %11s %11s\n", model, "setting", "WER", "English", "other", "lost",
                    "non-speech", "median ms", "slowest ms");
        for (const Setting &setting : settings) {
            // The lookup creates an empty tally for a setting that never ran, whether --only left
            // it out or the rule found nothing to shorten; such a row is not printed.
            Tally &t = tallies[QString::fromLatin1(setting.name)];
            if (t.ms.empty())
                continue;
            // Both the median and the slowest time, read as the last element, depend on this
            // order.
            std::sort(t.ms.begin(), t.ms.end());
            // Pools errors over words instead of averaging the clips' rates: 1 error in 2 words
            // and none in 8 give 0.1, not 0.25. A group without words gives 0.0 in place of a
            // division by zero.
            auto rate = [&](const QString &g) { return t.byGroup[g].second ? double(t.byGroup[g].first) / t.byGroup[g].second : 0.0; };
            std::printf("%-16s %7.4f %8.4f %7.4f %6d %10d %11.0f %11.0f\n", setting.name, t.words ? double(t.errors) / t.words : 0.0,
                        rate(QStringLiteral("English")), rate(QStringLiteral("other")), t.lostClips, t.pastedNonSpeech,
                        t.ms[t.ms.size() / 2], t.ms.back());
        }
    }
    return 0;
}
