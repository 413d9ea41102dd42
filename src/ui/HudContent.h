#pragma once

#include "dictation/DictationStateMachine.h"
#include "hotkeys/PushToTalkModifier.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <array>

namespace scrivo::HudContent {

inline constexpr int panelWidth = 344;
inline constexpr int panelHeight = 54;
inline constexpr int bottomMargin = 48;
// The words heard so far, below the capsule's row: at most two lines, so the
// panel never grows further.
inline constexpr int previewLines = 2;
inline constexpr int previewLineHeight = 16;
inline constexpr int previewHeight = previewLines * previewLineHeight + 12;
inline constexpr std::array<double, 5> barMultipliers = {0.45, 0.85, 1.0, 0.75, 0.5};

QString title(const DictationStateMachine::State &state);
// While recording from `microphone` (not the system default), the title names it.
QString title(const DictationStateMachine::State &state, const QString &microphone);
// Empty unless recording.
QString hint(const DictationStateMachine::State &state, const QString &keyName);
// Heights in points of the five meter bars.
std::array<double, 5> barHeights(double level, bool isRecording);
// The last lines of `text` wrapped at word boundaries to `width`; "…" starts
// the first when earlier words do not fit.
QStringList lastLines(const QString &text, const QFontMetricsF &metrics, double width, int lines = previewLines);

} // namespace scrivo::HudContent
