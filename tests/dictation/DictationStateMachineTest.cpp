/*
 * Checks a dictation state machine by feeding it hand-built events and comparing the returned
 * state and effect with expected values. Two tests complement each other: one walks a table of
 * transitions that must change something, the other crosses sample states with sample events and
 * requires the remaining pairs to do nothing. The predicate `changes` restates the table by kind,
 * so a new transition has to be added to both or the second test fails or skips it. Timestamps are
 * built by hand as offsets from one fixed base, so no test waits or reads a clock.
 */
#include "dictation/DictationStateMachine.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace scrivo;
using SM = DictationStateMachine;
using State = SM::State;
using Event = SM::Event;
using Effect = SM::Effect;
using EK = Effect::Kind;

namespace {

// The base sits one hour after the default time point, so `at(0)` is distinct from a
// default-constructed `SteadyTime`.
const SteadyTime t0 = SteadyTime{} + std::chrono::hours(1);
SteadyTime at(double seconds) { return addSeconds(t0, seconds); }

// One expected transition: a machine placed in `from` receives `event` and must report `to` and
// `effect`. `name` appears only in failure messages and points at a string literal.
struct Row {
    const char *name;
    State from;
    Event event;
    State to;
    Effect effect;
};

// Every row of the transition table that changes something. Any pair of
// (state, event) that is not listed must leave the state alone with `none`.
std::vector<Row> changingRows()
{
    // The expected text after trimming. Raw transcripts below wrap it in different whitespace,
    // including Unicode spaces and separators, and must all reduce to this value.
    const QString words = QStringLiteral("hello world");
    // The 0.3 s minimum is inclusive: a release at 0.3 s transcribes, while 0.2999999 s discards.
    // A release stamped before the start, 0.5 against 1, gives -0.5 s and also counts as short.
    // Cancelling goes to idle without any length test. A transcript that is blank after trimming
    // ends the flow even when cleanup was requested, whereas post-processed text keeps its outer
    // spaces.
    return {
        {"idle+down(hold)", State::idle(), Event::hotkeyDown(at(0), false), State::recording(at(0), false), Effect::of(EK::startRecording)},
        {"idle+down(toggle)", State::idle(), Event::hotkeyDown(at(0), true), State::recording(at(0), true), Effect::of(EK::startRecording)},
        {"hold+up 0.29s", State::recording(at(0), false), Event::hotkeyUp(at(0.29)), State::idle(), Effect::of(EK::discardShortRecording)},
        {"hold+up 0.3s", State::recording(at(0), false), Event::hotkeyUp(at(0.3)), State::transcribing(), Effect::of(EK::stopRecordingAndTranscribe)},
        {"hold+up 0.2999999s", State::recording(at(0), false), Event::hotkeyUp(at(0.2999999)), State::idle(), Effect::of(EK::discardShortRecording)},
        {"hold+up negative", State::recording(at(1), false), Event::hotkeyUp(at(0.5)), State::idle(), Effect::of(EK::discardShortRecording)},
        {"toggle+off 0.29s", State::recording(at(0), true), Event::toggleOff(at(0.29)), State::idle(), Effect::of(EK::discardShortRecording)},
        {"toggle+off 0.3s", State::recording(at(0), true), Event::toggleOff(at(0.3)), State::transcribing(), Effect::of(EK::stopRecordingAndTranscribe)},
        {"hold+cancel", State::recording(at(0), false), Event::cancelPressed(), State::idle(), Effect::of(EK::cancelRecording)},
        {"toggle+cancel", State::recording(at(0), true), Event::cancelPressed(), State::idle(), Effect::of(EK::cancelRecording)},
        {"transcribing+text, no cleanup", State::transcribing(), Event::transcriptionSucceeded(QStringLiteral("  hello world \n"), false), State::inserting(words), Effect::insertText(words)},
        {"transcribing+text, cleanup", State::transcribing(), Event::transcriptionSucceeded(QStringLiteral("\thello world\r\n"), true), State::postProcessing(words), Effect::runPostProcessing(words)},
        {"transcribing+unicode spaces", State::transcribing(), Event::transcriptionSucceeded(QStringLiteral("\u3000\u00a0hello world\u2028\u0085"), false), State::inserting(words), Effect::insertText(words)},
        {"transcribing+blank, cleanup", State::transcribing(), Event::transcriptionSucceeded(QStringLiteral(" \t\n \r\n"), true), State::idle(), Effect::of(EK::finishFlow)},
        {"transcribing+empty", State::transcribing(), Event::transcriptionSucceeded(QString(), false), State::idle(), Effect::of(EK::finishFlow)},
        {"transcribing+failed", State::transcribing(), Event::transcriptionFailed(), State::idle(), Effect::of(EK::finishFlow)},
        {"postProcessing+finished keeps spaces", State::postProcessing(words), Event::postProcessingFinished(QStringLiteral(" Hi. ")), State::inserting(QStringLiteral(" Hi. ")), Effect::insertText(QStringLiteral(" Hi. "))},
        {"inserting+completed", State::inserting(words), Event::insertionCompleted(), State::idle(), Effect::of(EK::finishFlow)},
    };
}

// Recording appears twice because the toggle flag decides which event ends it.
std::vector<State> allStates()
{
    return {State::idle(), State::recording(at(0), false), State::recording(at(0), true), State::transcribing(),
            State::postProcessing(QStringLiteral("raw")), State::inserting(QStringLiteral("final"))};
}

// Timed events use 5 s, well past the 0.3 s minimum for recordings started at 0. A hold recording
// that ignores `toggleOff` here therefore does so because of its mode, not its length.
std::vector<Event> allEvents()
{
    return {Event::hotkeyDown(at(5), false), Event::hotkeyDown(at(5), true), Event::hotkeyUp(at(5)),
            Event::toggleOff(at(5)), Event::transcriptionSucceeded(QStringLiteral(" text "), false),
            Event::transcriptionSucceeded(QStringLiteral(" text "), true), Event::transcriptionSucceeded(QStringLiteral(" "), false),
            Event::postProcessingFinished(QStringLiteral("done")), Event::cancelPressed(),
            Event::transcriptionFailed(), Event::insertionCompleted()};
}

// Which (state, event kind) pairs change something, as the table says.
bool changes(const State &s, const Event &e)
{
    using SK = State::Kind;
    using EvK = Event::Kind;
    // There is no default case, so compilers that warn about unhandled enumerators can point here
    // when a state kind is added.
    switch (s.kind) {
    case SK::idle: return e.kind == EvK::hotkeyDown;
    case SK::recording:
        // Cancel applies to both modes, but each mode accepts only its own stop event. Cancel is
        // absent from the later states, so pressing it during transcription, post-processing or
        // insertion must have no effect.
        return e.kind == EvK::cancelPressed || (s.isToggleMode ? e.kind == EvK::toggleOff : e.kind == EvK::hotkeyUp);
    // Success counts as a change whatever its text, since even a blank transcript moves the
    // machine to idle.
    case SK::transcribing: return e.kind == EvK::transcriptionSucceeded || e.kind == EvK::transcriptionFailed;
    case SK::postProcessing: return e.kind == EvK::postProcessingFinished;
    case SK::inserting: return e.kind == EvK::insertionCompleted;
    }
    return false;
}

} // namespace

