/*
 * Holds the fixed table of speech models and answers questions about them by id. catalog() is the
 * single source: info() searches it, engineFor() and isMultilingualModel() build on info() and add
 * an answer for ids the table lacks, and the two filtered lists split it by isMultilingual.
 * supports() works on one entry alone, from its language list and its multilingual flag.
 */
#include "speech/WhisperModelInfo.h"

#include <QCoreApplication>

namespace scrivo {

// Must stay equal to the id of a catalogue entry, or info() finds nothing for it.
const QString WhisperModelInfo::defaultModelId = QStringLiteral("openai_whisper-base.en");
// Names the same entry that carries isRecommendedMultilingual in the catalogue; change the two
// together.
const QString WhisperModelInfo::recommendedMultilingualModelId = QStringLiteral("openai_whisper-small_216MB");

const QList<WhisperModelInfo> &WhisperModelInfo::catalog()
{
    using S = SpeedClass;
    using A = AccuracyClass;
    using L = DictationLanguage;
    // Parakeet TDT 0.6B v3's European languages that Scrivo offers.
    const QList<DictationLanguage::Value> parakeetLanguages = {L::english, L::spanish, L::french, L::german, L::portuguese,
                                                               L::italian, L::dutch, L::russian, L::polish, L::swedish,
                                                               L::ukrainian};
    // Built at the first call and kept for the life of the program, so the returned reference
    // stays valid. Values are given by position and must follow the order of the struct's fields;
    // entries that stop after the accuracy get the whisper engine and an empty language list.
    // Label and byte count agree in decimal megabytes, such as "~82 MB" and 82000000.
    // QT_TRANSLATE_NOOP only marks a summary for translation: the stored text is the English
    // source, to be translated where it is shown.
    static const QList<WhisperModelInfo> entries = {
        {"openai_whisper-base.en", "Base English", "~140 MB", 140000000, false, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Default fast model for English dictation."), S::fast, A::good},
        {"openai_whisper-base.en-q8_0", "Base English (8-bit)", "~82 MB", 82000000, false, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Base English in 8-bit weights: same accuracy, smaller download."), S::fast, A::good},
        {"openai_whisper-base.en-q5_1", "Base English (5-bit)", "~60 MB", 60000000, false, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Base English in 5-bit weights: smallest download, slightly less accurate."), S::fast, A::good},
        {"openai_whisper-base", "Base Multilingual", "~140 MB", 140000000, true, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Lightest 99-language model; best when you pin a specific speaking language."), S::fast, A::basic},
        {"openai_whisper-base-q8_0", "Base Multilingual (8-bit)", "~82 MB", 82000000, true, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Base Multilingual in 8-bit weights: same accuracy, smaller download."), S::fast, A::basic},
        {"openai_whisper-base-q5_1", "Base Multilingual (5-bit)", "~60 MB", 60000000, true, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Base Multilingual in 5-bit weights: smallest download."), S::fast, A::basic},
        {"openai_whisper-small_216MB", "Small Multilingual (Fast)", "~190 MB", 190000000, true, true,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Quantized 99-language model; best balance of size, speed, and accuracy."), S::moderate, A::better},
        {"openai_whisper-small.en", "Small English", "~460 MB", 460000000, false, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Balanced accuracy and speed for English technical terms."), S::moderate, A::better},
        {"openai_whisper-small.en-q8_0", "Small English (8-bit)", "~265 MB", 265000000, false, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Small English in 8-bit weights: same accuracy, smaller download."), S::moderate, A::better},
        {"openai_whisper-small.en-q5_1", "Small English (5-bit)", "~190 MB", 190000000, false, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Small English in 5-bit weights: smallest download of the small models."), S::moderate, A::better},
        {"openai_whisper-large-v3-v20240930_turbo_632MB", "Large v3 Turbo (Quantized)", "~575 MB", 575000000, true,
         false, QT_TRANSLATE_NOOP("WhisperModelInfo", "High-accuracy 99-language model with 33% smaller footprint."), S::slow, A::best},
        {"openai_whisper-large-v3_turbo", "Large v3 Turbo", "~875 MB", 875000000, true, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Highest accuracy and 99-language multilingual support."), S::slow, A::best},
        {"nvidia_parakeet-tdt-0.6b-v3-q8_0", "Parakeet TDT v3", "~700 MB", 700000000, true, false,
         QT_TRANSLATE_NOOP("WhisperModelInfo", "Very accurate for 25 European languages, which it detects itself; faster than Small."), S::moderate, A::best,
         SpeechEngineKind::parakeet, parakeetLanguages},
    };
    return entries;
}

bool WhisperModelInfo::supports(DictationLanguage language) const
{
    // Auto-Detect comes first because it is never in an entry's language list, yet every entry
    // accepts it.
    if (language.isAuto())
        return true;
    // A list, where there is one, outranks isMultilingual: the Parakeet entry is multilingual but
    // refuses a language missing from its list.
    if (!languages.isEmpty())
        return languages.contains(language.value());
    // Without a list, a multilingual entry takes every language and an English one just those that
    // need no multilingual model.
    return isMultilingual || !language.requiresMultilingualModel();
}

// An id outside the catalogue counts as a whisper model.
SpeechEngineKind WhisperModelInfo::engineFor(const QString &id)
{
    const auto entry = info(id);
    return entry ? entry->engine : SpeechEngineKind::whisper;
}

// Compares whole ids, case included, and returns a copy of the entry, or nothing when the id is
// unknown.
std::optional<WhisperModelInfo> WhisperModelInfo::info(const QString &id)
{
    for (const auto &entry : catalog())
        if (entry.id == id)
            return entry;
    return std::nullopt;
}

bool WhisperModelInfo::isMultilingualModel(const QString &id)
{
    // The catalogue is asked first because the name alone can mislead:
    // "openai_whisper-base.en-q8_0" is English only but does not end in ".en".
    if (auto entry = info(id))
        return entry->isMultilingual;
    // For an unknown id the ending decides: "custom.en" is taken as English only, "custom" as
    // multilingual.
    return !id.endsWith(QLatin1String(".en"));
}

// Keeps the catalogue's order, and includes entries limited to a language list, since
// isMultilingual alone decides.
QList<WhisperModelInfo> WhisperModelInfo::multilingualCatalog()
{
    QList<WhisperModelInfo> result;
    for (const auto &entry : catalog())
        if (entry.isMultilingual)
            result.append(entry);
    return result;
}

// The exact complement of multilingualCatalog(): each catalogue entry is in one of the two lists
// and never in both.
QList<WhisperModelInfo> WhisperModelInfo::englishOnlyCatalog()
{
    QList<WhisperModelInfo> result;
    for (const auto &entry : catalog())
        if (!entry.isMultilingual)
            result.append(entry);
    return result;
}

} // namespace scrivo
