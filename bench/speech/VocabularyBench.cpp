// What the vocabulary's decoder prompt does for the base model: sentences with
// rare names (espeak-ng en-us, 150 words a minute), transcribed with and
// without the user's word list as whisper.cpp's initial prompt, exactly as the
// engine decodes (the app's decoding options and encoder window). Reports the
// error rate on the vocabulary words (an occurrence counts only when spelled
// exactly as in the list), the word error rate of the sentences, and the
// same for sentences without any of the words, with the compute time.
// Model: .cache/test-data/ggml-base.bin (scripts/prepare-test-data.sh base).
// Usage: vocabulary_bench [--verbose] [--model tiny]
#include "speech/DecodingOptions.h"
#include "speech/EncoderWindow.h"
#include "speech/IdleCores.h"
#include "speech/UtteranceCorpus.h"
#include "support/TestData.h"
#include "vocabulary/Vocabulary.h"

#include <whisper.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace scrivo;

namespace {

// A user's word list: names, tools and jargon, more than any one sentence uses.
const char *vocabularyFile = "Kubernetes\nGrafana\nPrometheus\nTerraform\nAnsible\nPostgreSQL\nRedis\nKafka\n"
                             "Siobhan\nNguyen\nSzymanski\nOyelaran\nJoaquin\nGhislaine\nTaoiseach\n"
                             "Figma\nJira\nConfluence\nZendesk\nWorkday\nOkta\nSnowflake\nDatadog\nVercel\n";

// Written for this benchmark.
const char *withNames[] = {
    "The new Kubernetes cluster uses Grafana and Prometheus for monitoring.",
    "Siobhan will review the Terraform changes before Friday.",
    "Please ask Nguyen to restart the Redis cache.",
    "We moved the queue from Kafka to PostgreSQL last month.",
    "Szymanski and Oyelaran are presenting the Datadog dashboards tomorrow.",
    "Joaquin opened a Jira ticket about the Okta login problem.",
    "Ghislaine shared the Figma mockups in Confluence.",
    "The Ansible playbook now provisions the Snowflake warehouse.",
    "Customers reach us through Zendesk, and holidays are booked in Workday.",
    "The preview builds run on Vercel for every pull request.",
    "The Taoiseach spoke about housing in the morning session.",
    "Kubernetes restarts the pod when Prometheus reports a failed probe.",
};
// The control group: no word of the list occurs here, so any change the prompt causes shows up in
// the word error rate and the compute time alone.
const char *withoutNames[] = {
    "The meeting moved to Thursday afternoon.",
    "Could you send me the report before lunch?",
    "I will be a little late because the train stopped outside the station.",
    "Please remember to water the plants and feed the cat twice a day.",
    "The committee agreed to postpone the decision until the full report is available.",
    "Thank you for the wonderful weekend, the walk across the hills was the best part.",
    "Let us move the call to next week.",
    "The kettle is broken again, so I ordered a new one.",
    "Our customers found the new settings page easier to use.",
    "We sheltered in a small cafe and waited for the rain to pass.",
};

// Words with their spelling kept, for the exact match of names.
QStringList casedWords(const QString &text)
{
    // The apostrophe counts as part of a word, so "Siobhan's" stays whole and does not match
    // "Siobhan". Unicode properties make accented letters word characters too. Empty parts are
    // skipped because a closing full stop would otherwise leave an empty last word.
    static const QRegularExpression nonWord(QStringLiteral("[^\\w']+"), QRegularExpression::UseUnicodePropertiesOption);
    return text.split(nonWord, Qt::SkipEmptyParts);
}

// The running totals behind one row of the final table: one group of sentences, either with or
// without the prompt.
struct Tally {
    // nameMisses and names count occurrences of vocabulary words; errors and words are the summed
    // edit distance and the reference length, added up over sentences, so long sentences weigh
    // more than short ones.
    int nameMisses = 0, names = 0, errors = 0, words = 0;
    // One time per round, so 12 sentences in 3 rounds leave 36 values.
    std::vector<double> ms;
    // Sorts ms in place, which is why it is not const and why the order of the runs is lost
    // afterwards. For an even count it takes the upper of the two middle values: index 18 of 36.
    double medianMs()
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool verbose = arguments.contains(QStringLiteral("--verbose"));
    // The program name sits at index 0, so a real match is at least 1 and the -1 for a missing
    // option falls through to "base". With "--model tiny" the file becomes ggml-tiny.bin.
    const qsizetype modelAt = arguments.indexOf(QStringLiteral("--model"));
    const QString model = modelAt > 0 ? arguments.value(modelAt + 1) : QStringLiteral("base");
    // Discard whisper's log before the model is loaded, or its messages would mix with the table.
    whisper_log_set([](ggml_log_level, const char *, void *) {}, nullptr);
    const QString file = test::dataPath(qPrintable(QStringLiteral("ggml-%1.bin").arg(model)));
    if (!QFile::exists(file)) {
        std::printf("missing %s (scripts/prepare-test-data.sh base)\n", qPrintable(file));
        return 1;
    }
    const Vocabulary vocabulary = Vocabulary::parse(QString::fromLatin1(vocabularyFile));
    // Kept for the whole run: the decoding parameters take a raw pointer into these bytes, so they
    // must outlive every transcription.
    const QByteArray prompt = vocabulary.decoderPrompt().toUtf8();
    whisper_context_params contextParams = whisper_context_default_params();
    contextParams.use_gpu = false;
    whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(file).constData(), contextParams);
    std::vector<whisper_token> tokens(1024);
    // Used for the printed header alone. whisper_tokenize returns a negative number when the
    // buffer is too small, so a negative count there means more than 1024 tokens.
    const int promptTokens = whisper_tokenize(context, prompt.constData(), tokens.data(), int(tokens.size()));
    const int threads = std::min(IdleCores::physicalCores(), IdleCores::usableCores());
    std::printf("%s model, %d threads; vocabulary of %lld words: prompt of %lld characters, %d tokens\n", qPrintable(model),
                threads, qlonglong(vocabulary.entries().size()), qlonglong(prompt.size()), promptTokens);

