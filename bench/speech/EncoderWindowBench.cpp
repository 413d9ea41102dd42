// Word error rate with the encoder window sized to the audio against the full
// 30 s window, for the tiny and base models, over 35 held-out utterances of
// 1-25 s: espeak-ng voices en-us and en-gb, German, French and Spanish (the
// multilingual models, language set), and the JFK sample. Also counts
// utterances whose last word did not arrive (a short window's known failure:
// truncated endings, repeated phrases) and the compute time of each setting.
// Models: .cache/test-data/ggml-{tiny,base}.bin (scripts/prepare-test-data.sh base).
// Usage: encoder_window_bench [--verbose] [--reuse-state] [--base]
#include "speech/DecodingOptions.h"
#include "speech/EncoderWindow.h"
#include "speech/IdleCores.h"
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

namespace {

struct Utterance {
    const char *voice;    // espeak-ng voice, or nullptr for the JFK sample
    const char *language; // whisper language code
    const char *text;
};

// Written for this benchmark only; numbers are spelled out so the comparison
// does not depend on how digits are written.
const Utterance corpus[] = {
    {"en-us", "en", "Thank you."},
    {"en-us", "en", "Send it now please."},
    {"en-us", "en", "The meeting moved to Thursday afternoon."},
    {"en-us", "en", "I will be a little late because the train stopped outside the station for a while."},
    {"en-us", "en", "Could you look over the draft before lunch and tell me whether the second section reads clearly? "
                    "I rewrote the opening twice and I am still not happy with it."},
    {"en-us", "en", "Yesterday we walked along the river until the path turned into a narrow trail between old stone walls. "
                    "The weather changed quickly, so we sheltered in a small cafe and waited for the rain to pass."},
    {"en-us", "en", "Please remember to water the plants on the balcony, feed the cat twice a day, and check that the back door "
                    "is locked every evening. The spare key is in the blue bowl near the window, and the neighbours know "
                    "that you will be staying here for the week."},
    {"en-us", "en", "Our quarterly review showed that most customers found the new settings page easier to use, although "
                    "several people asked for clearer labels on the privacy options. We plan to test three different wordings "
                    "next month and keep the one that leads to the fewest support questions. The design team will share the "
                    "drafts on Monday morning."},
    {"en-us", "en", "When the library reopened after the long renovation, the children's corner had moved upstairs and the old "
                    "reading room had become a quiet space for study. Many visitors were surprised by the bright colours and the "
                    "new wooden shelves. The staff organised small tours every hour to help people find their favourite sections, "
                    "and the local newspaper wrote a friendly article about the opening day and the long queue outside."},
    {"en-us", "en", "Good morning."},
    {"en-us", "en", "Let us move the call to next week."},
    {"en-us", "en", "The kettle is broken again, so I ordered a new one that should arrive before the weekend."},
    {"en-gb", "en", "Cheers."},
    {"en-gb", "en", "Shall we meet at the station?"},
    {"en-gb", "en", "The garden looks lovely after all that rain last week."},
    {"en-gb", "en", "I have booked a table for four at the little restaurant near the harbour for Saturday evening."},
    {"en-gb", "en", "The committee agreed to postpone the decision until the full report is available, because several members "
                    "felt that the figures needed another careful look."},
    {"en-gb", "en", "After breakfast we took the early bus into town, bought a few things at the market, and then spent the "
                    "rest of the morning wandering through the museum, which had a wonderful exhibition about old maps and the "
                    "sailors who drew them."},
    {"en-gb", "en", "The new timetable begins on the first of the month. Trains to the coast will leave every half hour during the "
                    "day and every hour in the evening. Passengers are asked to check the departure boards carefully, because "
                    "some platforms have changed, and the ticket office will close earlier on Sundays."},
    {"en-gb", "en", "I wanted to write and thank you properly for the wonderful weekend. The walk across the hills was the best part "
                    "for me, even though my boots were soaked by the end of it. Your mother's soup was exactly what we needed "
                    "afterwards, and I still think about the view from the top of the ridge. Please let me know when you are next "
                    "in the city, so that I can return the favour and show you around."},
    {"en-gb", "en", "Right, that is fine."},
    {"en-gb", "en", "Could you pass me the salt, please?"},
    {"de", "de", "Guten Morgen."},
    {"de", "de", "Ich komme heute etwas später nach Hause."},
    {"de", "de", "Das Wetter war am Wochenende sehr schön, deshalb sind wir lange im Park spazieren gegangen."},
    {"de", "de", "Bitte schicken Sie mir die Unterlagen bis Freitag, damit ich sie vor der Besprechung in Ruhe lesen kann. "
                 "Vielen Dank für Ihre Hilfe."},
    {"fr", "fr", "Bonjour à tous."},
    {"fr", "fr", "Nous partons en vacances demain matin."},
    {"fr", "fr", "Le restaurant au coin de la rue est fermé le lundi, mais il est ouvert tous les autres jours."},
    {"fr", "fr", "Je voudrais réserver une chambre pour deux personnes pendant trois nuits, avec une vue sur la mer si possible. "
                 "Merci de me confirmer le prix."},
    {"es", "es", "Buenas noches."},
    {"es", "es", "Mañana vamos a la playa con mis amigos."},
    {"es", "es", "El tren sale a las ocho de la mañana y llega a la ciudad antes del mediodía."},
    {"es", "es", "Queremos organizar una cena para celebrar el cumpleaños de mi hermana, así que necesitamos una mesa grande "
                 "en un lugar tranquilo del centro."},
    {nullptr, "en", "And so my fellow Americans, ask not what your country can do for you, ask what you can do for your country."},
};

int editDistance(const QStringList &a, const QStringList &b)
{
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[std::size_t(j)] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[std::size_t(b.size())];
}

struct Setting {
    const char *name;
    double margin;         // < 0: the full window
    double minimumSeconds; // the smallest window used
    double fromSeconds;    // shorter audio gets the full window
    bool appsRule = false; // EncoderWindow::forTranscription, as the engine applies it
};
const Setting settings[] = {{"full window", -1, 0, 0}, {"+0.5 s", 0.5, 0, 0}, {"+1 s", 1.0, 0, 0}, {"+1 s from 3 s", 1.0, 0, 3},
                            {"Scrivo's rule", 0, 0, 0, true}};

struct Tally {
    int errors = 0, words = 0, lastWordMissing = 0;
    std::map<QString, std::pair<int, int>> byLanguage; // errors, words
    std::vector<double> computeMs;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool verbose = arguments.contains(QStringLiteral("--verbose"));
    // As the app does: one state per model, used for every transcription.
    const bool reuseState = arguments.contains(QStringLiteral("--reuse-state"));
    whisper_log_set([](ggml_log_level, const char *, void *) {}, nullptr);

