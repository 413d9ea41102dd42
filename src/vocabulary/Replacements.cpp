#include "vocabulary/Replacements.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace scrivo {

namespace {

QString folded(const QString &text) { return text.simplified().toCaseFolded(); }

// The spoken phrase as a pattern: its words literal, any white space between them.
QString phrasePattern(const QString &spoken)
{
    QStringList words = spoken.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        word = QRegularExpression::escape(word);
    return words.join(QStringLiteral("\\s+"));
}

} // namespace

QString applyReplacements(const QString &text, const std::vector<Replacement> &replacements)
{
    QHash<QString, QString> writtenBySpoken;
    std::vector<QString> spokenForms;
    for (const Replacement &r : replacements) {
        const QString key = folded(r.spoken);
        if (key.isEmpty() || writtenBySpoken.contains(key))
            continue; // the first line for a spoken form wins
        writtenBySpoken.insert(key, r.written);
        spokenForms.push_back(r.spoken.simplified());
    }
    if (spokenForms.empty() || text.isEmpty())
        return text;
    // Alternatives are tried in order: the longest first wins at each place.
    std::stable_sort(spokenForms.begin(), spokenForms.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QStringList alternatives;
    for (const QString &spoken : spokenForms)
        alternatives << phrasePattern(spoken);
    const QRegularExpression pattern(
        QStringLiteral("(?<![\\p{L}\\p{N}\\p{M}_])(?:%1)(?![\\p{L}\\p{N}\\p{M}_])").arg(alternatives.join(QLatin1Char('|'))),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        const QString written = writtenBySpoken.value(folded(match.captured()), match.captured());
        copied = match.capturedEnd();
        // A word replaced by nothing takes one neighbouring space with it.
        if (written.isEmpty() && result.endsWith(QLatin1Char(' '))
            && (copied == text.size() || text.at(copied).isSpace() || text.at(copied).isPunct()))
            result.chop(1);
        result += written;
    }
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace scrivo
