#pragma once

#include "base/Clock.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace scrivo {

// One stored dictation. Two entries are equal when they are the same stored
// record, that is when their ids match.
struct TranscriptEntry {
    QUuid id;
    WallTime createdAt;
    QString rawText;
    std::optional<QString> cleanedText;
    double durationSeconds = 0;
    QString modelId;
    std::optional<QString> presetName;
    std::optional<QString> targetAppBundleId;

    // What every view shows and copies.
    const QString &displayText() const { return cleanedText ? *cleanedText : rawText; }
    bool operator==(const TranscriptEntry &other) const { return id == other.id; }
};

} // namespace scrivo
