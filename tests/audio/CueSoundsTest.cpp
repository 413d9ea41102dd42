// The start and stop sounds through the desktop's sound theme and a real
// sound server, with a microphone that hears the speakers: a sound played
// during a recording is in it, the cues around a recording never are.
#include "audio/AudioCaptureService.h"
#include "audio/CuedCapture.h"
#include "audio/PrivatePulseServer.h"
#include "platform/canberra/CanberraSounds.h"
#include "platform/pulse/PulseAudioInput.h"
#include "support/Async.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace scrivo;
using scrivo::test::PrivatePulseServer;

namespace {

float loudest(const std::vector<float> &samples)
{
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

} // namespace

TEST(CueSounds, AreHeardAroundTheRecordingAndNeverInIt)
{
    PrivatePulseServer server(std::nullopt);
    ASSERT_TRUE(server.listenToTheRoom());
    // Only the cue's end ends the wait for it here, however busy the machine.
    auto sounds = std::make_shared<CanberraSounds>(std::chrono::minutes(1));
    ASSERT_EQ(sounds->problem(), std::nullopt) << "the rig has the freedesktop sound theme and a sound server";
    auto capture = std::make_shared<AudioCaptureService>(std::make_shared<PulseAudioInput>());
    std::atomic<int> fragments{0};
    test::await(capture->setLevelHandler([&](float) { ++fragments; }));
    auto recordAFewFragments = [&] {
        const int from = fragments;
        ASSERT_TRUE(test::eventually([&] { return fragments >= from + 5; }, 10000));
    };

    // The room microphone hears the speakers: a cue during a recording is in it.
    test::await(capture->startCapture(1));
    recordAFewFragments();
    test::await(sounds->play(FeedbackSounds::Cue::recordingStarts));
    recordAFewFragments();
    EXPECT_GT(loudest(test::await(capture->stopCapture(1))), 0.05f) << "the cue was heard";

    // Around the recording, as a dictation plays them: silence only.
    CuedCapture cued(capture, sounds, [] { return true; });
    test::await(cued.startCapture(2));
    recordAFewFragments();
    EXPECT_LT(loudest(test::await(cued.stopCapture(2))), 0.001f) << "neither cue is in the recording";
    // The closing cue plays now; a recording right after it still hears it.
    test::await(capture->startCapture(3));
    recordAFewFragments();
    test::await(sounds->play(FeedbackSounds::Cue::recordingEnds));
    recordAFewFragments();
    EXPECT_GT(loudest(test::await(capture->stopCapture(3))), 0.05f);
}
