#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace scrivo {

// One selectable Whisper model of the fixed catalogue.
struct WhisperModelInfo {
    QString id;
    QString displayName;
    QString sizeLabel;
    qint64 estimatedBytes = 0;
    bool isMultilingual = false;
    bool isRecommendedMultilingual = false;
    QString summary;

    bool operator==(const WhisperModelInfo &) const = default;

    static const QList<WhisperModelInfo> &catalog();
    static const QString defaultModelId;
    static const QString recommendedMultilingualModelId;

    static std::optional<WhisperModelInfo> info(const QString &id);
    static bool isMultilingualModel(const QString &id);
    static QList<WhisperModelInfo> multilingualCatalog();
    static QList<WhisperModelInfo> englishOnlyCatalog();
};

} // namespace scrivo
