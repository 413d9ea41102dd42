#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace scrivo {

// What the pipeline needs of the microphone capture.
class AudioCapturing {
public:
    using LevelHandler = std::function<void(float)>;
    // A recording that broke mid-way: its session and why. The samples taken
    // until then are kept for stopCapture. Called on any thread.
    using FailureHandler = std::function<void(std::uint64_t sessionID, QString reason)>;
    virtual ~AudioCapturing() = default;
    virtual QCoro::Task<void> setLevelHandler(LevelHandler handler) = 0;
    virtual QCoro::Task<void> setFailureHandler(FailureHandler handler) = 0;
    virtual QCoro::Task<void> startCapture(std::uint64_t sessionID) = 0;
    virtual QCoro::Task<std::vector<float>> stopCapture(std::optional<std::uint64_t> sessionID) = 0;
    virtual QCoro::Task<void> cancelCapture(std::optional<std::uint64_t> sessionID) = 0;
    // Hands over what the recording `sessionID` has heard since the last call
    // (or its start), so it can be transcribed while the user goes on; those
    // samples are then not part of stopCapture's result. Empty for another
    // session. A capture that cannot do this keeps everything for stopCapture.
    virtual QCoro::Task<std::vector<float>> takeCapturedSamples(std::uint64_t sessionID)
    {
        Q_UNUSED(sessionID);
        co_return std::vector<float>();
    }
};

} // namespace scrivo
