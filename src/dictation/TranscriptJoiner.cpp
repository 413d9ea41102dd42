#include "dictation/TranscriptJoiner.h"

#include <QRegularExpression>
#include <QStringList>

namespace scrivo {

namespace {

// Words folded for comparison: lower case, without punctuation.
QStringList foldedWords(const QString &text)
{
    static const QRegularExpression notWord(QStringLiteral("[^\\w']+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList words = text.toLower().split(notWord, Qt::SkipEmptyParts);
    return words;
}

bool endsSentence(const QString &text)
{
    static const QRegularExpression end(QStringLiteral("[.!?…。！？][\"'”’)\\]]*$"));
    return end.match(text).hasMatch();
}

// How many words at the start of `added` repeat the end of `before` (the
// longest such run, whole words only).
int repeatedLead(const QStringList &before, const QStringList &added)
{
    const int longest = std::min(before.size(), added.size());
    for (int n = longest; n > 0; --n) {
        bool same = true;
        for (int i = 0; i < n && same; ++i)
            same = before[before.size() - n + i] == added[i];
        if (same)
            return n;
    }
    return 0;
}

// Removes the first `count` words of `text`, keeping what follows as written;
// `punctuation` gets the punctuation mark that followed them, if any.
QString withoutLeadingWords(const QString &text, int count, QChar *punctuation = nullptr)
{
    static const QRegularExpression word(QStringLiteral("[\\w']+"), QRegularExpression::UseUnicodePropertiesOption);
    auto it = word.globalMatch(text);
    qsizetype end = 0;
    for (int i = 0; i < count && it.hasNext(); ++i)
        end = it.next().capturedEnd();
    static const QRegularExpression leadingPunctuation(QStringLiteral("^[\\s\\p{P}]+"), QRegularExpression::UseUnicodePropertiesOption);
    QString rest = text.mid(end);
    if (punctuation) {
        const QString lead = leadingPunctuation.match(rest).captured().trimmed();
        *punctuation = lead.isEmpty() ? QChar() : lead.front();
    }
    return rest.remove(leadingPunctuation).trimmed();
}

} // namespace

bool TranscriptJoiner::appendOverlapping(const QString &heard)
{
    QString added = heard.trimmed();
    if (added.isEmpty() || m_text.isEmpty())
        return append(added);
    const QStringList before = foldedWords(m_text);
    const QStringList words = foldedWords(added);
    // The longest run of its opening words (after at most one word of
    // remains) that ends the text, or the text without its last word.
    constexpr int longestOverlap = 6;
    int bestLength = 0, bestSkipped = 0, bestReplaced = 0;
    for (int skipped = 0; skipped <= 1; ++skipped) {
        for (int replaced = 0; replaced <= 1; ++replaced) {
            const int shortest = skipped + replaced > 0 ? 2 : 1;
            for (int n = std::min<int>(longestOverlap, int(words.size()) - skipped); n >= shortest && n > bestLength; --n) {
                const qsizetype end = before.size() - replaced;
                if (end < n || (replaced > 0 && skipped + n >= words.size()))
                    continue; // (a replaced word needs its replacement)
                bool same = true;
                for (int i = 0; i < n && same; ++i)
                    same = before[end - n + i] == words[skipped + i];
                if (same) {
                    bestLength = n;
                    bestSkipped = skipped;
                    bestReplaced = replaced;
                    break;
                }
            }
        }
    }
    if (bestLength == 0)
        return append(added);
    if (bestReplaced > 0) {
        static const QRegularExpression lastWord(QStringLiteral("[\\w']+[^\\w']*$"), QRegularExpression::UseUnicodePropertiesOption);
        m_text.remove(lastWord);
        m_text = m_text.trimmed();
    }
    QChar punctuation;
    added = withoutLeadingWords(added, bestSkipped + bestLength, &punctuation);
    // Heard with what follows, what is added knows where the text's sentence ended.
    static const QRegularExpression endsInWord(QStringLiteral("[\\w']$"), QRegularExpression::UseUnicodePropertiesOption);
    static const QString carried = QStringLiteral(".,;:!?");
    if (!added.isEmpty() && !punctuation.isNull() && carried.contains(punctuation) && endsInWord.match(m_text).hasMatch())
        m_text += punctuation;
    if (added.isEmpty())
        return bestReplaced > 0;
    return append(added);
}

bool TranscriptJoiner::append(const QString &heard)
{
    QString added = heard.trimmed();
    if (added.isEmpty())
        return false;
    if (m_text.isEmpty()) {
        m_text = added;
        return true;
    }
    const QStringList addedWords = foldedWords(added);
    const int repeated = repeatedLead(foldedWords(m_text), addedWords);
    if (repeated >= shortestDroppedRepeat) {
        added = withoutLeadingWords(added, repeated);
        if (added.isEmpty())
            return false;
    }
    if (endsSentence(m_text) && added[0].isLower())
        added[0] = added[0].toUpper();
    static const QRegularExpression joinsLeft(QStringLiteral("^[,.;:!?…)\\]]"));
    if (!joinsLeft.match(added).hasMatch())
        m_text += QLatin1Char(' ');
    m_text += added;
    return true;
}

} // namespace scrivo
