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
};

} // namespace scrivo
