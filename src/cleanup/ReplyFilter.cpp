#include "cleanup/ReplyFilter.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace scrivo {

namespace {

bool isDropped(char32_t c)
{
    if (c == U'\t' || c == U'\n')
        return false;
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true; // C0, DEL and C1 (escape sequences start with ESC or CSI)
    if (c == 0x00ad || c == 0x180e)
        return true; // soft hyphen, Mongolian vowel separator: invisible, and a word with one is not found again
    if (c == 0x200b || c == 0x200c || c == 0xfeff)
        return true; // zero-width space, non-joiner, byte-order mark
    if (c == 0x061c || c == 0x200e || c == 0x200f)
        return true; // Arabic letter mark, left-to-right and right-to-left marks
    if ((c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069))
        return true; // bidirectional embeddings, overrides and isolates
    if ((c >= 0x2060 && c <= 0x2064) || (c >= 0x206a && c <= 0x206f))
        return true; // word joiner, invisible operators, deprecated format characters
    if ((c >= 0xfff9 && c <= 0xfffb) || (c >= 0x1bca0 && c <= 0x1bca3) || (c >= 0x1d173 && c <= 0x1d17a))
        return true; // interlinear annotation, shorthand and musical format controls
    return c == 0xe0001; // language tag
}

bool isTag(char32_t c) { return c >= 0xe0020 && c <= 0xe007f; }

} // namespace

QString withoutControlCharacters(const QString &text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QChar(0x2028), QLatin1Char('\n'));
    lines.replace(QChar(0x2029), QLatin1Char('\n'));
    const QList<uint> points = lines.toUcs4();
    QList<uint> kept;
    kept.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        const char32_t before = kept.isEmpty() ? 0 : kept.back();
        if (c == 0x200d) { // the zero-width joiner belongs inside emoji sequences only
            const bool emoji = before >= 0x10000 && i + 1 < points.size() && points[i + 1] >= 0x10000;
            if (!emoji)
                continue;
        }
        // Tag characters only spell a flag after the black flag (England's, Scotland's).
        if (isTag(c) && before != 0x1f3f4 && !isTag(before))
            continue;
        if (c == 0xe007f && !isTag(before))
            continue;
        if (!isDropped(c))
            kept.append(c);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
}

QString withoutReasoningOrWrapper(const QString &reply)
{
    static const QRegularExpression thinking(QStringLiteral("<think>.*?(</think>|$)"),
                                             QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    QString text = reply;
    text.remove(thinking);
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('{')) && trimmed.endsWith(QLatin1Char('}'))) {
        const QJsonDocument json = QJsonDocument::fromJson(trimmed.toUtf8());
        const QJsonObject object = json.object();
        if (json.isObject() && object.size() == 1 && object.begin().value().isString())
            return object.begin().value().toString();
    }
    return text;
}

namespace {

QStringList foldedWords(const QString &text)
{
    static const QRegularExpression nonWord(QStringLiteral("[^\\p{L}\\p{N}']+"), QRegularExpression::UseUnicodePropertiesOption);
    return text.toCaseFolded().split(nonWord, Qt::SkipEmptyParts);
}

// Said by a model about its work, never the start of a dictation's rewrite.
bool opensWithPreamble(const QString &reply)
{
    static const QRegularExpression preamble(
        QStringLiteral("^\\W*(sure|certainly|of course|absolutely|okay|ok|alright|got it)\\b[^\\n]{0,80}\\b(here|below|cleaned|rewritten|revised|corrected|polished|version)\\b"
                       "|^\\W*(here is|here's|here are|below is)\\b[^\\n]{0,60}\\b(text|version|transcript|email|e-mail|prompt|rewrite|draft|message|result)\\b"
                       "|^\\W*(the )?(cleaned|corrected|rewritten|revised|polished)([ -]up)? (text|transcript|version)\\s*(is)?\\s*:"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return preamble.match(reply).hasMatch();
}

// The model speaking for itself: an apology, a refusal, a remark on what it can see.
bool opensSpeakingForItself(const QString &reply)
{
    static const QRegularExpression self(
        QStringLiteral("^\\W*(i'm sorry|i am sorry|sorry,|i can't|i cannot|i can not|i don't|i do not|i'm unable|i am unable"
                       "|as an ai|unfortunately, i|i'd be happy|i would be happy|i'm happy to|please provide|could you provide)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return self.match(reply).hasMatch();
}

} // namespace

std::optional<QString> answeredInsteadOfCleaned(const QString &rawText, const QString &reply)
{
    if (opensWithPreamble(reply) && !opensWithPreamble(rawText))
        return QCoreApplication::translate("ReplyFilter", "the model talked about the text instead of returning it");
    const QStringList said = foldedWords(rawText);
    const QStringList written = foldedWords(reply);
    if (opensSpeakingForItself(reply)) {
        // Unless the dictation itself said it ("um I don't know" cleaned to "I don't know.").
        const QSet<QString> saidWords(said.begin(), said.end());
        bool allSaid = true;
        for (qsizetype i = 0; i < std::min<qsizetype>(3, written.size()); ++i)
            allSaid = allSaid && saidWords.contains(written.at(i));
        if (!allSaid)
            return QCoreApplication::translate("ReplyFilter", "the model replied to the dictation instead of cleaning it up");
    }
    if (said.size() < 3 || written.isEmpty())
        return std::nullopt; // too short to tell
    const QSet<QString> saidSet(said.begin(), said.end());
    const QSet<QString> writtenSet(written.begin(), written.end());
    int kept = 0;
    for (const QString &w : saidSet)
        kept += writtenSet.contains(w) ? 1 : 0;
    int newWords = 0;
    for (const QString &w : written)
        newWords += saidSet.contains(w) ? 0 : 1;
    const double keptShare = double(kept) / saidSet.size();
    const double newShare = double(newWords) / written.size();
    const bool askedQuestion = rawText.contains(QLatin1Char('?')) || said.first() == QLatin1String("what")
                               || said.first() == QLatin1String("how") || said.first() == QLatin1String("why")
                               || said.first() == QLatin1String("who") || said.first() == QLatin1String("where")
                               || said.first() == QLatin1String("when") || said.first() == QLatin1String("which");
    // A rewrite keeps a question a question; an answer states something new.
    if (askedQuestion && !reply.contains(QLatin1Char('?')) && (newShare > 0.25 || written.first() != said.first()))
        return QCoreApplication::translate("ReplyFilter", "the model answered the dictated question instead of cleaning it up");
    if (newShare > 0.6 && keptShare < 0.5)
        return QCoreApplication::translate("ReplyFilter", "the model's reply is not a rewrite of the dictation");
    return std::nullopt;
}

qsizetype maxReplyLength(const QString &rawText) { return rawText.size() * 10 + 1000; }

} // namespace scrivo
