// Repeated text from the decoder: long multi-sentence dictations (espeak-ng,
// several voices and speeds, 1-3 s pauses between sentences, 19-27 s), each
// transcribed several times as the engine does it (one state reused, the
// thread count varying with the idle cores), under the current decoding
// settings and under alternatives. Counts transcripts with doubled text (a run
// of three or more words heard more often than it was said), the word error
// rate and the compute time.
// Model: .cache/test-data/ggml-base.bin (scripts/prepare-test-data.sh base), or --tiny.
// Usage: decoder_repeat_bench [--tiny] [--runs N] [--max-threads N] [--pauses SCALE] [--only "setting,setting"] [--verbose]
#include "base/Samples.h"
#include "speech/DecodingOptions.h"
#include "speech/EncoderWindow.h"
#include "speech/UtteranceCorpus.h"
#include "support/TestData.h"

#include <whisper.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace scrivo;

namespace {

// One sentence as test::speak gets it: voice and wordsPerMinute shape the sound, while text is
// both what is spoken and the reference the transcript is scored against, so a change to it
// changes both sides together.
struct Spoken {
    const char *voice;
    int wordsPerMinute;
    const char *text;
};

// main walks both lists with one index: pauses[i] follows sentences[i]. Five sentences therefore
// go with four pauses, and a sentence without a pause of its own gets a fixed short silence. The
// values are unscaled; --pauses multiplies them.
struct Dictation {
    std::vector<Spoken> sentences;
    std::vector<double> pauses; // seconds after each sentence but the last
};

// Written for this benchmark only; numbers spelled out.
const Dictation corpus[] = {
    {{{"en-us", 175, "I looked at the budget again this morning."},
      {"en-us", 175, "The travel costs are higher than we planned, mostly because of the hotel prices in March."},
      {"en-us", 175, "Could we move the workshop to April instead?"},
      {"en-us", 175, "That would also give the speakers more time to prepare their slides."},
      {"en-us", 175, "Let me know what you think before Friday."}},
     {1.2, 0.8, 1.5, 1.0}},
    {{{"en-gb", 160, "Thanks for sending the photos from the weekend."},
      {"en-gb", 160, "The one of the lighthouse at sunset is lovely, and I would like to print it for the hallway."},
      {"en-gb", 160, "Do you still have the original file?"},
      {"en-gb", 160, "The copy in the message is quite small."}},
     {1.6, 0.7, 1.1}},
    {{{"en-us+f3", 190, "Here is the plan for tomorrow."},
      {"en-us+f3", 190, "We start at nine with a short stand-up, then the design review runs until eleven."},
      {"en-us+f3", 190, "After lunch the team splits into two groups."},
      {"en-us+f3", 190, "One group tests the new release on older laptops, the other writes the notes for the support team."},
      {"en-us+f3", 190, "We meet again at four to compare what we found."}},
     {0.9, 1.4, 0.6, 1.8}},
    {{{"en-gb-scotland", 150, "The heating in the flat stopped working last night."},
      {"en-gb-scotland", 150, "I called the landlord, but nobody answered, so I left a message."},
      {"en-gb-scotland", 150, "If the engineer cannot come today, I will stay with my sister until it is fixed."},
      {"en-gb-scotland", 150, "Please water the tomatoes if you pass by."}},
     {1.0, 1.3, 0.8}},
    {{{"en-us", 210, "Quick update on the migration."},
      {"en-us", 210, "The database moved over without problems, and the search index is rebuilding now."},
      {"en-us", 210, "It should be finished in about two hours."},
      {"en-us", 210, "Until then, some searches may return fewer results than usual."},
      {"en-us", 210, "I will send another message when everything is back to normal."},
      {"en-us", 210, "Thanks for your patience."}},
     {0.7, 1.1, 0.9, 1.6, 0.7}},
    {{{"en-029", 165, "We finally chose a name for the boat."},
      {"en-029", 165, "My father wanted something serious, but the children voted for Little Pelican, and they won."},
      {"en-029", 165, "The painter will add the letters next week."},
      {"en-029", 165, "After that we can take her out along the coast for the first time."}},
     {1.4, 0.9, 1.2}},
    {{{"en-gb-x-rp", 180, "I have read the contract twice now."},
      {"en-gb-x-rp", 180, "Most of it is fine, but the clause about cancellation worries me."},
      {"en-gb-x-rp", 180, "It says that either side can end the agreement with one week of notice."},
      {"en-gb-x-rp", 180, "For a project of this size that seems far too short."},
      {"en-gb-x-rp", 180, "Could you ask their lawyer whether a month would be acceptable?"}},
     {1.1, 0.8, 1.7, 1.0}},
    {{{"en-us+m3", 170, "Shopping list for the party."},
      {"en-us+m3", 170, "Two loaves of bread, a large bag of rice, olives, lemons, and plenty of sparkling water."},
      {"en-us+m3", 170, "Also candles for the cake, paper plates, and a roll of tape for the decorations."},
      {"en-us+m3", 170, "If the shop has fresh mint, take a bunch of that as well."}},
     {1.3, 0.9, 1.0}},
    {{{"en-gb", 200, "The train was cancelled, so I am taking the bus instead."},
      {"en-gb", 200, "It leaves in ten minutes and should arrive around half past six."},
      {"en-gb", 200, "Start dinner without me if I am late."},
      {"en-gb", 200, "I will bring dessert from the bakery near the station."},
      {"en-gb", 200, "Save me a seat by the window."}},
     {0.8, 1.5, 0.7, 1.2}},
    {{{"en-us", 155, "Notes from the call with the printing company."},
      {"en-us", 155, "They can deliver the brochures by the twentieth if we approve the proofs this week."},
      {"en-us", 155, "The paper we wanted is out of stock, but they offered a heavier one for the same price."},
      {"en-us", 155, "I said yes, because it feels better in the hand."}},
     {1.0, 1.2, 0.9}},
};

// Words of three-word runs heard more often than said: doubled text.
int repeatedWords(const QStringList &reference, const QStringList &heard)
{
    // Counts overlapping windows of three words: "a b c d" gives "a b c" and "b c d". A list of
    // fewer than three words gives an empty table.
    auto runs = [](const QStringList &w) {
        QHash<QString, int> count;
        for (qsizetype i = 0; i + 3 <= w.size(); ++i)
            ++count[w.mid(i, 3).join(QLatin1Char(' '))];
        return count;
    };
    // The reference is counted the same way, so a phrase that the speaker really says twice is not
    // held against the decoder.
    const auto said = runs(reference), got = runs(heard);
    int extra = 0;
    // The first hearing of a run is free even if it was never said, so a misheard word alone does
    // not count as doubling. Said once and heard three times adds 2; never said and heard twice
    // adds 1; never said and heard once adds 0.
    for (auto it = got.cbegin(); it != got.cend(); ++it)
        extra += std::max(0, it.value() - std::max(1, said.value(it.key())));
    // The sum is of surplus runs, not of distinct words: a sentence of six different words heard
    // twice in a row has four runs, each one too many, and gives 4.
    return extra;
}

// adjust runs after the product's options are applied and just before the decoding, so what it
// writes wins. The name is the label in the output, the word --only looks for and the key of the
// tally, so two settings must not share one.
struct Setting {
    const char *name;
    std::function<void(whisper_full_params &, std::size_t samples, whisper_context *)> adjust;
};

// The settings the engine used before this benchmark's findings, for comparison.
void before(whisper_full_params &p, std::size_t samples, whisper_context *context)
{
    // Sized from the sample count, the model's number of encoder layers and the language, so the
    // value differs from one dictation to the next.
    p.audio_ctx = EncoderWindow::forTranscription(samples, whisper_model_n_audio_layer(context), QStringLiteral("en"));
    // These fields are written out, even where they may equal the current options, so that a
    // change to DecodingOptions does not move the baseline. Fields not named here still follow the
    // options.
    p.no_timestamps = false;
    p.single_segment = false;
    p.suppress_blank = false;
    p.suppress_nst = false;
    // When a decoding fails whisper's own quality checks, it is tried again at a temperature
    // higher by this step: 0, 0.2, 0.4 and so on up to 1. A step of 0 turns the retries off.
    p.temperature_inc = 0.2f;
    // The most tokens of earlier text handed to the decoder as context. whisper cuts this to half
    // of its text window anyway, so so large a number sets no limit of its own; 0 drops the
    // context.
    p.n_max_text_ctx = 16384;
}

// The rows after "Scrivo now" start from before() and then change one thing (the last row a pair
// of related switches), so a difference from the "before" row points to that change. before() has
// to run first in them, since it would overwrite the change. The order here is also the order of
// the runs and of the printed table.
const Setting settings[] = {
    {"before", before},
    {"Scrivo now", [](whisper_full_params &p, std::size_t samples, whisper_context *context) {
         // Only the window is set; everything else stays as DecodingOptions left it, so this row
         // follows the product when its options change.
         p.audio_ctx = EncoderWindow::forTranscription(samples, whisper_model_n_audio_layer(context), QStringLiteral("en"));
     }},
    {"full window", [](whisper_full_params &p, std::size_t s, whisper_context *c) { before(p, s, c); p.audio_ctx = 0; }},
    {"no fallback", [](whisper_full_params &p, std::size_t s, whisper_context *c) { before(p, s, c); p.temperature_inc = 0; }},
    {"no timestamps", [](whisper_full_params &p, std::size_t s, whisper_context *c) { before(p, s, c); p.no_timestamps = true; }},
    {"no text context", [](whisper_full_params &p, std::size_t s, whisper_context *c) { before(p, s, c); p.n_max_text_ctx = 0; }},
    {"single segment", [](whisper_full_params &p, std::size_t s, whisper_context *c) {
         before(p, s, c);
         // whisper hears at most 30 s at a time, so one segment is forced only where the audio
         // fits a single window. A dictation of 27 s qualifies; one stretched to 33 s by a large
         // --pauses keeps several segments. Exactly 30 s still counts as fitting.
         p.single_segment = s <= 30 * samplesPerSecond;
     }},
    {"suppress blank+nst", [](whisper_full_params &p, std::size_t s, whisper_context *c) {
         before(p, s, c);
         // The first bars a blank at the start of the text, the second the tokens for non-speech
         // sounds and symbols.
         p.suppress_blank = true;
         p.suppress_nst = true;
     }},
};

// Totals of one setting over all dictations and runs. The error rate is errors over words of the
// whole pool, so a long dictation weighs more than a short one. With ten dictations and three runs
// each, runs ends at 30.
struct Tally {
    int errors = 0, words = 0, doubledTranscripts = 0, doubledWords = 0, runs = 0;
    std::vector<double> ms;
};

} // namespace

