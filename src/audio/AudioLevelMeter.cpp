/*
 * Turns each captured buffer into one level for the handler and drops the samples. The stream
 * opens and closes in jobs on the meter's executor, while levels are reported from the sound
 * library's thread.
 */
#include "audio/AudioLevelMeter.h"

#include "audio/AudioResampler.h"

namespace scrivo {

struct AudioLevelMeter::State {
    std::shared_ptr<AudioInput> input;
    std::unique_ptr<AudioInputStream> stream;

    void close()
    {
        if (stream) {
            stream->stop();
            stream.reset();
        }
    }
};

AudioLevelMeter::AudioLevelMeter(std::shared_ptr<AudioInput> input) : m_state(std::make_shared<State>())
{
    m_state->input = std::move(input);
}

AudioLevelMeter::~AudioLevelMeter()
{
    m_executor.post([state = m_state] { state->close(); });
    m_executor.waitForIdle();
}

QCoro::Task<void> AudioLevelMeter::start(LevelHandler handler)
{
    QCoro::Task<void> job = m_executor.run([state = m_state, handler = std::move(handler)] {
        // A second start replaces the stream; closing first means the former handler has gone
        // quiet before the new one is called.
        state->close();
        // The tap runs on the sound library's thread; its resampler is its own.
        auto resampler = std::make_shared<AudioResampler>();
        auto tap = [resampler, handler](const AudioBufferView &buffer) {
            handler(AudioResampler::normalizedRMS(resampler->resample(buffer)));
        };
        // A broken stream reads as silence. Its object stays in State until the next start, stop
        // or destruction closes it.
        auto broke = [handler](const QString &) { handler(0); };
        state->stream = state->input->open(std::move(tap), std::move(broke));
    });
    co_await job;
}

QCoro::Task<void> AudioLevelMeter::stop()
{
    QCoro::Task<void> job = m_executor.run([state = m_state] { state->close(); });
    co_await job;
}

} // namespace scrivo
