#pragma once

#include "audio/AudioInput.h"
#include "base/SerialExecutor.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace scrivo {

// Listens to the microphone only for its level, so a person can see that
// Scrivo hears them (the setup's "say something"). It records on a stream of
// its own, which a dictation started meanwhile does not disturb, and keeps no
// samples. The stream opens and closes on the meter's worker.
class AudioLevelMeter {
public:
    // Called on the sound library's thread with the level from 0 to 1.
    using LevelHandler = std::function<void(float)>;

    explicit AudioLevelMeter(std::shared_ptr<AudioInput> input);
    ~AudioLevelMeter();
    AudioLevelMeter(const AudioLevelMeter &) = delete;
    AudioLevelMeter &operator=(const AudioLevelMeter &) = delete;

    // Starts listening (again); throws ScrivoError when there is no usable input.
    QCoro::Task<void> start(LevelHandler handler);
    // Stops listening; no handler call follows once it resolves.
    QCoro::Task<void> stop();

private:
    struct State;
    std::shared_ptr<State> m_state;
    SerialExecutor m_executor;
};

} // namespace scrivo
