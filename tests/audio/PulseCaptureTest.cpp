/*
 * Drives AudioCaptureService over a PulseAudioInput against a private PulseAudio server and checks
 * the length, pitch, level and exact values of the recording, the failure reports and the choice
 * of source. Samples go from a generated tone or synthesised speech through toInt16 into the
 * server's microphone, and come back from stopCapture as floats at 16 kHz. The number given to
 * startCapture names the session that stopCapture ends and that the failure handler reports. Where
 * a recording is fed, the server has to exist before the capture starts.
 */
#include "audio/AudioCaptureService.h"
#include "base/Error.h"
#include "audio/PrivatePulseServer.h"
#include "audio/Signals.h"
#include "platform/pulse/PulseAudioInput.h"
#include "support/Async.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <thread>

using namespace scrivo;
using scrivo::test::PrivatePulseServer;

namespace {

std::vector<std::int16_t> toInt16(const std::vector<float> &samples)
{
    std::vector<std::int16_t> out(samples.size());
    // Full scale is 32767 on both sides, so -1.0 becomes -32767, and 0.5 gives 16383.5, which
    // lround takes to 16384. Input has to stay within -1 to 1 to fit 16 bits.
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = std::int16_t(std::lround(samples[i] * 32767));
    return out;
}

// Feeds the microphone in 20 ms pieces at about real time, on its own thread.
void feed(PrivatePulseServer &server, const std::vector<std::int16_t> &samples, int rate, int channels)
{
    // One fiftieth of a second: 48000 Hz stereo gives 960 * 2 = 1920 samples, 16000 Hz mono gives
    // 320. Dividing before multiplying keeps whole frames together, so a stereo pair is never
    // split. A rate below 50 would make the piece zero and the loop endless.
    const std::size_t piece = std::size_t(rate / 50 * channels);
    for (std::size_t at = 0; at < samples.size(); at += piece) {
        // The last piece may be short: 4000 samples in pieces of 320 make twelve full ones and one
        // of 160.
        const auto end = std::min(samples.size(), at + piece);
        server.write(std::vector<std::int16_t>(samples.begin() + long(at), samples.begin() + long(end)));
        // Slightly less than the 20 ms a piece lasts, which leaves time for the write itself so
        // that the feed does not fall behind the recording.
        std::this_thread::sleep_for(std::chrono::milliseconds(18));
    }
}

// Passes only when the start throws a ScrivoError with this kind and text; another exception type
// is not caught here and fails the calling test. FAIL returns from the function, which is why it
// has to be void.
void expectNoInputError(AudioCaptureService &service)
{
    try {
        test::await(service.startCapture(1));
        FAIL() << "start succeeded without an input";
    } catch (const ScrivoError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::noAudioInput);
        EXPECT_EQ(e.description(), QStringLiteral("No active audio input device available."));
    }
}

} // namespace

TEST(PulseCapture, ToneAt48kHzStereoComesBackAt16kHzMono)
{
    PrivatePulseServer server(PrivatePulseServer::Mic{48000, 2});
    AudioCaptureService service(std::make_shared<PulseAudioInput>());
    test::await(service.startCapture(1));
    // One second of sound, so about 16000 samples are expected after conversion to 16 kHz.
    const std::size_t frames = 48000;
    std::thread writer([&] { feed(server, toInt16(test::tone(440, 48000, 2, frames, 0.5)), 48000, 2); });
    writer.join();
    // The writer has finished, but its last pieces may still be on their way through the server;
    // stopping at once would cut the end off.
    QThread::msleep(300);
    const auto samples = test::await(service.stopCapture(1));
    // A missing buffer of 1024 frames at 48 kHz is 1024 / 3, about 341 samples at 16 kHz; 64 more
    // are allowed on top.
    EXPECT_NEAR(double(samples.size()), 16000.0, 341.0 + 64) << "within one 1024-frame buffer";
    EXPECT_NEAR(test::estimateFrequency(samples, 16000), 440, 2);
    // Skips the first 1000 samples, where the tone sets in, and measures 10000, which is exactly
    // 275 periods of 440 Hz. The plain RMS of this tone would be about 0.35, so the expected 1.0
    // is on the function's own scale.
    EXPECT_NEAR(AudioResampler::normalizedRMS(std::span(samples).subspan(1000, 10000)), 1.0f, 0.01f);
}

