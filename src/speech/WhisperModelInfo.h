#pragma once

#include "speech/DictationLanguage.h"

#include <QList>
#include <QString>

#include <optional>

namespace scrivo {

// Which engine transcribes with a catalogue entry's file.
enum class SpeechEngineKind { whisper, parakeet };

// How fast and how accurate an entry is next to the others (measured on this
// catalogue's own files: model_quality_bench), for the Models tab.
enum class SpeedClass { fastest, fast, moderate, slow };
enum class AccuracyClass { basic, good, better, best };

// One selectable speech model of the fixed catalogue.
struct WhisperModelInfo {
    QString id;
    QString displayName;
    QString sizeLabel;
    qint64 estimatedBytes = 0;
    bool isMultilingual = false;
    bool isRecommendedMultilingual = false;
    QString summary;
    SpeedClass speed = SpeedClass::moderate;
    AccuracyClass accuracy = AccuracyClass::good;
    SpeechEngineKind engine = SpeechEngineKind::whisper;
    // The dictation languages it transcribes besides Auto-Detect; empty: all
    // of them (multilingual) or English only (isMultilingual false).
    QList<DictationLanguage::Value> languages;

    bool operator==(const WhisperModelInfo &) const = default;
    bool supports(DictationLanguage language) const;

    static const QList<WhisperModelInfo> &catalog();
    static const QString defaultModelId;
    static const QString recommendedMultilingualModelId;

    static std::optional<WhisperModelInfo> info(const QString &id);
    static bool isMultilingualModel(const QString &id);
    static SpeechEngineKind engineFor(const QString &id);
    static QList<WhisperModelInfo> multilingualCatalog();
    static QList<WhisperModelInfo> englishOnlyCatalog();
};

} // namespace scrivo
