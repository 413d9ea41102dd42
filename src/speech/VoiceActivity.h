#pragma once

#include "base/SerialExecutor.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace scrivo {

// Tells speech from everything else in a recording, frame by frame, so a
// dictation can be transcribed stretch by stretch while the user still speaks.
class VoiceActivityDetecting {
public:
    static constexpr int frameSamples = 512; // 32 ms at 16 kHz
    virtual ~VoiceActivityDetecting() = default;
    // Starts a new recording (forgets the last one). False when there is no
    // detector to use: the dictation is then transcribed whole at release.
    virtual QCoro::Task<bool> begin() = 0;
    // The speech probability (0..1) of each frame of `samples`, continuing the
    // recording; samples short of a whole frame wait for the next call.
    virtual QCoro::Task<std::vector<float>> probabilities(std::vector<float> samples) = 0;
    // The probability of the frame that the waiting samples start (padded with
    // silence); empty when none wait. Ends the recording's audio.
    virtual QCoro::Task<std::vector<float>> flush() = 0;
};

// Silero VAD through whisper.cpp, on its own worker thread so that it never
// waits behind a transcription. The model is loaded at the first begin().
class VoiceActivity : public VoiceActivityDetecting {
public:
    explicit VoiceActivity(QString modelFile);
    ~VoiceActivity() override;

    QCoro::Task<bool> begin() override;
    QCoro::Task<std::vector<float>> probabilities(std::vector<float> samples) override;
    QCoro::Task<std::vector<float>> flush() override;

    // The converted model installed with Scrivo (share/scrivo next to the binary's folder).
    static QString installedModelFile();

private:
    struct State;
    std::shared_ptr<State> m_state;
    SerialExecutor m_executor;
};

} // namespace scrivo
