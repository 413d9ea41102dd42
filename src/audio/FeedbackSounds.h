#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace scrivo {

// Short sounds from the desktop's sound theme that tell the user, without
// looking, that recording has started and that it has ended. Main thread.
class FeedbackSounds {
public:
    enum class Cue { recordingStarts, recordingEnds };
    virtual ~FeedbackSounds() = default;
    // Plays the cue and resolves once it has been heard (or could not be
    // played); never fails, and never waits long.
    virtual QCoro::Task<void> play(Cue cue) = 0;
    // Why the cues cannot be heard here (no sound theme with them, no sound
    // server); none when they can. Blocks; any thread but the GUI's.
    virtual std::optional<QString> problem() = 0;
};

// Nothing to play the cues with: silence, and the checks say why.
class NoFeedbackSounds : public FeedbackSounds {
public:
    QCoro::Task<void> play(Cue) override { co_return; }
    std::optional<QString> problem() override;
};

} // namespace scrivo
