/*
 * Tests text for a substring regardless of case under a locale. The constructor folds the query
 * once; each row is then folded the same way, or compared byte by byte when both row and locale
 * allow it. Callers holding a trigram index check canUseTrigramIndex() before narrowing the rows
 * with trigramPhrase().
 */
#include "history/LocalizedMatcher.h"

#include <algorithm>

namespace scrivo {

namespace {
bool isAscii(const char *data, int length)
{
    for (int i = 0; i < length; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

const QLocale &rootLocale()
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english;
}

// Languages whose lower-casing differs from the root rules.
bool hasOwnLowering(const QLocale &locale)
{
    const auto language = locale.language();
    // Turkish, for one, lowers "I" to a dotless i, which the ASCII path and the root-folded index
    // would both get wrong.
    return language == QLocale::Turkish || language == QLocale::Azerbaijani || language == QLocale::Lithuanian;
}
} // namespace

// fold() runs during initialisation, so m_locale must stay declared before m_foldedQuery.
// m_rootLowering is not set by then, which is why fold() calls hasOwnLowering() itself.
LocalizedMatcher::LocalizedMatcher(const QString &query, const QLocale &locale)
    : m_locale(locale), m_foldedQuery(fold(query)), m_rootLowering(!hasOwnLowering(locale))
{
    const QByteArray utf8 = m_foldedQuery.toUtf8();
    m_foldedQueryIsAscii = isAscii(utf8.constData(), int(utf8.size()));
    if (m_foldedQueryIsAscii)
        m_asciiQuery = utf8;
}

QString LocalizedMatcher::fold(const QString &text) const
{
    const QLocale &locale = hasOwnLowering(m_locale) ? m_locale : rootLocale();
    return locale.toLower(text.normalized(QString::NormalizationForm_C));
}

QString LocalizedMatcher::indexFold(const QString &text)
{
    return rootLocale().toLower(text.normalized(QString::NormalizationForm_C));
}

bool LocalizedMatcher::matches(const QString &text) const { return fold(text).contains(m_foldedQuery); }

bool LocalizedMatcher::matches(const char *utf8, int length) const
{
    // Under root lowering an ASCII row folds to its ASCII lower case, which
    // can only contain an ASCII folded query.
    if (m_rootLowering && isAscii(utf8, length)) {
        if (!m_foldedQueryIsAscii)
            return false;
        if (m_asciiQuery.isEmpty())
            return true;
        const auto *end = utf8 + length;
        // Only the row's bytes are lowered, since the query is already folded.
        return std::search(utf8, end, m_asciiQuery.constBegin(), m_asciiQuery.constEnd(),
                           [](char a, char b) { return lowerAscii(a) == b; }) != end;
    }
    return matches(QString::fromUtf8(utf8, length));
}

bool LocalizedMatcher::canUseTrigramIndex() const
{
    // Counts code points, not UTF-16 units: two emoji are four units but too short for a trigram.
    return m_rootLowering && m_foldedQuery.toUcs4().size() >= 3;
}

QString LocalizedMatcher::trigramPhrase() const
{
    QString phrase = m_foldedQuery;
    // Doubled quotes stay inside the phrase: a"b becomes "a""b".
    phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + phrase + QLatin1Char('"');
}

} // namespace scrivo