TEST(PulseCapture, SpokenSentenceSurvivesSampleExactly)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("s.wav")), raw = dir.filePath(QStringLiteral("s.raw"));
    // Needs espeak-ng and sox on the machine: execute returns a non-zero value when a program
    // cannot start as well as when it fails, and the test ends there.
    ASSERT_EQ(QProcess::execute(QStringLiteral("espeak-ng"), {"-w", wav, "Scrivo records every word you say."}), 0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), {wav, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw", raw}), 0);
    QFile file(raw);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Two bytes make one sample. The copy below takes them in the machine's own byte order, which
    // is also what sox writes to a raw file by default.
    std::vector<std::int16_t> speech(std::size_t(bytes.size() / 2));
    std::memcpy(speech.data(), bytes.constData(), speech.size() * 2);

    // The microphone has the rate and channel count of both the speech and the recording, so
    // samples can be compared one by one.
    PrivatePulseServer server(PrivatePulseServer::Mic{16000, 1});
    AudioCaptureService service(std::make_shared<PulseAudioInput>());
    test::await(service.startCapture(1));
    std::thread writer([&] { feed(server, speech, 16000, 1); });
    writer.join();
    QThread::msleep(300);
    const auto samples = test::await(service.stopCapture(1));
    ASSERT_NEAR(double(samples.size()), double(speech.size()), 1024);
    std::size_t mismatches = 0;
    // Only the common length is compared, since the end may differ by up to 1024 samples. A 16-bit
    // step is 1 / 32768, about 0.00003, so a difference of three steps passes and four count as a
    // mismatch. A lost or repeated sample in the middle would shift the rest and show up as many
    // mismatches.
    for (std::size_t i = 0; i < std::min(samples.size(), speech.size()); ++i)
        mismatches += std::abs(samples[i] - speech[i] / 32768.0f) > 1e-4f ? 1 : 0;
    EXPECT_EQ(mismatches, 0u);
}

TEST(PulseCapture, ServerKilledDuringCaptureIsReportedAndKeepsWhatWasHeard)
{
    PrivatePulseServer server(PrivatePulseServer::Mic{16000, 1});
    AudioCaptureService service(std::make_shared<PulseAudioInput>());
    // Zero means that nothing was reported yet, which works because the sessions here are numbered
    // from 1.
    std::atomic<std::uint64_t> failedSession{0};
    QString reason;
    std::mutex reasonLock;
    test::await(service.setFailureHandler([&](std::uint64_t session, QString why) {
        std::lock_guard lock(reasonLock);
        reason = why;
        // Stored after the reason, so whoever sees the session number can also read the finished
        // text.
        failedSession = session;
    }));
    test::await(service.startCapture(1));
    feed(server, toInt16(test::tone(300, 16000, 1, 8000)), 16000, 1);
    QThread::msleep(200);
    server.kill();
    QElapsedTimer noticed;
    noticed.start();
    // Ends on the report or after 3 seconds; the check that follows tells the two apart.
    while (failedSession == 0 && noticed.elapsed() < 3000)
        QThread::msleep(10);
    EXPECT_EQ(failedSession.load(), 1u) << "the broken recording is reported at once";
    {
        std::lock_guard lock(reasonLock);
        EXPECT_TRUE(reason.startsWith(QStringLiteral("the recording stopped: "))) << reason.toStdString();
    }
    QElapsedTimer timer;
    timer.start();
    // The failed session still has to be stopped: this call hands over the samples collected
    // before the failure, here more than half of the 8000 that were fed.
    const auto samples = test::await(service.stopCapture(1));
    EXPECT_LT(timer.elapsed(), 20000) << "not the sound library's half-minute timeout";
    EXPECT_GT(samples.size(), 4000u) << "what was captured before the server died is kept";

    // The same server object is started again and the same service is reused, so a failed session
    // must leave nothing behind that blocks the next.
    ASSERT_TRUE(server.start());
    test::await(service.startCapture(2));
    feed(server, toInt16(test::tone(300, 16000, 1, 4000)), 16000, 1);
    QThread::msleep(200);
    EXPECT_GT(test::await(service.stopCapture(2)).size(), 2000u) << "the next start works once a server is back";
}

TEST(PulseCapture, NoServerOrNoDefaultSourceFailsTheStart)
{
    {
        PrivatePulseServer server(std::nullopt); // a server without any source
        AudioCaptureService service(std::make_shared<PulseAudioInput>());
        expectNoInputError(service);
        EXPECT_FALSE(PulseAudioInput().hasDefaultInput());
    }
    const QByteArray saved = qgetenv("PULSE_SERVER");
    // Nothing listens at this path, so the connection itself fails, unlike above, where a server
    // answers but has no source. Both must give the same error.
    qputenv("PULSE_SERVER", "unix:/nonexistent/scrivo-no-server");
    AudioCaptureService service(std::make_shared<PulseAudioInput>());
    expectNoInputError(service);
    qputenv("PULSE_SERVER", saved);
}

