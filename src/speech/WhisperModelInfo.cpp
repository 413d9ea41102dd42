#include "speech/WhisperModelInfo.h"

#include <QCoreApplication>

namespace scrivo {

const QString WhisperModelInfo::defaultModelId = QStringLiteral("openai_whisper-base.en");
const QString WhisperModelInfo::recommendedMultilingualModelId = QStringLiteral("openai_whisper-small_216MB");

const QList<WhisperModelInfo> &WhisperModelInfo::catalog()
{
    static const QList<WhisperModelInfo> entries = {
        {"openai_whisper-base.en", "Base English", "~140 MB", 140000000, false, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Default fast model for English dictation.")},
        {"openai_whisper-base", "Base Multilingual", "~140 MB", 140000000, true, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Lightest 99-language model; best when you pin a specific speaking language.")},
        {"openai_whisper-small_216MB", "Small Multilingual (Fast)", "~216 MB", 216000000, true, true,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Quantized 99-language model; best balance of size, speed, and accuracy.")},
        {"openai_whisper-small.en", "Small English", "~460 MB", 460000000, false, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Balanced accuracy and speed for English technical terms.")},
        {"openai_whisper-large-v3-v20240930_turbo_632MB", "Large v3 Turbo (Quantized)", "~632 MB", 632000000, true,
         false, QT_TRANSLATE_NOOP("WhisperModelInfo", "High-accuracy 99-language model, a third smaller.")},
        {"openai_whisper-large-v3_turbo", "Large v3 Turbo", "~950 MB", 950000000, true, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Highest accuracy and 99-language multilingual support.")},
    };
    return entries;
}

std::optional<WhisperModelInfo> WhisperModelInfo::info(const QString &id)
{
    for (const auto &entry : catalog())
        if (entry.id == id)
            return entry;
    return std::nullopt;
}

bool WhisperModelInfo::isMultilingualModel(const QString &id)
{
    if (auto entry = info(id))
        return entry->isMultilingual;
    return !id.endsWith(QLatin1String(".en"));
}

QList<WhisperModelInfo> WhisperModelInfo::multilingualCatalog()
{
    QList<WhisperModelInfo> result;
    for (const auto &entry : catalog())
        if (entry.isMultilingual)
            result.append(entry);
    return result;
}

QList<WhisperModelInfo> WhisperModelInfo::englishOnlyCatalog()
{
    QList<WhisperModelInfo> result;
    for (const auto &entry : catalog())
        if (!entry.isMultilingual)
            result.append(entry);
    return result;
}

} // namespace scrivo
