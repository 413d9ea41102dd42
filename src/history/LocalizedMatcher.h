#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace scrivo {

// Case-insensitive substring test under a locale (texts compared after NFC
// normalisation and the locale's lower-casing), tuned for scanning many UTF-8
// rows: where the locale lower-cases like the root locale, pure-ASCII rows are
// compared byte-wise without decoding, and a trigram index of the root-folded
// texts may pre-select the rows.
class LocalizedMatcher {
public:
    explicit LocalizedMatcher(const QString &query, const QLocale &locale = QLocale());
    bool matches(const char *utf8, int length) const;
    bool matches(const QString &text) const;

    // The fold that the trigram index stores.
    static QString indexFold(const QString &text);
    // True when the index fold equals this matcher's fold, so every matching
    // row contains the folded query in the index, and the query is long enough
    // for trigrams.
    bool canUseTrigramIndex() const;
    // The folded query as an FTS5 phrase, for a bound MATCH parameter.
    QString trigramPhrase() const;

private:
    QString fold(const QString &text) const;

    QLocale m_locale;
    QString m_foldedQuery;
    QByteArray m_asciiQuery; // the folded query when it is ASCII
    bool m_rootLowering = false;
    bool m_foldedQueryIsAscii = false;
};

} // namespace scrivo