// The picker's list: real inputs only; a chosen microphone that is gone falls
// back to the system default instead of failing the dictation.
TEST(PulseCapture, SourcesListInputsAndAMissingChoiceFallsBackToTheDefault)
{
    PrivatePulseServer server(PrivatePulseServer::Mic{16000, 1});
    PulseAudioInput input;
    const auto sources = input.sources();
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].name, QStringLiteral("testmic"));
    EXPECT_FALSE(sources[0].description.isEmpty());
    // One input object serves both rounds, and the stream of the first is gone before the second
    // choice is set. The handlers are empty because only opening is tested.
    for (const QString &choice : {QStringLiteral("testmic"), QStringLiteral("unplugged-usb-mic")}) {
        SCOPED_TRACE(choice.toStdString());
        input.setPreferredSource(choice);
        auto stream = input.open([](const AudioBufferView &) {}, [](const QString &) {});
        EXPECT_TRUE(stream);
    }
}

// Two microphones: the chosen one is listed by its desktop name and recorded
// from, and the one the HUD names; when it is unplugged mid-dictation the
// recording ends at once with its name, keeping what it heard, and the next
// one records from the default.
TEST(PulseCapture, AChosenSecondMicrophoneIsRecordedAndItsUnpluggingEndsTheRecording)
{
    PrivatePulseServer server(PrivatePulseServer::Mic{16000, 1});
    ASSERT_TRUE(server.plugHeadset());
    auto input = std::make_shared<PulseAudioInput>();
    QStringList listed;
    for (const AudioSource &source : input->sources())
        listed << source.name + QLatin1Char('=') + source.description;
    EXPECT_TRUE(listed.contains(QStringLiteral("headset=USB Headset"))) << listed.join(' ').toStdString();
    EXPECT_EQ(listed.size(), 2);
    // No preference is set yet, so the default is in use and there is no name to report.
    EXPECT_EQ(input->sourceInUseIfNotDefault(), std::nullopt) << "the default is not named";
    input->setPreferredSource(QStringLiteral("headset"));
    EXPECT_EQ(input->sourceInUseIfNotDefault(), (AudioSource{QStringLiteral("headset"), QStringLiteral("USB Headset")}));

    AudioCaptureService service(input);
    std::atomic<std::uint64_t> failedSession{0};
    QString reason;
    std::mutex reasonLock;
    test::await(service.setFailureHandler([&](std::uint64_t session, QString why) {
        std::lock_guard lock(reasonLock);
        reason = why;
        failedSession = session;
    }));
    std::atomic<int> heard{0}; // fragments with the tone in them
    // The threshold separates the tone from silence. Handler and test share the counter, hence the
    // atomic.
    test::await(service.setLevelHandler([&](float level) {
        if (level > 0.1f)
            ++heard;
    }));
    test::await(service.startCapture(1));
    const std::vector<std::int16_t> tone = toInt16(test::tone(300, 16000, 1, 8000));
    // 320 samples are 20 ms at 16 kHz, so the 8000 samples go out in 25 pieces. Both microphones
    // are written in step, and since the default one gets only zeros, a raised level can come only
    // from the headset.
    for (std::size_t at = 0; at < tone.size(); at += 320) {
        server.writeHeadset(std::vector<std::int16_t>(tone.begin() + long(at), tone.begin() + long(std::min(tone.size(), at + 320))));
        server.write(std::vector<std::int16_t>(320, 0)); // the default microphone hears silence
        std::this_thread::sleep_for(std::chrono::milliseconds(18));
    }
    // Makes sure the headset is really being recorded before it is pulled; otherwise the report
    // below would prove little.
    ASSERT_TRUE(test::eventually([&] { return heard >= 5; }, 5000)) << "the headset is heard";
    server.unplugHeadset();
    ASSERT_TRUE(test::eventually([&] { return failedSession == 1; }, 5000)) << "told at once, not after the release";
    {
        std::lock_guard lock(reasonLock);
        EXPECT_EQ(reason, QStringLiteral("\"USB Headset\" was disconnected"));
    }
    EXPECT_GT(test::await(service.stopCapture(1)).size(), 4000u) << "what it heard until then is kept";
    // The preference still says "headset", but that source is gone, so the default takes over
    // without a new choice being made.
    EXPECT_EQ(input->sourceInUseIfNotDefault(), std::nullopt) << "the default records from now on";
    // Cleared so that fragments counted from the headset cannot satisfy the wait for the default
    // microphone.
    heard = 0;
    test::await(service.startCapture(2));
    feed(server, toInt16(test::tone(300, 16000, 1, 4000)), 16000, 1);
    ASSERT_TRUE(test::eventually([&] { return heard >= 5; }, 5000)) << "the default microphone is heard";
    EXPECT_GT(test::await(service.stopCapture(2)).size(), 2000u);
}
