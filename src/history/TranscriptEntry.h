#pragma once

#include "base/Transcript.h"

#include <QUuid>

namespace scrivo {

// One stored dictation. Two entries are equal when they are the same stored
// record, that is when their ids match.
struct TranscriptEntry : Transcript {
    QUuid id;

    bool operator==(const TranscriptEntry &other) const { return id == other.id; }
};

} // namespace scrivo