    std::vector<std::vector<float>> audio;
    for (const Utterance &u : corpus) {
        if (u.voice) {
            audio.push_back(test::speak(u.text, u.voice));
        } else {
            auto jfk = test::readWav16k(test::dataPath("jfk.wav"));
            audio.push_back(std::move(jfk));
        }
    }
    double shortest = 1e9, longest = 0;
    for (const auto &a : audio) {
        shortest = std::min(shortest, a.size() / 16000.0);
        longest = std::max(longest, a.size() / 16000.0);
    }
    const int threads = std::min(IdleCores::physicalCores(), IdleCores::usableCores());
    std::printf("%zu utterances, %.1f-%.1f s; %d threads\n", audio.size(), shortest, longest, threads);

    const bool baseOnly = arguments.contains(QStringLiteral("--base"));
    for (const char *model : {"tiny", "base"}) {
        if (baseOnly && model == QByteArray("tiny"))
            continue;
        const QString file = test::dataPath(model == QByteArray("tiny") ? "ggml-tiny.bin" : "ggml-base.bin");
        if (!QFile::exists(file)) {
            std::printf("\n%s: missing %s\n", model, qPrintable(file));
            continue;
        }
        whisper_context_params contextParams = whisper_context_default_params();
        contextParams.use_gpu = false;
        whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(file).constData(), contextParams);
        std::map<QString, Tally> tallies;
        for (std::size_t i = 0; i < audio.size(); ++i) {
            const Utterance &u = corpus[i];
            const QStringList reference = test::words(u.text);
            for (const Setting &setting : settings) {
                DecodingOptions options;
                options.language = QString::fromLatin1(u.language);
                whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
                QByteArray languageStorage;
                options.apply(params, languageStorage);
                params.n_threads = threads;
                const bool sized = setting.margin >= 0 && audio[i].size() >= std::size_t(setting.fromSeconds * 16000);
                params.audio_ctx = sized ? EncoderWindow::positionsFor(audio[i].size(), setting.margin, setting.minimumSeconds) : 0;
                if (setting.appsRule)
                    params.audio_ctx = EncoderWindow::forTranscription(audio[i].size(), whisper_model_n_audio_layer(context), options.language);
                // A fresh state per run: the sampler's random numbers for temperature
                // fallbacks then do not depend on what ran before.
                whisper_state *state = reuseState ? nullptr : whisper_init_state(context);
                QElapsedTimer clock;
                clock.start();
                if (state)
                    whisper_full_with_state(context, state, params, audio[i].data(), int(audio[i].size()));
                else
                    whisper_full(context, params, audio[i].data(), int(audio[i].size()));
                const double ms = double(clock.nsecsElapsed()) / 1e6;
                QStringList texts;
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
                for (const char *group : {u.voice ? u.voice : "jfk", audio[i].size() < 16000 * 3 ? "<3 s" : ">=3 s",
                                          u.language == QByteArray("en") ? "english" : "other"}) {
                    auto &[groupErrors, groupWords] = tally.byLanguage[QString::fromLatin1(group)];
                    groupErrors += errors;
                    groupWords += int(reference.size());
                }
                const bool lastArrived = !heard.isEmpty() && heard.last() == reference.last();
                tally.lastWordMissing += lastArrived ? 0 : 1;
                if (audio[i].size() < 16000 * 6)
                    tally.computeMs.push_back(ms);
                if (verbose && (errors > 0 || !lastArrived))
                    std::printf("  %s %-11s #%zu (%.1f s) %d errors%s: %s\n", model, setting.name, i, audio[i].size() / 16000.0,
                                errors, lastArrived ? "" : ", last word missing", qPrintable(heard.join(QLatin1Char(' '))));
            }
        }
        whisper_free(context);

        std::printf("\n%s model\n%-15s %7s %6s %6s %6s %6s %6s %6s %6s %6s %7s %11s %14s\n", model, "setting", "WER", "en-us", "en-gb",
                    "de", "fr", "es", "jfk", "<3 s", ">=3 s", "English", "last word", "compute <6 s");
        for (const Setting &setting : settings) {
            Tally &t = tallies[QString::fromLatin1(setting.name)];
            std::sort(t.computeMs.begin(), t.computeMs.end());
            auto rate = [&](const char *key) {
                const auto &[e, w] = t.byLanguage[QString::fromLatin1(key)];
                return w ? double(e) / w : 0.0;
            };
            std::printf("%-15s %7.4f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %7.3f %6d miss %9.0f ms\n", setting.name,
                        double(t.errors) / t.words, rate("en-us"), rate("en-gb"), rate("de"), rate("fr"), rate("es"), rate("jfk"),
                        rate("<3 s"), rate(">=3 s"), rate("english"), t.lastWordMissing, t.computeMs[t.computeMs.size() / 2]);
        }
    }
    return 0;
}