TEST(DictationStateMachine, ChangingTransitionsFollowTheTable)
{
    for (const Row &row : changingRows()) {
        // A fresh machine per row keeps one row's outcome from affecting the next.
        SM machine(row.from);
        const auto result = machine.handle(row.event);
        EXPECT_EQ(result.state, row.to) << row.name << ": got " << describe(result.state).toStdString();
        EXPECT_EQ(result.effect, row.effect) << row.name << ": got " << describe(result.effect).toStdString();
        // `handle` must store the new state as well as return it; checking only the result would
        // miss a machine that never advances.
        EXPECT_EQ(machine.state(), result.state) << row.name;
    }
}

TEST(DictationStateMachine, EveryOtherPairLeavesStateAloneWithNone)
{
    int unchangedPairs = 0;
    for (const State &state : allStates()) {
        for (const Event &event : allEvents()) {
            // Skipped pairs belong to the table test, which checks their exact outcome.
            if (changes(state, event))
                continue;
            SM machine(state);
            const auto result = machine.handle(event);
            EXPECT_EQ(result.state, state) << describe(state).toStdString() << " changed";
            EXPECT_EQ(result.effect, Effect::none()) << describe(state).toStdString();
            ++unchangedPairs;
        }
    }
    // Guards against the loop passing because it checked almost nothing. Six states times eleven
    // events give 66 pairs, of which `changes` skips 12, leaving 54. Shortening the sample lists
    // or widening `changes` too far would trip this.
    EXPECT_GT(unchangedPairs, 40);
}

// Ties both flags to the state kind: anything but idle is busy, and both recording modes count as
// recording.
TEST(DictationStateMachine, BusyAndRecordingFlags)
{
    for (const State &state : allStates()) {
        EXPECT_EQ(state.isBusy(), state.kind != State::Kind::idle);
        EXPECT_EQ(state.isRecording(), state.kind == State::Kind::recording);
    }
}

// Drives a single machine through a whole hold-to-talk flow, so each step depends on the state
// left by the one before. This covers the chaining that the single-step tests cannot.
TEST(DictationStateMachine, FullCycleWithCleanup)
{
    // No state is passed, so the first expectation also shows that a default machine starts out
    // accepting a hotkey press, as idle does.
    SM machine;
    EXPECT_EQ(machine.handle(Event::hotkeyDown(at(0), false)).effect.kind, EK::startRecording);
    EXPECT_EQ(machine.handle(Event::hotkeyUp(at(2))).effect.kind, EK::stopRecordingAndTranscribe);
    // The effect must carry the trimmed text, "um hi", since that is what cleanup receives.
    EXPECT_EQ(machine.handle(Event::transcriptionSucceeded(QStringLiteral(" um hi "), true)).effect,
              Effect::runPostProcessing(QStringLiteral("um hi")));
    // The text to insert comes from the cleanup result, not from the earlier transcript.
    EXPECT_EQ(machine.handle(Event::postProcessingFinished(QStringLiteral("Hi."))).effect,
              Effect::insertText(QStringLiteral("Hi.")));
    EXPECT_EQ(machine.handle(Event::insertionCompleted()).effect.kind, EK::finishFlow);
    EXPECT_EQ(machine.state(), State::idle());
}
