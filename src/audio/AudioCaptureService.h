#pragma once

#include "audio/AudioCapturing.h"
#include "audio/AudioInput.h"
#include "audio/AudioResampler.h"
#include "base/SerialExecutor.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace scrivo {

// Records the default microphone for one dictation at a time and hands back
// 16 kHz mono float samples, with a live level. Every field lives on the
// service's own worker thread; callers await each operation.
class AudioCaptureService : public AudioCapturing {
public:
    explicit AudioCaptureService(std::shared_ptr<AudioInput> input);
    ~AudioCaptureService() override;

    QCoro::Task<void> setLevelHandler(LevelHandler handler) override;
    QCoro::Task<void> setFailureHandler(FailureHandler handler) override;
    QCoro::Task<void> startCapture(std::uint64_t sessionID) override;
    QCoro::Task<std::vector<float>> stopCapture(std::optional<std::uint64_t> sessionID) override;
    QCoro::Task<void> cancelCapture(std::optional<std::uint64_t> sessionID) override;
    QCoro::Task<std::vector<float>> takeCapturedSamples(std::uint64_t sessionID) override;

    // Resume from sleep; wired to the system's sleep notification by the owner.
    void systemDidWake();
    // Waits until every queued job has run (for tests and shutdown).
    void waitForIdle() { m_executor.waitForIdle(); }

private:
    struct State;
    // Ends an idle stream, so the next recording opens the source as it is now.
    static void tearDownWhenIdle(SerialExecutor &executor, std::weak_ptr<State> weakState);

    std::shared_ptr<State> m_state;
    SerialExecutor m_executor;
};

} // namespace scrivo
