#pragma once

#include "diagnostics/DiagnosticResult.h"
#include "insertion/SessionClipboard.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace scrivo {

class TextInjector;

struct PasteCheckSetup {
    std::shared_ptr<TextInjector> injector; // the one dictations use
    // Read as it stands before and after, off the GUI thread (bounded); its
    // description says how it is read and put back (empty: it cannot).
    std::shared_ptr<SessionClipboard> clipboard = std::make_shared<NoSessionClipboard>();
    QString path;           // how this session pastes, in the user's words
    bool pathMissing = false; // no way to paste here: report, do not try
    QString notVerifiedWhy; // set where a test paste cannot or must not run here
    std::chrono::milliseconds focusWait{2000};
    std::chrono::milliseconds arrivalWait{2000};
};

// Pastes a marker into a small window of its own through the real paste path
// and looks whether it arrived ("paste"), and whether the clipboard is as it
// was afterwards ("clipboard"). GUI thread.
QCoro::Task<QList<DiagnosticResult>> checkPaste(PasteCheckSetup setup);

} // namespace scrivo
