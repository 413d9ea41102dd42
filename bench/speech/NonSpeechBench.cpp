// What the decoder makes of holds without speech (silence, noise, breathing, a
// cough, music, clicks, a hum) and of real one-word answers, with the tiny and
// the base model: each segment's text, whisper's no-speech probability and the
// tokens' mean probability, and whether Scrivo's non-speech guard keeps it.
// Models: .cache/test-data/ggml-{tiny,base}.bin (scripts/prepare-test-data.sh base).
// Usage: nonspeech_bench
#include "speech/CpuBackend.h"
#include "speech/DecodingOptions.h"
#include "speech/EncoderWindow.h"
#include "speech/NonSpeechFilter.h"
#include "support/NonSpeechClips.h"

#include <whisper.h>

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace scrivo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CpuBackend::ensureLoaded();
    whisper_log_set([](ggml_log_level, const char *, void *) {}, nullptr);
    std::vector<test::Clip> clips = test::nonSpeechClips();
    // Taken before the answers are appended: indices below it are clips without speech, the rest
    // are answers. Anything added to the list later has to keep that order, or the verdicts below
    // turn round.
    const std::size_t nonSpeech = clips.size();
    for (const auto &a : test::shortAnswers())
        clips.push_back({a.text, test::heldAnswer(a)});

    for (const char *model : {"tiny", "base"}) {
        const QString file = test::dataPath(model == QByteArray("tiny") ? "ggml-tiny.bin" : "ggml-base.bin");
        if (!QFile::exists(file))
            continue;
        whisper_context_params contextParams = whisper_context_default_params();
        contextParams.use_gpu = false;
        // One context serves all clips of a model and is freed before the next model is opened.
        whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(file).constData(), contextParams);
        int pastedNonSpeech = 0, lostAnswers = 0;
        std::printf("\n%s model\n", model);
        for (std::size_t c = 0; c < clips.size(); ++c) {
            const auto &samples = clips[c].samples;
            DecodingOptions options;
            options.language = QStringLiteral("en");
            whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
            // params holds the language as a bare pointer, so the bytes behind it must last until
            // whisper_full has returned. That is why the array is declared here and handed to
            // apply().
            QByteArray languageStorage;
            options.apply(params, languageStorage);
            // Set after apply(), so that the thread count and window here are the ones that count,
            // whatever the options wrote.
            params.n_threads = 2;
            // Chosen afresh for each clip from its length, the model's encoder layers and the
            // language.
            params.audio_ctx = EncoderWindow::forTranscription(samples.size(), whisper_model_n_audio_layer(context), options.language);
            whisper_full(context, params, samples.data(), int(samples.size()));
            // whisper_full leaves its result in the context's own state, so no separate state is
            // passed here or below.
            auto segments = decodedSegments(context, nullptr);
            const float noSpeech = windowNoSpeechProbability(context, nullptr, params.n_threads);
            // The probability belongs to the whole window, so each segment gets the same value,
            // and gets it before the filter sees the segments.
            for (auto &s : segments)
                s.noSpeechProbability = noSpeech;
            // Collected apart from the kept text, so the report shows what the decoder said beside
            // what the filter let through.
            QStringList raw;
            for (const auto &s : segments)
                raw << s.text;
            const QString kept = NonSpeechFilter::keptText(segments);
            const bool isSpeech = c >= nonSpeech;
            // Counts clips, not segments: one surviving segment or five make one pasted clip. An
            // answer is lost only if nothing at all is kept; a wrong word still passes here.
            if (!isSpeech && !kept.isEmpty())
                ++pastedNonSpeech;
            if (isSpeech && kept.isEmpty())
                ++lostAnswers;
            std::printf("  %-12s %-5s raw \"%s\" -> \"%s\"%s\n", clips[c].name, isSpeech ? "said" : "none",
                        qPrintable(raw.join(QLatin1Char('|'))), qPrintable(kept),
                        (!isSpeech && !kept.isEmpty()) || (isSpeech && kept.isEmpty()) ? "   <-- wrong" : "");
            // The figures for each segment, including those the filter dropped, to show how near a
            // verdict was.
            for (const auto &s : segments)
                std::printf("      %5.2f-%5.2f s  no-speech %.3f  mean p %.3f  min p %.3f  \"%s\"\n", s.start.count(), s.end.count(),
                            s.noSpeechProbability, s.meanTokenProbability, s.minTokenProbability, qPrintable(s.text));
        }
        // The second total is what follows the non-speech clips: with 10 clips of which 7 have no
        // speech, the answers are counted out of 3.
        std::printf("%s: %d of %zu non-speech clips pasted text, %d of %zu answers lost\n", model, pastedNonSpeech, nonSpeech,
                    lostAnswers, clips.size() - nonSpeech);
        whisper_free(context);
    }
    return 0;
}
