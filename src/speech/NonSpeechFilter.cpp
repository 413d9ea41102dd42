/*
 * Copies whisper's decoded segments into plain structures and decides which of their text is worth
 * pasting. decodedSegments has to run while the context or state still holds the results; keptText
 * then works on the copies alone, without the library. It cleans a segment's text, drops the
 * segment by its words or its probabilities, and finally judges a filler phrase left on its own.
 * windowNoSpeechProbability stands apart: it runs a decoder step of its own on audio encoded
 * before.
 */
#include "speech/NonSpeechFilter.h"

#include <whisper.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace scrivo {

namespace {

// Reduces text to lower-case words with single spaces, so "Thank you." becomes "thank you".
// Apostrophes stay inside words. Text made only of punctuation or music signs comes out empty,
// which keptText takes as having no words.
QString normalized(const QString &text)
{
    // Without the Unicode option \w would match ASCII only, and a segment in Cyrillic, say, would
    // look wordless and be dropped.
    static const QRegularExpression nonWord(QStringLiteral("[^\\w']+"), QRegularExpression::UseUnicodePropertiesOption);
    return text.toLower().split(nonWord, Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

} // namespace

std::vector<DecodedSegment> decodedSegments(whisper_context *context, whisper_state *state, bool withWords)
{
    std::vector<DecodedSegment> segments;
    const int count = state ? whisper_full_n_segments_from_state(state) : whisper_full_n_segments(context);
    // Whisper numbers its text tokens below end-of-text and its markers and timestamps from there
    // up, so one comparison tells them apart.
    const whisper_token firstSpecial = whisper_token_eot(context);
    for (int i = 0; i < count; ++i) {
        DecodedSegment s;
        s.text = QString::fromUtf8(state ? whisper_full_get_segment_text_from_state(state, i) : whisper_full_get_segment_text(context, i));
        // Whisper counts time in hundredths of a second: 250 becomes 2.5 s.
        s.start = Seconds(double(state ? whisper_full_get_segment_t0_from_state(state, i) : whisper_full_get_segment_t0(context, i)) / 100.0);
        s.end = Seconds(double(state ? whisper_full_get_segment_t1_from_state(state, i) : whisper_full_get_segment_t1(context, i)) / 100.0);
        s.noSpeechProbability = state ? whisper_full_get_segment_no_speech_prob_from_state(state, i)
                                      : whisper_full_get_segment_no_speech_prob(context, i);
        const int tokens = state ? whisper_full_n_tokens_from_state(state, i) : whisper_full_n_tokens(context, i);
        double sum = 0;
        int counted = 0;
        // Runs parallel to s.words, one entry per word; decoded from UTF-8 only once the segment's
        // words are whole.
        std::vector<QByteArray> wordBytes;
        for (int t = 0; t < tokens; ++t) {
            const whisper_token_data data = state ? whisper_full_get_token_data_from_state(state, i, t)
                                                  : whisper_full_get_token_data(context, i, t);
            if (data.id >= firstSpecial)
                continue; // timestamps and markers say nothing of the words
            sum += data.p;
            ++counted;
            s.minTokenProbability = std::min(s.minTokenProbability, data.p);
            if (!withWords)
                continue;
            // A token that opens with a space starts a word; the others continue it
            // (bytes, as a character may span tokens).
            const QByteArray piece(whisper_token_to_str(context, data.id));
            // The first piece opens a word even without a space, so back() below has an element. "
            // Hel", "lo", " you" give " Hello" and " you".
            if (s.words.empty() || piece.startsWith(' ')) {
                s.words.push_back(DecodedWord{QString(), Seconds(double(data.t0) / 100.0), Seconds(double(data.t1) / 100.0)});
                wordBytes.emplace_back();
            }
            wordBytes.back() += piece;
            s.words.back().end = Seconds(double(data.t1) / 100.0);
        }
        for (std::size_t w = 0; w < s.words.size(); ++w)
            s.words[w].text = QString::fromUtf8(wordBytes[w]);
        // With no text tokens the mean is 0, which keptText reads as not confident, while the
        // minimum keeps its starting 1.
        s.meanTokenProbability = counted ? float(sum / counted) : 0.0f;
        segments.push_back(std::move(s));
    }
    return segments;
}

float windowNoSpeechProbability(whisper_context *context, whisper_state *state, int threads)
{
    const whisper_token start = whisper_token_sot(context);
    // The 0 is the count of tokens already decoded: the start token takes the first position, so
    // the logits are the prediction right after it. The window must have been encoded into the
    // same state before.
    const int failed = state ? whisper_decode_with_state(context, state, &start, 1, 0, threads)
                             : whisper_decode(context, &start, 1, 0, threads);
    const float *logits = state ? whisper_get_logits_from_state(state) : whisper_get_logits(context);
    if (failed != 0 || !logits)
        return -1;
    const int vocabulary = whisper_n_vocab(context);
    // Subtracting the largest logit keeps each exponent at or below zero, so exp cannot overflow
    // and the sum is at least about 1. Logits 12 and 10 alone give 1 and 0.135, so the second has
    // a probability of 0.12.
    const float largest = *std::max_element(logits, logits + vocabulary);
    double sum = 0;
    for (int i = 0; i < vocabulary; ++i)
        sum += std::exp(double(logits[i] - largest));
    return float(std::exp(double(logits[whisper_token_nosp(context)] - largest)) / sum);
}

QString NonSpeechFilter::withoutSoundDescriptions(const QString &text)
{
    // Square brackets are never dictated; whole-segment parentheses, asterisks
    // and music signs are how whisper's subtitles describe sounds.
    static const QRegularExpression bracketed(QStringLiteral("\\[[^\\]]*\\]"));
    // Matches only when descriptions, dashes and blanks are the whole text: "(wind blowing)" goes,
    // "Hello (laughs)" stays as it is.
    static const QRegularExpression onlyDescriptions(
        QStringLiteral("^(?:\\s*(?:\\([^)]*\\)|\\*[^*]*\\*|[♪♫♬🎵🎶]+|-+))*\\s*$"), QRegularExpression::UseUnicodePropertiesOption);
    QString result = text;
    // A space rather than nothing, so that "one[noise]two" does not run together; simplified()
    // removes the surplus.
    result.replace(bracketed, QStringLiteral(" "));
    if (onlyDescriptions.match(result).hasMatch())
        return {};
    return result.simplified();
}

// The phrase may stand anywhere in the text, and keptText then drops the whole segment.
// "Subtitles" alone is no match; it needs the "by" after it.
bool NonSpeechFilter::isSubtitleCredit(const QString &text)
{
    static const QRegularExpression credit(
        QStringLiteral("\\b(?:(?:subtitles?|subtitled|captions?|captioned|transcri(?:bed|ption|pt)|translat(?:ed|ion)) by\\b|amara\\.org"
                       "|thanks? (?:you )?for watching|please subscribe|like and subscribe)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return credit.match(text).hasMatch();
}

bool NonSpeechFilter::isNoiseFiller(const QString &text)
{
    // Compared with the whole normalized text, so entries must be lower case and without
    // punctuation. "Thank you all" is not a filler.
    static const QStringList fillers = {QStringLiteral("you"), QStringLiteral("thank you"), QStringLiteral("thank you very much"),
                                        QStringLiteral("thanks"), QStringLiteral("bye"), QStringLiteral("oh"),
                                        QStringLiteral("so"), QStringLiteral("hmm"), QStringLiteral("uh"),
                                        QStringLiteral("um"), QStringLiteral("ah")};
    return fillers.contains(normalized(text));
}

QString NonSpeechFilter::keptText(const std::vector<DecodedSegment> &segments)
{
    QStringList kept;
    std::vector<const DecodedSegment *> keptSegments;
    for (const DecodedSegment &s : segments) {
        const QString text = withoutSoundDescriptions(s.text);
        if (normalized(text).isEmpty() || isSubtitleCredit(text))
            continue;
        // Both must hold: at 0.8 no speech, a mean of 0.3 drops the segment and 0.7 keeps it.
        if (s.noSpeechProbability > noSpeechThreshold && s.meanTokenProbability < confidentMeanProbability)
            continue;
        kept << text;
        // Points into the caller's vector, which stays unchanged here; grows in step with kept.
        keptSegments.push_back(&s);
    }
    // A filler alone is what noise makes of a short stretch; said, it is heard with confidence.
    if (keptSegments.size() == 1 && isNoiseFiller(kept.front())) {
        const DecodedSegment &s = *keptSegments.front();
        // Counted after the drops above, so "[Music]" followed by "you" is still judged as a lone
        // filler. At a mean of 0.55, one lasting 1 s stays and one lasting 3 s gives empty text.
        if (s.meanTokenProbability < fillerMeanProbability || s.end - s.start > Seconds(fillerLongest))
            return {};
    }
    return kept.join(QLatin1Char(' '));
}

} // namespace scrivo
