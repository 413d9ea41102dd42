/*
 * Records from the default microphone for a short time and judges the sound level. The server and
 * its default source are looked at first, then a stream is opened whose callbacks gather the peak,
 * the frame count and a failure flag in atomics while the calling thread sleeps. After the stream
 * is stopped, the findings are tested from worst to best: broken off, no data, silent, ok. The
 * first three cases carry advice on what to do.
 */
#include "diagnostics/MicrophoneCheck.h"

#include "audio/AudioInput.h"
#include "base/Error.h"

#include <QCoreApplication>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>

namespace scrivo {

namespace {


// The loudest sample of a buffer, 0..1.
float peakOf(const AudioBufferView &buffer)
{
    // A frame holds one sample for each channel, so 480 stereo frames are 960 samples, and the
    // loudest channel sets the peak.
    const std::size_t samples = buffer.frameLength * std::size_t(buffer.format.channels);
    float peak = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        float value = 0;
        switch (buffer.format.sampleType) {
        case SampleType::float32: value = static_cast<const float *>(buffer.data)[i]; break;
        // Divides by the size of the most negative value, so -32768 gives exactly 1.0 and 16384
        // gives 0.5.
        case SampleType::int16: value = static_cast<const std::int16_t *>(buffer.data)[i] / 32768.0f; break;
        // The division is done in double, as a float cannot hold every 32-bit integer.
        case SampleType::int32: value = float(static_cast<const std::int32_t *>(buffer.data)[i] / 2147483648.0); break;
        }
        peak = std::max(peak, std::fabs(value));
    }
    return peak;
}

} // namespace

DiagnosticResult checkMicrophone(AudioInput &input, std::chrono::milliseconds listen)
{
    const QString check = QCoreApplication::translate("Doctor", "microphone");
    const std::optional<AudioServerInfo> server = input.serverInfo();
    if (!server)
        return {DiagnosticResult::Level::fail, check, QCoreApplication::translate("Doctor", "no sound server answers"),
                QCoreApplication::translate("Doctor", "start PipeWire (systemctl --user start pipewire pipewire-pulse) or PulseAudio (pulseaudio --start)")};
    // A default source that has a name but is not usable fails too.
    if (server->defaultSource.isEmpty() || !server->defaultUsable)
        return {DiagnosticResult::Level::fail, check, QCoreApplication::translate("Doctor", "%1 has no microphone as its default input").arg(server->server),
                QCoreApplication::translate("Doctor", "connect a microphone, or choose one as the input in your desktop's sound settings")};

    // Atomics, because this thread sleeps while the callbacks run on another one. They are
    // declared before the stream, whose callbacks refer to them, so they also outlive it on every
    // way out.
    std::atomic<float> peak{0};
    std::atomic<std::size_t> frames{0};
    std::atomic<bool> broke{false};
    std::unique_ptr<AudioInputStream> stream;
    try {
        stream = input.open(
            [&](const AudioBufferView &buffer) {
                const float p = peakOf(buffer);
                float seen = peak.load();
                // Raises the shared peak without a lock. A failed exchange loads the current value
                // into seen, so the loop ends when p is stored or something at least as loud is
                // there: with p 0.5 and a new peak of 0.6, nothing is written.
                while (p > seen && !peak.compare_exchange_weak(seen, p)) {
                }
                frames += buffer.frameLength;
            },
            [&](const QString &) { broke = true; });
    } catch (const ScrivoError &e) {
        return {DiagnosticResult::Level::fail, check,
                QCoreApplication::translate("Doctor", "%1 would not record from %2: %3").arg(server->server, server->defaultSource, e.description()),
                QCoreApplication::translate("Doctor", "check that no other program holds the microphone, then try again")};
    }
    std::this_thread::sleep_for(listen);
    // Ends the recording before the totals are judged.
    stream->stop();
    stream.reset();

    const QString where = QCoreApplication::translate("Doctor", "%1, default input %2").arg(server->server, server->defaultSource);
    // Tested first, so a recording that broke off fails even if some sound had arrived.
    if (broke)
        return {DiagnosticResult::Level::fail, check, QCoreApplication::translate("Doctor", "%1: the recording broke off").arg(where),
                QCoreApplication::translate("Doctor", "check the microphone's connection and the sound server's log")};
    // No frames at all differs from silence: frames full of zeros pass this test and are reported
    // as silent below. The message turns 600 ms into 0.6 s.
    if (frames == 0)
        return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "%1: no sound arrived in %2 s").arg(where).arg(listen.count() / 1000.0),
                QCoreApplication::translate("Doctor", "check that the microphone is switched on and not muted")};
    // A peak of 1.0 is 0 dBFS, 0.5 about -6 and 0.1 is -20. The logarithm of zero is minus
    // infinity, so a zero peak is set to -120.
    const double dbfs = peak > 0 ? 20 * std::log10(double(peak.load())) : -120;
    // In 16-bit samples the limit lies between 10 (about -70.3 dBFS, silent) and 11 (about -69.5,
    // ok).
    if (dbfs < -70)
        return {DiagnosticResult::Level::warn, check, QCoreApplication::translate("Doctor", "%1: silent (peak %2 dBFS)").arg(where).arg(dbfs, 0, 'f', 0),
                QCoreApplication::translate("Doctor", "unmute the microphone or raise its level in the sound settings")};
    return {DiagnosticResult::Level::ok, check, QCoreApplication::translate("Doctor", "%1: peak level %2 dBFS over %3 s").arg(where).arg(dbfs, 0, 'f', 0).arg(listen.count() / 1000.0),
            QString()};
}

} // namespace scrivo
