#pragma once

#include "base/Clock.h"

#include <QString>

#include <optional>

namespace scrivo {

// What one dictation produced, as the history keeps it: the dictation hands
// it on, the history stores it and gives it back with an id.
struct Transcript {
    WallTime createdAt;
    QString rawText;
    std::optional<QString> cleanedText;
    double durationSeconds = 0;
    QString modelId;
    std::optional<QString> presetName;
    std::optional<QString> targetAppBundleId;

    // What every view shows and copies.
    const QString &displayText() const { return cleanedText ? *cleanedText : rawText; }
};

} // namespace scrivo