    // Runs one decode and returns the cleaned text. The time written to ms covers whisper_full
    // alone, not the preparation of options or the joining of segments.
    auto transcribe = [&](const std::vector<float> &samples, bool withPrompt, double *ms) {
        DecodingOptions options = makeDecodingOptions(DictationLanguage::english, QStringLiteral("openai_whisper-base.en"));
        whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
        // Declared at this level so that whatever apply stores in it stays alive until
        // whisper_full has returned.
        QByteArray languageStorage;
        options.apply(params, languageStorage);
        if (withPrompt)
            params.initial_prompt = prompt.constData();
        // Set after apply, so that the thread count and the encoder window chosen here replace any
        // values apply has put there.
        params.n_threads = threads;
        // The window depends on the length of the audio and on the layer count of the loaded
        // model. It changes how much the encoder computes, and so the measured time.
        params.audio_ctx = EncoderWindow::forTranscription(samples.size(), whisper_model_n_audio_layer(context), options.language);
        QElapsedTimer clock;
        clock.start();
        whisper_full(context, params, samples.data(), int(samples.size()));
        *ms = double(clock.nsecsElapsed()) / 1e6;
        QStringList texts;
        // The text belongs to the context and is replaced by the next whisper_full, so each
        // segment is copied into a QString here.
        for (int s = 0, n = whisper_full_n_segments(context); s < n; ++s)
            texts << QString::fromUtf8(whisper_full_get_segment_text(context, s));
        return sanitizeTranscript(texts.join(QLatin1Char(' ')));
    };

    // In the first index 0 means the sentences with names and 1 those without; in the second 0
    // means no prompt and 1 the prompt.
    Tally tallies[2][2]; // [with names][with prompt]
    const int rounds = 3; // the times are the median over these; the texts do not change
    for (int group = 0; group < 2; ++group) {
        const auto &sentences = group == 0 ? withNames : withoutNames;
        // std::size needs the arrays themselves; a pointer to their first element no longer
        // carries the length.
        const std::size_t count = group == 0 ? std::size(withNames) : std::size(withoutNames);
        for (std::size_t i = 0; i < count; ++i) {
            const char *sentence = group == 0 ? withNames[i] : withoutNames[i];
            // Spoken once per sentence, so both prompt settings and all rounds decode identical
            // samples.
            const std::vector<float> audio = test::speak(sentence, "en-us", 150);
            for (int withPrompt = 0; withPrompt < 2; ++withPrompt) {
                Tally &t = tallies[group][withPrompt];
                QString heard;
                for (int r = 0; r < rounds; ++r) {
                    double ms = 0;
                    // Each round overwrites the text, so the scoring below sees the last one and
                    // counts a sentence once, while all three times are kept.
                    heard = transcribe(audio, withPrompt, &ms);
                    t.ms.push_back(ms);
                }
                const QStringList reference = test::words(sentence);
                // Scored on the output of test::words for both sides. The spelling of names is
                // checked separately below, on words that keep their case.
                const int errors = bench::editDistance(reference, test::words(heard));
                t.errors += errors;
                t.words += int(reference.size());
                const QStringList spelled = casedWords(heard);
                int misses = 0;
                // Walks the sentence as written, not the transcript. For "Please ask Nguyen to
                // restart the Redis cache." names grows by 2; if the transcript has "Redis" but
                // "Nguyen" spelled differently, misses becomes 1.
                for (const QString &word : casedWords(QString::fromUtf8(sentence)))
                    if (vocabulary.entries().contains(word)) {
                        ++t.names;
                        if (!spelled.contains(word))
                            ++misses;
                    }
                t.nameMisses += misses;
                if (verbose && (errors || misses))
                    std::printf("  %s prompt: %s\n", withPrompt ? "with" : "without", qPrintable(heard));
            }
            (void)sentences;
        }
    }
    // The transcribe lambda uses this context by reference, so it must not be called after this
    // point.
    whisper_free(context);

    std::printf("\n%-28s %-15s %16s %8s %14s\n", "sentences", "decoder prompt", "vocabulary words", "WER", "compute (median)");
    for (int group = 0; group < 2; ++group)
        for (int withPrompt = 0; withPrompt < 2; ++withPrompt) {
            Tally &t = tallies[group][withPrompt];
            // The group without vocabulary words has a count of 0 and gets a dash instead of "0/0
            // wrong".
            const QString names = t.names ? QStringLiteral("%1/%2 wrong").arg(t.nameMisses).arg(t.names) : QStringLiteral("-");
            // The cast comes before the division to avoid integer arithmetic: 6 errors in 120
            // words print as 0.050. The 12 and 10 in the labels are literals, so change them
            // together with the sentence arrays.
            std::printf("%-28s %-15s %16s %8.3f %11.0f ms\n",
                        group == 0 ? "12 with vocabulary words" : "10 without", withPrompt ? "vocabulary" : "none",
                        qPrintable(names), double(t.errors) / t.words, t.medianMs());
        }
    return 0;
}
