#pragma once

#include "dictation/DictationStateMachine.h"
#include "hotkeys/PushToTalkModifier.h"

#include <QString>

#include <array>

namespace scrivo::HudContent {

inline constexpr int panelWidth = 344;
inline constexpr int panelHeight = 54;
inline constexpr int bottomMargin = 48;
inline constexpr std::array<double, 5> barMultipliers = {0.45, 0.85, 1.0, 0.75, 0.5};

QString title(const DictationStateMachine::State &state);
// Empty unless recording.
QString hint(const DictationStateMachine::State &state, PushToTalkModifier key);
// Heights in points of the five meter bars.
std::array<double, 5> barHeights(double level, bool isRecording);

} // namespace scrivo::HudContent
