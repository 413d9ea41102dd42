#pragma once

#include "audio/AudioCapturing.h"
#include "audio/FeedbackSounds.h"
#include "base/TaskScope.h"

#include <functional>
#include <memory>
#include <optional>

namespace scrivo {

// The capture with a cue before the recording opens and another once it has
// closed, so the microphone never hears them (the first words would carry a
// chime). A stop or cancel that comes while the opening cue still plays ends
// the recording before it opens. Without `enabled` it is the capture alone.
// Main thread.
class CuedCapture : public AudioCapturing {
public:
    CuedCapture(std::shared_ptr<AudioCapturing> capture, std::shared_ptr<FeedbackSounds> sounds,
                std::function<bool()> enabled);

    QCoro::Task<void> setLevelHandler(LevelHandler handler) override { return m_capture->setLevelHandler(std::move(handler)); }
    QCoro::Task<void> setFailureHandler(FailureHandler handler) override
    {
        return m_capture->setFailureHandler(std::move(handler));
    }
    QCoro::Task<void> startCapture(std::uint64_t sessionID) override;
    QCoro::Task<std::vector<float>> stopCapture(std::optional<std::uint64_t> sessionID) override;
    QCoro::Task<void> cancelCapture(std::optional<std::uint64_t> sessionID) override;
    QCoro::Task<std::vector<float>> takeCapturedSamples(std::uint64_t sessionID) override
    {
        return m_capture->takeCapturedSamples(sessionID);
    }

private:
    // A stop or cancel for the recording whose opening cue still plays.
    bool abandonsCueing(std::optional<std::uint64_t> sessionID);
    void playEndCue();

    std::shared_ptr<AudioCapturing> m_capture;
    std::shared_ptr<FeedbackSounds> m_sounds;
    std::function<bool()> m_enabled;
    std::optional<std::uint64_t> m_cueing; // the recording waiting for its opening cue
    bool m_abandoned = false;
    std::optional<std::uint64_t> m_cued; // the recording that had an opening cue
    TaskScope m_tasks; // last, so it goes first
};

} // namespace scrivo
