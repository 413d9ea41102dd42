/*
 * Moves a dictation from phase to phase: handle() passes the event to decide(), stores the phase
 * that comes back and returns it with its effect. decide() reads nothing but the stored state and
 * the event, so the same pair gives the same answer. An event that does not fit the current phase
 * changes nothing and yields the none effect. Events are matched by phase alone, as they carry no
 * recording id.
 */
#include "dictation/DictationStateMachine.h"

#include "base/Text.h"

namespace scrivo {

using State = DictationStateMachine::State;
using Event = DictationStateMachine::Event;
using Effect = DictationStateMachine::Effect;
using Result = DictationStateMachine::TransitionResult;

bool State::operator==(const State &other) const
{
    if (kind != other.kind)
        return false;
    // Compares just the fields this kind uses: two idle states are equal whatever their text
    // holds.
    switch (kind) {
    case Kind::recording:
        return startedAt == other.startedAt && isToggleMode == other.isToggleMode;
    case Kind::postProcessing:
    case Kind::inserting:
        return text == other.text;
    case Kind::idle:
    case Kind::transcribing:
        return true;
    }
    return true;
}

bool Effect::operator==(const Effect &other) const
{
    if (kind != other.kind)
        return false;
    // A new kind that carries text must be added here, or effects with different texts would
    // compare equal.
    if (kind == Kind::runPostProcessing || kind == Kind::insertText)
        return text == other.text;
    return true;
}

Result DictationStateMachine::handle(const Event &event)
{
    Result result = decide(event);
    // Stored before the caller gets the effect, so an event sent while the effect is carried out
    // meets the new phase.
    m_state = result.state;
    return result;
}

Result DictationStateMachine::decide(const Event &event) const
{
    const Result unchanged{m_state, Effect::none()};

    switch (m_state.kind) {
    case State::Kind::idle:
        // The mode is fixed here for the whole recording; toggleMode on later events is not read.
        if (event.kind == Event::Kind::hotkeyDown)
            return {State::recording(event.now, event.toggleMode), Effect::of(Effect::Kind::startRecording)};
        // Goes straight to transcribing, so the minimum duration is not checked again.
        if (event.kind == Event::Kind::retryRequested)
            return {State::transcribing(), Effect::of(Effect::Kind::transcribeKeptRecording)};
        return unchanged;

    case State::Kind::recording: {
        // Cancelling works in this phase alone; the later ones ignore cancelPressed.
        if (event.kind == Event::Kind::cancelPressed)
            return {State::idle(), Effect::of(Effect::Kind::cancelRecording)};
        // Hold-to-talk ends only on release, a latched recording only on toggleOff.
        const Event::Kind ending = m_state.isToggleMode ? Event::Kind::toggleOff : Event::Kind::hotkeyUp;
        if (event.kind != ending)
            return unchanged;
        // Started at 1000 ms, an end at 1299 ms gives 299 and is discarded; an end at 1300 ms
        // gives 300 and is transcribed.
        if (event.now - m_state.startedAt < minimumRecordingDuration)
            return {State::idle(), Effect::of(Effect::Kind::discardShortRecording)};
        return {State::transcribing(), Effect::of(Effect::Kind::stopRecordingAndTranscribe)};
    }

    case State::Kind::transcribing:
        if (event.kind == Event::Kind::transcriptionFailed)
            return {State::idle(), Effect::of(Effect::Kind::finishFlow)};
        if (event.kind == Event::Kind::transcriptionSucceeded) {
            // Trimmed before the check, so a result of nothing but spaces or newlines ends the
            // flow with no insertion.
            const QString text = trimmedWhitespaceAndNewlines(event.text);
            if (text.isEmpty())
                return {State::idle(), Effect::of(Effect::Kind::finishFlow)};
            if (event.byokEnabled)
                return {State::postProcessing(text), Effect::runPostProcessing(text)};
            return {State::inserting(text), Effect::insertText(text)};
        }
        return unchanged;

    case State::Kind::postProcessing:
        // The one way out of this phase, so the caller has to send this event even when it has no
        // new text to offer.
        if (event.kind == Event::Kind::postProcessingFinished)
            return {State::inserting(event.text), Effect::insertText(event.text)};
        return unchanged;

    case State::Kind::inserting:
        if (event.kind == Event::Kind::insertionCompleted)
            return {State::idle(), Effect::of(Effect::Kind::finishFlow)};
        return unchanged;
    }
    // Reached only if kind holds a value outside the enum, since each case above returns.
    return unchanged;
}

QString describe(const State &state)
{
    switch (state.kind) {
    case State::Kind::idle: return QStringLiteral("idle");
    case State::Kind::recording:
        return QStringLiteral("recording(toggle=%1)").arg(state.isToggleMode ? "true" : "false");
    case State::Kind::transcribing: return QStringLiteral("transcribing");
    case State::Kind::postProcessing: return QStringLiteral("postProcessing(\"%1\")").arg(state.text);
    case State::Kind::inserting: return QStringLiteral("inserting(\"%1\")").arg(state.text);
    }
    return {};
}

QString describe(const Effect &effect)
{
    switch (effect.kind) {
    case Effect::Kind::none: return QStringLiteral("none");
    case Effect::Kind::startRecording: return QStringLiteral("startRecording");
    case Effect::Kind::discardShortRecording: return QStringLiteral("discardShortRecording");
    case Effect::Kind::cancelRecording: return QStringLiteral("cancelRecording");
    case Effect::Kind::stopRecordingAndTranscribe: return QStringLiteral("stopRecordingAndTranscribe");
    case Effect::Kind::runPostProcessing: return QStringLiteral("runPostProcessing(\"%1\")").arg(effect.text);
    case Effect::Kind::insertText: return QStringLiteral("insertText(\"%1\")").arg(effect.text);
    case Effect::Kind::finishFlow: return QStringLiteral("finishFlow");
    case Effect::Kind::transcribeKeptRecording: return QStringLiteral("transcribeKeptRecording");
    }
    return {};
}

} // namespace scrivo
