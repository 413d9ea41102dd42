#pragma once

#include "diagnostics/DiagnosticResult.h"

namespace scrivo {

// Platform seam for "Start Scrivo when I log in". Every call may block (it
// touches files or the bus): callers use a worker, the checks of this
// computer their own thread.
class Autostart {
public:
    virtual ~Autostart() = default;
    virtual bool isEnabled() = 0;
    virtual void setEnabled(bool enabled) = 0;
    // What the checks of this computer say about it.
    virtual DiagnosticResult check() = 0;
};

// Nowhere to register it: the switch stays off, and the check says why.
class NoAutostart : public Autostart {
public:
    bool isEnabled() override { return false; }
    void setEnabled(bool enabled) override;
    DiagnosticResult check() override;
};

} // namespace scrivo
