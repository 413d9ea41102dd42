// Word error rate with the encoder window sized to the audio against the full
// 30 s window, for the tiny and base models, over 35 held-out utterances of
// 1-25 s: espeak-ng voices en-us and en-gb, German, French and Spanish (the
// multilingual models, language set), and the JFK sample. Also counts
// utterances whose last word did not arrive (a short window's known failure:
// truncated endings, repeated phrases) and the compute time of each setting.
// Models: .cache/test-data/ggml-{tiny,base}.bin (scripts/prepare-test-data.sh base).
// Usage: encoder_window_bench [--verbose] [--reuse-state] [--base] [--under SECONDS]
// (--under keeps only the utterances shorter than that).
#include "base/Samples.h"
#include "speech/CpuBackend.h"
#include "speech/DecodingOptions.h"
#include "speech/EncoderWindow.h"
#include "speech/IdleCores.h"
#include "speech/UtteranceCorpus.h"
#include "support/TestData.h"

#include <whisper.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace scrivo;
using namespace scrivo::bench;

namespace {

// The fields are read in a fixed order of strength: appsRule overrides the rest, then a negative
// margin or audio shorter than fromSeconds gives the full window, and only otherwise do margin and
// minimumSeconds size it.
struct Setting {
    const char *name;
    double margin;         // < 0: the full window
    double minimumSeconds; // the smallest window used
    double fromSeconds;    // shorter audio gets the full window
    bool appsRule = false; // EncoderWindow::forTranscription, as the engine applies it
};
// With "+1 s from 3 s", audio of 2 s gets the full window and audio of 4 s a window of about 5 s;
// with "+1 s, 10 s least" the same 4 s gets 10 s. In the last row the zeros have no effect, since
// the rule replaces what they give.
const Setting settings[] = {{"full window", -1, 0, 0},      {"+0.5 s", 0.5, 0, 0},        {"+1 s", 1.0, 0, 0},
                            {"+1 s from 3 s", 1.0, 0, 3},    {"+1 s, 10 s least", 1.0, 10, 0}, {"+1 s, 15 s least", 1.0, 15, 0},
                            {"Scrivo's rule", 0, 0, 0, true}};

// One tally per setting, started anew for each model. byLanguage holds more than languages:
// voices, the JFK sample, two length classes and English against the rest share the map, so its
// entries overlap and must not be added up.
struct Tally {
    int errors = 0, words = 0, lastWordMissing = 0;
    std::map<QString, std::pair<int, int>> byLanguage; // errors, words
    std::vector<double> computeMs, shortComputeMs; // under 6 s, under 3 s
};

} // namespace