// Speech is synthesized once, up front; then each chosen setting transcribes the same samples in
// every run, and the results gather in tallies until the table is printed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool verbose = arguments.contains(QStringLiteral("--verbose"));
    const bool tiny = arguments.contains(QStringLiteral("--tiny"));
    int runs = 3;
    // The options with a value are all read this way: if the flag is the last argument, with no
    // value after it, the default stays.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--runs")); at >= 0 && at + 1 < arguments.size())
        runs = arguments[at + 1].toInt();
    // An empty list means every setting. Names must match the table exactly, and those with spaces
    // need quotes in the shell.
    QStringList only; // --only "name,name"
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--only")); at >= 0 && at + 1 < arguments.size())
        only = arguments[at + 1].split(QLatin1Char(','));
    // At 1.6, a listed pause of 1.2 s becomes 1.92 s; the listed range of 0.6-1.8 s becomes about
    // 1-2.9 s.
    double pauseScale = 1.6; // --pauses X: the pauses' scale (1: 0.6-1.8 s)
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--pauses")); at >= 0 && at + 1 < arguments.size())
        pauseScale = arguments[at + 1].toDouble();
    // An empty callback silences whisper. It is set before the model is loaded, since loading logs
    // a good deal too.
    whisper_log_set([](ggml_log_level, const char *, void *) {}, nullptr);
    // Line buffering lets the results of a long run show up as they come, even when the output
    // goes to a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // audio[i] and references[i] belong to corpus[i]; the three are read by the same index later,
    // so no dictation may be skipped while these are filled.
    std::vector<std::vector<float>> audio;
    std::vector<QStringList> references;
    for (const Dictation &d : corpus) {
        std::vector<float> samples(8000, 0.0f); // half a second before the first word
        QString text;
        for (std::size_t i = 0; i < d.sentences.size(); ++i) {
            const Spoken &sentence = d.sentences[i];
            const auto spoken = test::speak(sentence.text, sentence.voice, sentence.wordsPerMinute);
            samples.insert(samples.end(), spoken.begin(), spoken.end());
            // The size check also guards the read: the last sentence has no entry in pauses. It
            // gets 0.4 s of closing silence, which --pauses does not scale.
            const double pause = i < d.pauses.size() ? d.pauses[i] * pauseScale : 0.4;
            samples.insert(samples.end(), std::size_t(pause * samplesPerSecond), 0.0f);
            // The space keeps the last word of a sentence apart from the first word of the next
            // when the text is split into words.
            text += QString::fromUtf8(sentence.text) + QLatin1Char(' ');
        }
        audio.push_back(std::move(samples));
        references.push_back(test::words(text));
    }
    double shortest = 1e9, longest = 0;
    for (const auto &a : audio) {
        shortest = std::min(shortest, a.size() / double(samplesPerSecond));
        longest = std::max(longest, a.size() / double(samplesPerSecond));
    }
    int maxThreads = 4; // --max-threads N: on a busy machine more only wait at ggml's barriers
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--max-threads")); at >= 0 && at + 1 < arguments.size())
        maxThreads = std::max(1, arguments[at + 1].toInt());
    int threadCycle[] = {4, 2, 3, 1};
    // Capped one by one, so the cycle keeps its length: with --max-threads 2 it becomes 2, 2, 2,
    // 1.
    for (int &t : threadCycle)
        t = std::min(t, maxThreads);
    std::printf("%zu dictations of %.1f-%.1f s, %d runs each (threads cycle 4, 2, 3, 1, at most %d), %s model\n", audio.size(), shortest,
                longest, runs, maxThreads, tiny ? "tiny" : "base");

    const QString file = test::dataPath(tiny ? "ggml-tiny.bin" : "ggml-base.bin");
    if (!QFile::exists(file)) {
        std::printf("missing %s\n", qPrintable(file));
        return 1;
    }
    whisper_context_params contextParams = whisper_context_default_params();
    // On the CPU, so that the thread count matters and the times can be compared.
    contextParams.use_gpu = false;
    whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(file).constData(), contextParams);
    std::map<QString, Tally> tallies;
    int runIndex = 0;
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < audio.size(); ++i) {
            // Settings take turns on each dictation instead of running one after the other as a
            // whole, so a spell of load on the machine falls on all of them rather than on one.
            for (const Setting &setting : settings) {
                if (!only.isEmpty() && !only.contains(QString::fromLatin1(setting.name)))
                    continue;
                DecodingOptions options = makeDecodingOptions(DictationLanguage::english, QStringLiteral("openai_whisper-base.en"));
                // The model id above names an English-only model, but the loaded file is a
                // multilingual one, so the language is fixed here and does not depend on what the
                // options chose for that id.
                options.language = QStringLiteral("en");
                whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
                // whisper's parameters hold the language as a bare pointer. The bytes behind it
                // must live until whisper_full returns, so they are kept in this scope rather than
                // inside apply.
                QByteArray languageStorage;
                options.apply(params, languageStorage);
                params.n_threads = threadCycle[runIndex++ % 4];
                setting.adjust(params, audio[i].size(), context);
                QElapsedTimer clock;
                // Started after all the setup, and read before the text is fetched, so the time is
                // that of the decoding alone.
                clock.start();
                whisper_full(context, params, audio[i].data(), int(audio[i].size())); // the context's one state, as the app
                const double ms = double(clock.nsecsElapsed()) / 1e6;
                QStringList texts;
                for (int s = 0, n = whisper_full_n_segments(context); s < n; ++s)
                    texts << QString::fromUtf8(whisper_full_get_segment_text(context, s));
                // The transcript goes through the product's clean-up first, then through the same
                // word splitting as the reference, so differences the splitting evens out are not
                // counted as errors.
                const QStringList heard = test::words(sanitizeTranscript(texts.join(QLatin1Char(' '))));
                const int errors = bench::editDistance(references[i], heard);
                const int doubled = repeatedWords(references[i], heard);
                Tally &t = tallies[QString::fromLatin1(setting.name)];
                t.errors += errors;
                // The words that were said, not those heard, are the divisor. Doubled text adds
                // errors but no words, so the rate can pass 1.
                t.words += int(references[i].size());
                t.doubledWords += doubled;
                t.doubledTranscripts += doubled > 0 ? 1 : 0;
                t.runs += 1;
                t.ms.push_back(ms);
                // Without doubling, one or two wrong words are not worth a line; from three errors
                // on the transcript is shown.
                if (verbose && (doubled > 0 || errors > 2))
                    std::printf("  %-18s #%zu run %d (%.1f s, %d threads) %d errors, %d doubled: %s\n", setting.name, i, run,
                                audio[i].size() / double(samplesPerSecond), params.n_threads, errors, doubled,
                                qPrintable(heard.join(QLatin1Char(' '))));
            }
        }
    }
    whisper_free(context);

    std::printf("\n%-20s %7s %22s %14s %12s\n", "setting", "WER", "doubled transcripts", "doubled words", "median ms");
    for (const Setting &setting : settings) {
        // Settings left out by --only have no tally. Looking them up with [] would create an empty
        // one, and the division and the median below would then have nothing to work on.
        if (!tallies.count(QString::fromLatin1(setting.name)))
            continue;
        Tally &t = tallies[QString::fromLatin1(setting.name)];
        // Sorted for the median, taken at index size / 2: of 30 times the 16th smallest. The times
        // of all dictations are in one list, so it describes the whole corpus and not one length.
        std::sort(t.ms.begin(), t.ms.end());
        std::printf("%-20s %7.4f %15d of %3d %14d %12.0f\n", setting.name, double(t.errors) / t.words, t.doubledTranscripts, t.runs,
                    t.doubledWords, t.ms[t.ms.size() / 2]);
    }
    return 0;
}
