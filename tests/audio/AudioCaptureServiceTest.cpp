/*
 * Drives an AudioCaptureService over a fake input, so captures, stops and failures run without
 * sound hardware. Each test awaits the service's calls in order and plays chunks through the
 * fixture, which waits for the service to go idle before anything is checked. Results are read
 * from three sides: the samples a stop or take returns, the levels the handler collected, and the
 * stopped flag of the fake's streams. Session numbers tie a stop, cancel or take to its capture.
 */
#include "audio/AudioCaptureService.h"
#include "support/FakeAudioInput.h"
#include "support/Async.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

using namespace scrivo;
using scrivo::test::FakeAudioInput;

namespace {

// Collects reported levels under a lock, since the service may call the handler on a thread other
// than the test's. The handler keeps a pointer to this object, so it must neither move nor go away
// while calls can still come.
struct Levels {
    std::mutex mutex;
    std::vector<float> values;
    AudioCaptureService::LevelHandler handler()
    {
        return [this](float level) {
            std::lock_guard lock(mutex);
            values.push_back(level);
        };
    }
    // Levels rounded to 1e-4, so they compare with the expected ones.
    std::vector<float> taken()
    {
        std::lock_guard lock(mutex);
        // Emptying the list here means the next call sees only levels reported since this one.
        std::vector<float> out = std::exchange(values, {});
        for (float &v : out)
            v = std::round(v * 1e4f) / 1e4f;
        return out;
    }
};

struct Capture : ::testing::Test {
    std::shared_ptr<FakeAudioInput> input = std::make_shared<FakeAudioInput>();
    AudioCaptureService service{input};
    Levels levels;

    std::vector<float> stop(std::optional<std::uint64_t> id) { return test::await(service.stopCapture(id)); }
    void play(std::vector<float> samples)
    {
        input->play(samples);
        // Without this wait a check could run before the chunk has been handled.
        service.waitForIdle();
    }
};

// Different lengths and loudness tell the chunks apart: 100 samples at 0.1 report level 0.5, 50
// samples at 0.3 report 1.0.
const std::vector<float> a(100, 0.1f), b(50, 0.3f);

} // namespace

TEST_F(Capture, StopReturnsWhatWasCapturedAndReportsSilence)
{
    test::await(service.setLevelHandler(levels.handler()));
    test::await(service.startCapture(1));
    play(a);
    play(b);
    std::vector<float> expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(stop(1), expected);
    // One level per chunk, then a closing 0.0 from the stop, so a meter doesn't stay at the last
    // loudness.
    EXPECT_EQ(levels.taken(), (std::vector<float>{0.5f, 1.0f, 0.0f}));
    EXPECT_TRUE(input->streams.back()->stopped);
}

TEST_F(Capture, StaleStopsAndCancelsLeaveTheCaptureRunning)
{
    test::await(service.startCapture(7));
    play(a);
    // Capture 7 is running, so a stop for 6 returns nothing and must leave both the stream and the
    // 100 samples held so far alone.
    EXPECT_TRUE(stop(6).empty());
    test::await(service.cancelCapture(6));
    EXPECT_FALSE(input->streams.back()->stopped);
    play(b);
    EXPECT_EQ(stop(std::nullopt).size(), a.size() + b.size()) << "a stop without a number always ends the capture";
}

TEST_F(Capture, CancelDiscardsAndLateChunksAreDropped)
{
    test::await(service.setLevelHandler(levels.handler()));
    test::await(service.startCapture(1));
    play(a);
    test::await(service.cancelCapture(1));
    EXPECT_EQ(levels.taken().back(), 0.0f);
    input->streams.back()->stopped = false; // a chunk still in flight after the stop
    play(b);
    // The late 50 samples must not turn up in a later stop, since the cancel ended the session.
    EXPECT_TRUE(stop(std::nullopt).empty());
}

TEST_F(Capture, StopWhileIdleStillReportsSilence)
{
    test::await(service.setLevelHandler(levels.handler()));
    EXPECT_TRUE(stop(std::nullopt).empty());
    EXPECT_EQ(levels.taken(), std::vector<float>{0.0f});
}

TEST_F(Capture, StartReplacesARunningCapture)
{
    test::await(service.startCapture(1));
    play(a);
    // The first stream is stopped and its 100 samples are dropped, so stop(2) returns b alone.
    test::await(service.startCapture(2));
    EXPECT_TRUE(input->streams[0]->stopped);
    play(b);
    EXPECT_TRUE(stop(1).empty()) << "the old session is stale";
    EXPECT_EQ(stop(2), b);
}

TEST_F(Capture, LevelHandlerIsTheOneStoredAtStart)
{
    Levels later;
    test::await(service.setLevelHandler(levels.handler()));
    test::await(service.startCapture(1));
    test::await(service.setLevelHandler(later.handler()));
    play(a);
    // The handler was swapped in mid-capture, yet the chunk's level still goes to the one present
    // at the start.
    EXPECT_EQ(levels.taken(), std::vector<float>{0.5f});
    stop(1);
    EXPECT_EQ(later.taken(), std::vector<float>{0.0f}) << "stop uses the handler stored when it runs";
}

TEST_F(Capture, NoInputFailsTheStartAndLeavesNothingRunning)
{
    test::await(service.startCapture(1));
    // Set after the first start, so that one succeeds and only its replacement fails; the running
    // capture must be stopped all the same.
    input->failWith = ScrivoError(ErrorKind::noAudioInput, QStringLiteral("No active audio input device available."));
    try {
        test::await(service.startCapture(2));
        FAIL() << "start succeeded";
    } catch (const ScrivoError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::noAudioInput);
        EXPECT_EQ(e.description(), QStringLiteral("No active audio input device available."));
    }
    EXPECT_TRUE(input->streams[0]->stopped);
}

TEST_F(Capture, ConfigurationChangesTearDownOnlyIdleLeftovers)
{
    test::await(service.startCapture(1));
    input->notifyChange();
    service.waitForIdle();
    EXPECT_FALSE(input->streams.back()->stopped) << "ignored during a capture";
    service.systemDidWake();
    service.waitForIdle();
    EXPECT_FALSE(input->streams.back()->stopped);
    stop(1);
    input->notifyChange(); // after the stop there is nothing left to tear down
    service.waitForIdle();
    // A count of 1 shows that neither the change notices nor the wake opened the input again.
    EXPECT_EQ(input->opens, 1);
}

TEST_F(Capture, TakingHandsOverWhatWasHeardSoFarAndStopReturnsOnlyTheRest)
{
    test::await(service.startCapture(4));
    play(a);
    EXPECT_EQ(test::await(service.takeCapturedSamples(3)), std::vector<float>()) << "another recording's";
    EXPECT_EQ(test::await(service.takeCapturedSamples(4)), a);
    EXPECT_EQ(test::await(service.takeCapturedSamples(4)), std::vector<float>()) << "taken once";
    play(b);
    EXPECT_EQ(stop(4), b);
    EXPECT_EQ(test::await(service.takeCapturedSamples(4)), std::vector<float>()) << "nothing after the stop";
}
