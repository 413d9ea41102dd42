#pragma once

#include "dictation/DictationStateMachine.h"

#include <QIcon>

namespace scrivo::TrayIcons {

// The application's icon.
QIcon application();
// The tray glyph for a phase: a waveform when idle, a microphone while
// recording (`pulseOn` alternates to pulse it), an ellipsis with "…" while
// transcribing, an ellipsis during cleanup and pasting. Shipped SVGs, so they
// stay sharp at any scale.
// A shipped symbol by name ("mic-granted", "mic-missing").
QIcon symbol(const QString &name);
QIcon forState(const DictationStateMachine::State &state, bool pulseOn = true);

} // namespace scrivo::TrayIcons
