#include "speech/DictationLanguage.h"

namespace scrivo {

namespace {
struct Row {
    const char *rawValue;
    const char *displayName;
};

// In case order; `automatic` is the case the catalogue calls `auto`.
constexpr Row rows[] = {
    {"auto", "Auto-Detect (Multilingual)"},
    {"en", "English"},
    {"es", "Spanish (Español)"},
    {"fr", "French (Français)"},
    {"de", "German (Deutsch)"},
    {"pt", "Portuguese (Português)"},
    {"it", "Italian (Italiano)"},
    {"ja", "Japanese (日本語)"},
    {"ko", "Korean (한국어)"},
    {"zh", "Chinese (中文)"},
    {"nl", "Dutch (Nederlands)"},
    {"ru", "Russian (Русский)"},
    {"ar", "Arabic (العربية)"},
    {"hi", "Hindi (हिन्दी)"},
    {"pl", "Polish (Polski)"},
    {"tr", "Turkish (Türkçe)"},
    {"sv", "Swedish (Svenska)"},
    {"uk", "Ukrainian (Українська)"},
    {"vi", "Vietnamese (Tiếng Việt)"},
    {"id", "Indonesian (Bahasa Indonesia)"},
};
constexpr int rowCount = sizeof(rows) / sizeof(rows[0]);
} // namespace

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
QString DictationLanguage::displayName() const { return QString::fromUtf8(rows[m_value].displayName); }
QString DictationLanguage::shortBadge() const { return isAuto() ? QStringLiteral("AUTO") : rawValue().toUpper(); }

std::optional<QString> DictationLanguage::whisperCode() const
{
    if (isAuto())
        return std::nullopt;
    return rawValue();
}

} // namespace scrivo
