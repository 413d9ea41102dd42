#pragma once

#include "base/SerialExecutor.h"
#include "insertion/PasteboardSnapshot.h"
#include "insertion/SessionClipboard.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace scrivo {

// Quitting must not take the user's clipboard with it: after a dictation
// Scrivo owns the restored clipboard, and on X11 and Wayland a clipboard
// lives only as long as its owner. Where the desktop's clipboard manager
// runs, it takes the clipboard over (Qt's SAVE_TARGETS hand-over at exit);
// elsewhere a small keeper process (`scrivo --keep-clipboard x11|wayland`)
// serves it, as xclip does, until another program takes the clipboard.
class ClipboardHandover {
public:
    // Hands `snapshot` to the session's keeper unless the clipboard's
    // manager (asked on the worker) takes it; at most `limit`. Whether the
    // clipboard is in good hands.
    QCoro::Task<bool> handOver(PasteboardSnapshot snapshot, std::shared_ptr<SessionClipboard> clipboard,
                               std::chrono::milliseconds limit, bool ifUnchanged = false);
    // The same for the session's clipboard as it stands, when Scrivo owns it
    // (after a paste put it back); read at once, no other program is asked.
    // Main thread.
    QCoro::Task<bool> handOverIfOwned(std::shared_ptr<SessionClipboard> clipboard, std::chrono::milliseconds limit);

    // After a paste put `snapshot` back: the same hand-over, so that a crash
    // of Scrivo does not take the user's clipboard along. The keeper takes
    // the clipboard only while it still holds `snapshot`. Main thread.
    QCoro::Task<bool> keepRestored(PasteboardSnapshot snapshot, std::shared_ptr<SessionClipboard> clipboard,
                                   std::chrono::milliseconds limit);

private:
    SerialExecutor m_executor;
};

// The injector's hand-over of a clipboard it put back (a keeper start is
// bounded by 3 s).
QCoro::Task<void> keepRestoredClipboard(std::shared_ptr<ClipboardHandover> handover,
                                        std::shared_ptr<SessionClipboard> clipboard, PasteboardSnapshot snapshot);

// The keeper process's main: reads a snapshot from standard input, serves it
// as the clipboard, writes "ready" to standard output, and ends once another
// program owns the clipboard or the display or compositor goes away. With
// --if-unchanged it first checks that the clipboard holds the snapshot.
int runClipboardKeeper(int argc, char **argv);

} // namespace scrivo
