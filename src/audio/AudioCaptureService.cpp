/*
 * Records from an audio input into a State whose fields change in jobs on one serial executor, so
 * they need no lock. startCapture opens a stream whose tap resamples each buffer on the sound
 * library's thread and posts the result to the executor, where it is appended. stopCapture and
 * takeCapturedSamples hand over what has gathered, and cancelCapture drops it. The session id
 * tells a late call for an earlier recording from one for the current recording.
 */
#include "audio/AudioCaptureService.h"

#include "base/Samples.h"

#include <algorithm>

namespace scrivo {

struct AudioCaptureService::State {
    std::shared_ptr<AudioInput> input;
    std::unique_ptr<AudioInputStream> stream; // the "engine"
    std::shared_ptr<AudioResampler> resampler = std::make_shared<AudioResampler>();
    std::vector<float> samples;
    bool isCapturing = false;
    // Keeps its last value after a stop or cancel; isCapturing, not this, tells whether a
    // recording runs.
    std::uint64_t activeSessionID = 0;
    std::shared_ptr<LevelHandler> levelHandler;
    std::shared_ptr<FailureHandler> failureHandler;
    bool observersRegistered = false;

    void tearDownStream()
    {
        if (stream) {
            stream->stop();
            stream.reset();
        }
    }
    void reportSilence() const
    {
        if (levelHandler && *levelHandler)
            (*levelHandler)(0);
    }
};

AudioCaptureService::AudioCaptureService(std::shared_ptr<AudioInput> input) : m_state(std::make_shared<State>())
{
    m_state->input = std::move(input);
}

AudioCaptureService::~AudioCaptureService()
{
    // The tap and the change handler hold a bare pointer to m_executor, so both are removed and
    // the queue is drained before that member is destroyed.
    m_executor.post([state = m_state] {
        state->input->setConfigurationChangeHandler({});
        state->tearDownStream();
    });
    m_executor.waitForIdle();
}

QCoro::Task<void> AudioCaptureService::setLevelHandler(LevelHandler handler)
{
    auto stored = handler ? std::make_shared<LevelHandler>(std::move(handler)) : nullptr;
    QCoro::Task<void> job = m_executor.run([state = m_state, stored] { state->levelHandler = stored; });
    co_await job;
}

QCoro::Task<void> AudioCaptureService::setFailureHandler(FailureHandler handler)
{
    auto stored = handler ? std::make_shared<FailureHandler>(std::move(handler)) : nullptr;
    QCoro::Task<void> job = m_executor.run([state = m_state, stored] { state->failureHandler = stored; });
    co_await job;
}

QCoro::Task<void> AudioCaptureService::startCapture(std::uint64_t sessionID)
{
    // The job and the callbacks it installs reach the service only through its
    // executor and shared state; the service's destructor removes them and waits.
    QCoro::Task<void> job = m_executor.run([executor = &m_executor, state = m_state, sessionID] {
        // The old stream has to end before a new one opens: both taps would use the same
        // resampler, which does not bear concurrent use. No callback runs once stop() has
        // returned.
        state->tearDownStream();
        state->samples.clear(); // keeps its storage
        state->activeSessionID = sessionID;

        // The tap: runs on the sound library's thread, touches no field of the
        // service, and hands each chunk to the worker without waiting.
        std::weak_ptr<State> weakState = state;
        // The tap keeps the level handler that is set at this moment; one set during the recording
        // reaches the tap only with the next start.
        auto tap = [resampler = state->resampler, level = state->levelHandler, weakState,
                    executor](const AudioBufferView &buffer) {
            std::vector<float> chunk = resampler->resample(buffer);
            if (level && *level)
                (*level)(AudioResampler::normalizedRMS(chunk));
            executor->post([weakState, chunk = std::move(chunk)] {
                if (auto s = weakState.lock(); s && s->isCapturing)
                    s->samples.insert(s->samples.end(), chunk.begin(), chunk.end());
            });
        };
        // A stream that breaks ends its recording; what it heard is kept.
        auto broke = [weakState, executor, sessionID](const QString &reason) {
            executor->post([weakState, sessionID, reason] {
                auto s = weakState.lock();
                // A break reported for an earlier session must not end the recording that has
                // replaced it.
                if (!s || !s->isCapturing || s->activeSessionID != sessionID)
                    return;
                // isCapturing stays true, so takeCapturedSamples can still fetch what was heard
                // before the break.
                s->tearDownStream();
                s->reportSilence();
                if (s->failureHandler && *s->failureHandler)
                    (*s->failureHandler)(sessionID, reason);
            });
        };
        state->stream = state->input->open(std::move(tap), std::move(broke));
        // Chunks that the tap posts while open() is still at work queue behind this job, so they
        // find the flag set and are kept.
        state->isCapturing = true;
        if (!state->observersRegistered) {
            state->observersRegistered = true;
            state->input->setConfigurationChangeHandler([executor, weakState] { tearDownWhenIdle(*executor, weakState); });
        }
    });
    co_await job;
}

QCoro::Task<std::vector<float>> AudioCaptureService::stopCapture(std::optional<std::uint64_t> sessionID)
{
    QCoro::Task<std::vector<float>> job = m_executor.run([state = m_state, sessionID] {
        if (sessionID && *sessionID != state->activeSessionID)
            return std::vector<float>();
        // Chunks posted before this job are already in the buffer, because the executor runs its
        // jobs in order.
        state->tearDownStream();
        state->isCapturing = false;
        std::vector<float> result;
        // The swap hands over the storage without a copy. If that storage had grown to 1,600,000
        // samples, the new buffer reserves only 480,000, which is 30 seconds at 16 kHz.
        result.swap(state->samples);
        // Room for an ordinary dictation, not for the longest one so far.
        state->samples.reserve(std::min<std::size_t>(result.capacity(), samplesIn(std::chrono::seconds(30))));
        state->reportSilence();
        return result;
    });
    co_return co_await job;
}

QCoro::Task<std::vector<float>> AudioCaptureService::takeCapturedSamples(std::uint64_t sessionID)
{
    QCoro::Task<std::vector<float>> job = m_executor.run([state = m_state, sessionID] {
        if (sessionID != state->activeSessionID || !state->isCapturing)
            return std::vector<float>();
        // A copy sized to the content: the buffer keeps its storage for the next chunks.
        std::vector<float> taken(state->samples.begin(), state->samples.end());
        state->samples.clear();
        return taken;
    });
    co_return co_await job;
}

QCoro::Task<void> AudioCaptureService::cancelCapture(std::optional<std::uint64_t> sessionID)
{
    QCoro::Task<void> job = m_executor.run([state = m_state, sessionID] {
        if (sessionID && *sessionID != state->activeSessionID)
            return;
        state->tearDownStream();
        state->isCapturing = false;
        state->samples.clear();
        state->reportSilence();
    });
    co_await job;
}

void AudioCaptureService::tearDownWhenIdle(SerialExecutor &executor, std::weak_ptr<State> weakState)
{
    executor.post([weakState] {
        auto state = weakState.lock();
        // Checked inside the job, not by the caller, so a startCapture queued ahead of it counts
        // and its stream is left alone.
        if (!state || state->isCapturing)
            return;
        state->tearDownStream();
    });
}

void AudioCaptureService::systemDidWake() { tearDownWhenIdle(m_executor, m_state); }

} // namespace scrivo