// All speech is prepared once, then each model transcribes each utterance under every setting and
// prints its own table before the next model is loaded.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // progress as it comes, also into a file
    const QStringList arguments = app.arguments();
    const bool verbose = arguments.contains(QStringLiteral("--verbose"));
    // As the app does: one state per model, used for every transcription.
    const bool reuseState = arguments.contains(QStringLiteral("--reuse-state"));
    CpuBackend::ensureLoaded();
    whisper_log_set([](ggml_log_level, const char *, void *) {}, nullptr);

    // One entry per corpus line, in the same order: corpus[i] is looked up later for audio[i], so
    // an utterance must not be dropped here. --under skips them inside the loop instead.
    std::vector<std::vector<float>> audio;
    for (const Utterance &u : corpus) {
        // A null voice marks the recorded sample, which is read from a file instead of being
        // spoken.
        if (u.voice) {
            audio.push_back(test::speak(u.text, u.voice));
        } else {
            auto jfk = test::readWav16k(test::dataPath("jfk.wav"));
            audio.push_back(std::move(jfk));
        }
    }
    double shortest = 1e9, longest = 0;
    for (const auto &a : audio) {
        shortest = std::min(shortest, a.size() / double(samplesPerSecond));
        longest = std::max(longest, a.size() / double(samplesPerSecond));
    }
    // The same count for all runs, so the compute times differ by window and not by threads.
    const int threads = std::min(IdleCores::physicalCores(), IdleCores::usableCores());
    std::printf("%zu utterances, %.1f-%.1f s; %d threads\n", audio.size(), shortest, longest, threads);

    const bool baseOnly = arguments.contains(QStringLiteral("--base"));
    // indexOf gives -1 when the flag is absent. Then, or when no value follows it, the limit is so
    // high that everything stays in.
    const int underAt = int(arguments.indexOf(QStringLiteral("--under")));
    const double under = underAt >= 0 && underAt + 1 < arguments.size() ? arguments.at(underAt + 1).toDouble() : 1e9;
    for (const char *model : {"tiny", "base"}) {
        // QByteArray makes this compare the letters; two plain char pointers would be compared by
        // address.
        if (baseOnly && model == QByteArray("tiny"))
            continue;
        const QString file = test::dataPath(model == QByteArray("tiny") ? "ggml-tiny.bin" : "ggml-base.bin");
        // A missing model is reported and passed over, so the other one is still measured.
        if (!QFile::exists(file)) {
            std::printf("\n%s: missing %s\n", model, qPrintable(file));
            continue;
        }
        whisper_context_params contextParams = whisper_context_default_params();
        contextParams.use_gpu = false;
        whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(file).constData(), contextParams);
        std::map<QString, Tally> tallies;
        for (std::size_t i = 0; i < audio.size(); ++i) {
            // The limit itself is excluded: with --under 3, an utterance of exactly 3 s is
            // skipped.
            if (double(audio[i].size()) / double(samplesPerSecond) >= under)
                continue;
            const Utterance &u = corpus[i];
            const QStringList reference = test::words(u.text);
            for (const Setting &setting : settings) {
                DecodingOptions options;
                options.language = QString::fromLatin1(u.language);
                whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
                // Must outlive the whisper call below, because params keeps only a pointer to the
                // language.
                QByteArray languageStorage;
                options.apply(params, languageStorage);
                params.n_threads = threads;
                // For "+1 s from 3 s" the threshold is 48,000 samples at 16 kHz: audio of 2.5 s
                // (40,000) is not sized and gets 0 below, which tells whisper to use its full
                // window.
                const bool sized = setting.margin >= 0 && audio[i].size() >= std::size_t(setting.fromSeconds * samplesPerSecond);
                params.audio_ctx = sized ? EncoderWindow::positionsFor(audio[i].size(), Seconds(setting.margin), Seconds(setting.minimumSeconds)) : 0;
                // Comes last so that it replaces the value just computed. Unlike the margins, this
                // rule also looks at the model's layer count and the language.
                if (setting.appsRule)
                    params.audio_ctx = EncoderWindow::forTranscription(audio[i].size(), whisper_model_n_audio_layer(context), options.language);
                // A fresh state per run: the sampler's random numbers for temperature
                // fallbacks then do not depend on what ran before.
                whisper_state *state = reuseState ? nullptr : whisper_init_state(context);
                // Started after the state is made, so its allocation is not part of the time.
                QElapsedTimer clock;
                clock.start();
                if (state)
                    whisper_full_with_state(context, state, params, audio[i].data(), int(audio[i].size()));
                else
                    whisper_full(context, params, audio[i].data(), int(audio[i].size()));
                const double ms = double(clock.nsecsElapsed()) / 1e6;
                QStringList texts;
                // Segments live in the state that decoded them: the fresh one or, with
                // --reuse-state, the one inside the context. Their text is copied into QStrings
                // before the state is freed.
                if (state) {
                    for (int s = 0, n = whisper_full_n_segments_from_state(state); s < n; ++s)
                        texts << QString::fromUtf8(whisper_full_get_segment_text_from_state(state, s));
                    whisper_free_state(state);
                } else {
                    for (int s = 0, n = whisper_full_n_segments(context); s < n; ++s)
                        texts << QString::fromUtf8(whisper_full_get_segment_text(context, s));
                }
                const QStringList heard = test::words(sanitizeTranscript(texts.join(QLatin1Char(' '))));
                const int errors = editDistance(reference, heard);
                Tally &tally = tallies[QString::fromLatin1(setting.name)];
                tally.errors += errors;
                tally.words += int(reference.size());
                // Each utterance counts in three groups: 2.5 s spoken by en-gb goes to "en-gb",
                // "<3 s" and "english". The names must match those given to rate() below letter
                // for letter, or a column stays at zero.
                for (const char *group : {u.voice ? u.voice : "jfk", audio[i].size() < samplesPerSecond * 3 ? "<3 s" : ">=3 s",
                                          u.language == QByteArray("en") ? "english" : "other"}) {
                    auto &[groupErrors, groupWords] = tally.byLanguage[QString::fromLatin1(group)];
                    groupErrors += errors;
                    groupWords += int(reference.size());
                }
                // The empty check comes first because last() needs at least one word. The match is
                // exact, so a last word that arrived but was misheard counts as missing too.
                const bool lastArrived = !heard.isEmpty() && heard.last() == reference.last();
                tally.lastWordMissing += lastArrived ? 0 : 1;
                // The two limits are nested: an utterance of 2 s enters both lists, one of 5 s
                // only the first.
                if (audio[i].size() < samplesPerSecond * 6)
                    tally.computeMs.push_back(ms);
                if (audio[i].size() < samplesPerSecond * 3)
                    tally.shortComputeMs.push_back(ms);
                if (verbose && (errors > 0 || !lastArrived))
                    std::printf("  %s %-11s #%zu (%.1f s) %d errors%s: %s\n", model, setting.name, i, audio[i].size() / double(samplesPerSecond),
                                errors, lastArrived ? "" : ", last word missing", qPrintable(heard.join(QLatin1Char(' '))));
            }
        }
        // Freed before the next round, so the two models are not in memory together.
        whisper_free(context);

        std::printf("\n%s model\n%-17s %7s %6s %6s %6s %6s %6s %6s %6s %6s %7s %11s %14s %14s\n", model, "setting", "WER", "en-us",
                    "en-gb", "de", "fr", "es", "jfk", "<3 s", ">=3 s", "English", "last word", "compute <6 s", "compute <3 s");
        // Goes through the array and not the map, which would sort the rows by name.
        for (const Setting &setting : settings) {
            Tally &t = tallies[QString::fromLatin1(setting.name)];
            std::sort(t.computeMs.begin(), t.computeMs.end());
            std::sort(t.shortComputeMs.begin(), t.shortComputeMs.end());
            // A group without words gives 0, which then means "not measured" and not "no errors":
            // with --under 3 the ">=3 s" column reads 0.000.
            auto rate = [&](const char *key) {
                const auto &[e, w] = t.byLanguage[QString::fromLatin1(key)];
                return w ? double(e) / w : 0.0;
            };
            std::printf("%-17s %7.4f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %7.3f %6d miss %9.0f ms %11.0f ms\n", setting.name,
                        double(t.errors) / t.words, rate("en-us"), rate("en-gb"), rate("de"), rate("fr"), rate("es"), rate("jfk"),
                        rate("<3 s"), rate(">=3 s"), rate("english"), t.lastWordMissing, t.computeMs[t.computeMs.size() / 2],
                        t.shortComputeMs.empty() ? 0.0 : t.shortComputeMs[t.shortComputeMs.size() / 2]);
        }
    }
    return 0;
}
