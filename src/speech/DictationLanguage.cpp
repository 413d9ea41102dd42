/*
 * Keeps the languages in one table indexed by the enum's value, and answers from it in both
 * directions. Codes become values by a search through the rows; values become codes and names by
 * direct indexing. Rows and enumerators must therefore stay in the same order and number.
 */
#include "speech/DictationLanguage.h"

#include <QCoreApplication>

namespace scrivo {

namespace {
// `rawValue` is the stored code and, except for "auto", also the one Whisper gets. `displayName`
// is the source text, only marked for translation here.
struct Row {
    const char *rawValue;
    const char *displayName;
};

// In case order; `automatic` is the case the catalogue calls `auto`.
constexpr Row rows[] = {
    {"auto", QT_TRANSLATE_NOOP("DictationLanguage", "Auto-Detect (Multilingual)")},
    {"en", QT_TRANSLATE_NOOP("DictationLanguage", "English")},
    {"es", QT_TRANSLATE_NOOP("DictationLanguage", "Spanish (Español)")},
    {"fr", QT_TRANSLATE_NOOP("DictationLanguage", "French (Français)")},
    {"de", QT_TRANSLATE_NOOP("DictationLanguage", "German (Deutsch)")},
    {"pt", QT_TRANSLATE_NOOP("DictationLanguage", "Portuguese (Português)")},
    {"it", QT_TRANSLATE_NOOP("DictationLanguage", "Italian (Italiano)")},
    {"ja", QT_TRANSLATE_NOOP("DictationLanguage", "Japanese (日本語)")},
    {"ko", QT_TRANSLATE_NOOP("DictationLanguage", "Korean (한국어)")},
    {"zh", QT_TRANSLATE_NOOP("DictationLanguage", "Chinese (中文)")},
    {"nl", QT_TRANSLATE_NOOP("DictationLanguage", "Dutch (Nederlands)")},
    {"ru", QT_TRANSLATE_NOOP("DictationLanguage", "Russian (Русский)")},
    {"ar", QT_TRANSLATE_NOOP("DictationLanguage", "Arabic (العربية)")},
    {"hi", QT_TRANSLATE_NOOP("DictationLanguage", "Hindi (हिन्दी)")},
    {"pl", QT_TRANSLATE_NOOP("DictationLanguage", "Polish (Polski)")},
    {"tr", QT_TRANSLATE_NOOP("DictationLanguage", "Turkish (Türkçe)")},
    {"sv", QT_TRANSLATE_NOOP("DictationLanguage", "Swedish (Svenska)")},
    {"uk", QT_TRANSLATE_NOOP("DictationLanguage", "Ukrainian (Українська)")},
    {"vi", QT_TRANSLATE_NOOP("DictationLanguage", "Vietnamese (Tiếng Việt)")},
    {"id", QT_TRANSLATE_NOOP("DictationLanguage", "Indonesian (Bahasa Indonesia)")},
};
// Indexes below this are cast straight to Value, so a new row needs an enumerator at the same
// position.
constexpr int rowCount = sizeof(rows) / sizeof(rows[0]);
} // namespace

// The match is exact: "de" is row 4 and gives `german`, while "DE" or an empty string gives none.
std::optional<DictationLanguage> DictationLanguage::fromRawValue(const QString &rawValue)
{
    for (int i = 0; i < rowCount; ++i)
        if (rawValue == QLatin1String(rows[i].rawValue))
            return DictationLanguage(static_cast<Value>(i));
    return std::nullopt;
}

QList<DictationLanguage> DictationLanguage::allCases()
{
    QList<DictationLanguage> result;
    for (int i = 0; i < rowCount; ++i)
        result.append(DictationLanguage(static_cast<Value>(i)));
    return result;
}

QString DictationLanguage::rawValue() const { return QString::fromLatin1(rows[m_value].rawValue); }
QString DictationLanguage::displayName() const
{
    // Translated at each call, so it follows the translator installed at that moment; without one
    // the English source text comes back.
    return QCoreApplication::translate("DictationLanguage", rows[m_value].displayName);
}

DictationLanguage DictationLanguage::forLocale(const QLocale &locale)
{
    // The C locale has no row of its own and would otherwise end up as `automatic`.
    if (locale.language() == QLocale::C || locale.language() == QLocale::English)
        return english;
    // The desktop's language when Whisper is offered it here; another one is
    // most likely spoken too, so let the model tell which.
    const QString code = QLocale::languageToCode(locale.language());
    // Only the language counts, not the country: Swiss German gives "de" and so `german`; Danish
    // gives "da", which has no row, and so `automatic`.
    return fromRawValue(code).value_or(automatic);
}
QString DictationLanguage::shortBadge() const { return isAuto() ? QStringLiteral("AUTO") : rawValue().toUpper(); }

std::optional<QString> DictationLanguage::whisperCode() const
{
    if (isAuto())
        return std::nullopt;
    return rawValue();
}

} // namespace scrivo
