#include "ui/HudContent.h"

#include <QCoreApplication>

#include <algorithm>

namespace scrivo::HudContent {

using Kind = DictationStateMachine::State::Kind;

QString title(const DictationStateMachine::State &state)
{
    switch (state.kind) {
    case Kind::recording:
        return state.isToggleMode ? QCoreApplication::translate("HudContent", "Listening (Hands-Free)…") : QCoreApplication::translate("HudContent", "Listening…");
    case Kind::transcribing: return QCoreApplication::translate("HudContent", "Transcribing…");
    case Kind::postProcessing: return QCoreApplication::translate("HudContent", "Cleaning up…");
    case Kind::inserting: return QCoreApplication::translate("HudContent", "Pasting…");
    case Kind::idle: return QCoreApplication::translate("HudContent", "Ready");
    }
    return {};
}

QString hint(const DictationStateMachine::State &state, PushToTalkModifier key)
{
    if (!state.isRecording())
        return {};
    return state.isToggleMode
               ? QCoreApplication::translate("HudContent", "Tap %1 to transcribe · Esc to cancel").arg(key.shortName())
               : QCoreApplication::translate("HudContent", "Release %1 to transcribe · Esc to cancel").arg(key.shortName());
}

std::array<double, 5> barHeights(double level, bool isRecording)
{
    std::array<double, 5> heights{};
    for (std::size_t i = 0; i < heights.size(); ++i)
        heights[i] = isRecording ? std::max(level * 24.0 * barMultipliers[i], 6.0) : 6.0;
    return heights;
}

} // namespace scrivo::HudContent
