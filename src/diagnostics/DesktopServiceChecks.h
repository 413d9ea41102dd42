#pragma once

#include "diagnostics/DiagnosticResult.h"

#include <QCoro/QCoroTask>

namespace scrivo {

class KeychainStoring;
class FeedbackSounds;
class MediaPlayers;

// The secret store that keeps cleanup API keys. Blocks (bounded by the
// store); any thread but the GUI's.
DiagnosticResult checkSecretStore(KeychainStoring &store);
// Whether a system tray shows Scrivo's icon, as the platform's tray says.
// GUI thread.
DiagnosticResult checkTray(bool trayAvailable, bool iconShown);
// The media players that pause while the user dictates (`enabled`: the
// setting). GUI thread; the players are asked asynchronously.
QCoro::Task<DiagnosticResult> checkMediaPlayers(MediaPlayers &players, bool enabled);
// Whether the start and stop sounds can be heard (`enabled`: the setting). Blocks.
DiagnosticResult checkSounds(FeedbackSounds &sounds, bool enabled);

} // namespace scrivo
