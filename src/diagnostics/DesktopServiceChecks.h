#pragma once

#include "diagnostics/DiagnosticResult.h"

namespace scrivo {

class KeychainStoring;

// The secret store that keeps cleanup API keys. Blocks (bounded by the
// store); any thread but the GUI's.
DiagnosticResult checkSecretStore(KeychainStoring &store);
// Whether a system tray shows Scrivo's icon. GUI thread (asks Qt).
DiagnosticResult checkTray();
// Whether Scrivo starts at login: the autostart entry and the program it runs.
DiagnosticResult checkAutostart(const QString &entryPath);

} // namespace scrivo
