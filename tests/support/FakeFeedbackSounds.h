#pragma once

#include "audio/FeedbackSounds.h"
#include "base/Notifier.h"

#include <QStringList>

namespace scrivo::test {

// Records the cues asked for; each plays until the test finishes it.
class FakeFeedbackSounds : public FeedbackSounds {
public:
    QStringList played; // "start" or "end", in order
    bool playing = false;
    std::optional<QString> missing; // what problem() says

    QCoro::Task<void> play(Cue cue) override
    {
        played << (cue == Cue::recordingStarts ? QStringLiteral("start") : QStringLiteral("end"));
        playing = true;
        co_await m_finished.wait();
        playing = false;
    }
    void finish() { m_finished.notify(); }
    std::optional<QString> problem() override { return missing; }

private:
    Notifier m_finished;
};

} // namespace scrivo::test
