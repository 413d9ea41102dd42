#pragma once

#include "diagnostics/DiagnosticResult.h"

namespace scrivo {

class KeychainStoring;

// The secret store that keeps cleanup API keys. Blocks (bounded by the
// store); any thread but the GUI's.
DiagnosticResult checkSecretStore(KeychainStoring &store);
// Whether a system tray shows Scrivo's icon, as the platform's tray says.
// GUI thread.
DiagnosticResult checkTray(bool trayAvailable, bool iconShown);

} // namespace scrivo
