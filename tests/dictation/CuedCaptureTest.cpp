// The cues around a recording: the capture opens only after the opening cue
// has played and the closing cue only plays once it has closed, so neither is
// ever part of the dictation; a recording ended during its opening cue never
// opens.
#include "audio/CuedCapture.h"
#include "dictation/PipelineFakes.h"
#include "support/Async.h"
#include "support/FakeFeedbackSounds.h"

#include <gtest/gtest.h>

using namespace scrivo;
using namespace scrivo::test;

namespace {

// What happened, in order: the capture's calls and the cues, interleaved.
struct Recorder {
    // The cued capture is built from these two fakes and keeps a callback on `this`, so they must
    // stay declared before it, and a Recorder must not be copied or moved.
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    std::shared_ptr<FakeFeedbackSounds> sounds = std::make_shared<FakeFeedbackSounds>();
    // Read through the callback when the cued capture asks, not at construction, so a case can
    // still set it on a finished Recorder.
    bool enabled = true;
    CuedCapture cued{capture, sounds, [this] { return enabled; }};
    // The cues are appended as one last entry after the capture's calls. The list therefore fixes
    // the order within each kind, and the checks inside the cases cover the order between the two
    // kinds.
    QStringList events() const
    {
        QStringList all = capture->calls;
        all << QStringLiteral("cues: ") + sounds->played.join(QLatin1Char(' '));
        return all;
    }
};

} // namespace

TEST(CuedCapture, CuesPlayOutsideTheRecording)
{
    struct Case {
        const char *name;
        bool enabled;
        std::function<void(Recorder &)> run;
        QStringList expected;
    };
    const Case cases[] = {
        {"a dictation: opening cue, recording, closing cue", true,
         [](Recorder &r) {
             // The task is kept and not awaited here: it stays pending until finish() ends the
             // opening cue, so awaiting it first would hang.
             auto starting = r.cued.startCapture(1);
             EXPECT_TRUE(r.capture->calls.isEmpty()) << "the microphone opens after the cue";
             r.sounds->finish();
             test::await(std::move(starting));
             EXPECT_EQ(r.sounds->played, QStringList{QStringLiteral("start")}) << "no closing cue while recording";
             EXPECT_FALSE(test::await(r.cued.stopCapture(1)).empty());
             r.sounds->finish();
         },
         {"start 1", "stop 1", "cues: start end"}},
        {"a cancel closes with the cue too", true,
         [](Recorder &r) {
             auto starting = r.cued.startCapture(2);
             r.sounds->finish();
             test::await(std::move(starting));
             test::await(r.cued.cancelCapture(2));
             r.sounds->finish();
         },
         {"start 2", "cancel 2", "cues: start end"}},
        {"released during the opening cue: the microphone never opens", true,
         [](Recorder &r) {
             auto starting = r.cued.startCapture(3);
             // Stopping a recording that has not opened yields no samples, and the pending start
             // then completes without calling the capture. No closing cue follows either.
             EXPECT_TRUE(test::await(r.cued.stopCapture(3)).empty());
             r.sounds->finish();
             test::await(std::move(starting));
         },
         {"cues: start"}},
        {"a stop of an older recording during the cue changes nothing", true,
         [](Recorder &r) {
             auto starting = r.cued.startCapture(5);
             // The stop for 4 is passed on to the capture at once, while the start of 5 still
             // waits for its cue. That is why "stop 4" comes before "start 5".
             test::await(r.cued.stopCapture(4));
             r.sounds->finish();
             test::await(std::move(starting));
             test::await(r.cued.stopCapture(5));
             r.sounds->finish();
         },
         {"stop 4", "start 5", "stop 5", "cues: start end"}},
        {"off: the capture alone", false,
         [](Recorder &r) {
             // With cues off both calls complete without any finish(), and joining an empty list
             // leaves the bare "cues: " entry.
             test::await(r.cued.startCapture(6));
             test::await(r.cued.stopCapture(6));
         },
         {"start 6", "stop 6", "cues: "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        recorder.enabled = c.enabled;
        c.run(recorder);
        EXPECT_EQ(recorder.events(), c.expected);
    }
}
