/*
 * Settles the language for a model, writes the decoding choices into whisper.cpp's parameters and
 * strips markers from transcript text. apply() sets only the fields it names, so the others keep
 * what the caller put there.
 */
#include "speech/DecodingOptions.h"

#include "speech/WhisperModelInfo.h"

#include <whisper.h>

#include <QRegularExpression>

#include <algorithm>
#include <thread>

namespace scrivo {

DecodingOptions makeDecodingOptions(DictationLanguage language, const std::optional<QString> &modelId)
{
    DecodingOptions options;
    // An English-only model overrides the chosen language: German still gives "en". Without a
    // model id the choice stands.
    if (modelId && !WhisperModelInfo::isMultilingualModel(*modelId)) {
        options.language = QStringLiteral("en");
        options.detectLanguage = false;
    } else if (language.isAuto()) {
        options.language = std::nullopt;
        options.detectLanguage = true;
    } else {
        options.language = language.whisperCode();
        options.detectLanguage = false;
    }
    return options;
}

void DecodingOptions::apply(whisper_full_params &params, QByteArray &languageStorage) const
{
    languageStorage = language ? language->toUtf8() : QByteArrayLiteral("auto");
    // Points into languageStorage, so changing that array later can leave it dangling as surely as
    // destroying it.
    params.language = languageStorage.constData();
    params.detect_language = false; // "auto" detects and transcribes
    params.translate = translate;
    params.temperature = temperature;
    params.temperature_inc = temperatureIncrementOnFallback;
    params.greedy.best_of = topK;
    params.print_special = false;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    params.no_timestamps = withoutTimestamps;
    params.token_timestamps = wordTimestamps;
    params.max_initial_ts = 0.0f;
    params.no_context = true;
    params.prompt_tokens = nullptr;
    params.n_max_text_ctx = 16384;
    params.suppress_blank = suppressBlank;
    params.suppress_nst = false;
    params.entropy_thold = compressionRatioThreshold;
    params.logprob_thold = logProbThreshold;
    // whisper.cpp rates a window as no speech from the logits its previous
    // decode left in the state (the prompt's first position is never computed
    // for multilingual models); NonSpeechFilter applies noSpeechThreshold instead.
    params.no_speech_thold = whisperOwnNoSpeechCheckOff;
    // hardware_concurrency() may return 0 when the count is unknown, which becomes 1; 16 becomes
    // 8.
    params.n_threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

QString sanitizeTranscript(const QString &text)
{
    static const QRegularExpression specialTokens(QStringLiteral("<\\|[^|>]+\\|>"));
    // Matches only when the marker fills the brackets: "[ Silence ]" goes, "(silence please)"
    // stays.
    static const QRegularExpression markers(QStringLiteral("[\\[\\(]\\s*(?:blank_audio|silence|no_speech)\\s*[\\]\\)]"),
                                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString result = text;
    // A space instead of nothing keeps neighbours apart: "yes<|x|>no" becomes "yes no". Whitespace
    // is collapsed last because these replacements add more of it.
    result.replace(specialTokens, QStringLiteral(" "));
    result.replace(markers, QStringLiteral(" "));
    result.replace(spaces, QStringLiteral(" "));
    return result.trimmed();
}

} // namespace scrivo
