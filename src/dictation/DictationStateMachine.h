/*
 * Models a dictation as plain values: a phase, the events that move it on and the effects it asks
 * for, each a kind plus the fields that kind uses. The caller builds an Event with a factory,
 * hands it to handle() and acts on the returned Effect, whose outcome comes back as a further
 * event. The usual path is idle, recording, transcribing, inserting and idle again, with
 * postProcessing before inserting when byokEnabled is set.
 */
#pragma once

#include "base/Clock.h"

#include <QString>

namespace scrivo {

// Pure decision logic of one dictation: for every event it decides the next
// phase and the single effect the caller must carry out. No I/O, no clock.
class DictationStateMachine {
public:
    // Applies to held and latched recordings alike; one of exactly this length is kept.
    static constexpr std::chrono::milliseconds minimumRecordingDuration{300};

    // The factories fill the fields by position, so a field added or moved here means changing
    // them too.
    struct State {
        enum class Kind { idle, recording, transcribing, postProcessing, inserting };
        Kind kind = Kind::idle;
        SteadyTime startedAt{};   // recording
        bool isToggleMode = false; // recording
        QString text;            // postProcessing: rawText, inserting: finalText

        static State idle() { return {}; }
        static State recording(SteadyTime startedAt, bool isToggleMode) { return {Kind::recording, startedAt, isToggleMode, {}}; }
        static State transcribing() { return {Kind::transcribing, {}, false, {}}; }
        static State postProcessing(const QString &rawText) { return {Kind::postProcessing, {}, false, rawText}; }
        static State inserting(const QString &finalText) { return {Kind::inserting, {}, false, finalText}; }

        bool isRecording() const { return kind == Kind::recording; }
        // Stays true from the start of a recording or retry until the flow is back at idle.
        bool isBusy() const { return kind != Kind::idle; }
        bool operator==(const State &other) const;
    };

    struct Event {
        enum class Kind {
            hotkeyDown, hotkeyUp, toggleOff, transcriptionSucceeded, postProcessingFinished,
            cancelPressed, transcriptionFailed, insertionCompleted, retryRequested
        };
        // Has no default, unlike the kinds of State and Effect, so set it through a factory.
        Kind kind;
        // Set by the three key events and left at its zero value by the rest. The start and end
        // times are subtracted, so both must come from the same clock.
        SteadyTime now{};
        bool toggleMode = false;  // hotkeyDown
        QString text;             // transcriptionSucceeded, postProcessingFinished
        bool byokEnabled = false; // transcriptionSucceeded

        static Event hotkeyDown(SteadyTime now, bool toggleMode) { return {Kind::hotkeyDown, now, toggleMode, {}, false}; }
        static Event hotkeyUp(SteadyTime now) { return {Kind::hotkeyUp, now, false, {}, false}; }
        static Event toggleOff(SteadyTime now) { return {Kind::toggleOff, now, false, {}, false}; }
        static Event transcriptionSucceeded(const QString &text, bool byokEnabled) { return {Kind::transcriptionSucceeded, {}, false, text, byokEnabled}; }
        static Event postProcessingFinished(const QString &text) { return {Kind::postProcessingFinished, {}, false, text, false}; }
        static Event cancelPressed() { return {Kind::cancelPressed, {}, false, {}, false}; }
        static Event transcriptionFailed() { return {Kind::transcriptionFailed, {}, false, {}, false}; }
        static Event insertionCompleted() { return {Kind::insertionCompleted, {}, false, {}, false}; }
        // Transcribe a kept recording again (one whose transcription failed).
        static Event retryRequested() { return {Kind::retryRequested, {}, false, {}, false}; }
    };

    struct Effect {
        enum class Kind {
            none, startRecording, discardShortRecording, cancelRecording,
            stopRecordingAndTranscribe, runPostProcessing, insertText, finishFlow, transcribeKeptRecording
        };
        Kind kind = Kind::none;
        QString text; // runPostProcessing: rawText, insertText: the text

        static Effect none() { return {}; }
        // Leaves text empty; the two kinds that carry text have their own factories below.
        static Effect of(Kind kind) { return {kind, {}}; }
        static Effect runPostProcessing(const QString &rawText) { return {Kind::runPostProcessing, rawText}; }
        static Effect insertText(const QString &text) { return {Kind::insertText, text}; }
        bool operator==(const Effect &other) const;
    };

    struct TransitionResult {
        State state;
        Effect effect;
        // Uses the operators of State and Effect, so fields their kinds leave unused do not count
        // here either.
        bool operator==(const TransitionResult &other) const = default;
    };

    explicit DictationStateMachine(State initialState = State::idle()) : m_state(std::move(initialState)) {}

    // Refers to the live state, which handle() overwrites: copy it to compare before and after.
    const State &state() const { return m_state; }
    // The phase has already moved on when this returns, so an effect left undone can leave the
    // machine waiting for an event that never comes.
    TransitionResult handle(const Event &event);

private:
    // Only computes the transition; storing it is left to handle().
    TransitionResult decide(const Event &event) const;
    State m_state;
};

QString describe(const DictationStateMachine::State &state);
QString describe(const DictationStateMachine::Effect &effect);

} // namespace scrivo
