#pragma once

#include "base/Cancellation.h"
#include "base/Error.h"
#include "base/SerialExecutor.h"
#include "insertion/PasteJournal.h"
#include "insertion/PasteKey.h"
#include "insertion/PasteboardSnapshot.h"
#include "insertion/SecureFieldProbe.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace scrivo {

class TextInjectionError : public ScrivoError {
public:
    enum class Case { emptyText, secureFieldActive, accessibilityDeniedCopiedToClipboard, clipboardNotRestorable, noPastePath };
    explicit TextInjectionError(Case c);
    Case errorCase() const { return m_case; }

private:
    Case m_case;
};

// Puts text at the cursor of the focused application.
class TextInjector {
public:
    virtual ~TextInjector() = default;
    // Cancellation (quitting) cuts the wait before the restore short; the
    // clipboard is still put back. The key after the paste is pressed only
    // when the target has read the text, and never when quitting.
    virtual QCoro::Task<void> insertAtCursor(QString text, CancellationToken cancel = {}, PasteOptions options = {}) = 0;
    // At start: puts back a clipboard that a killed Scrivo left holding its
    // dictation (or empty). Whether it did.
    virtual QCoro::Task<bool> recoverAfterKill() { co_return false; }
};

// Where the session has nothing to paste into: every paste fails, saying so
// (the dictation stays in the history).
class NoTextInjector : public TextInjector {
public:
    QCoro::Task<void> insertAtCursor(QString text, CancellationToken cancel = {}, PasteOptions options = {}) override;
};

// Pastes through the clipboard: snapshot, write the text, send the paste
// keystroke, wait, then put the snapshot back unless someone else wrote to the
// clipboard meanwhile. A clipboard it could not copy whole is never replaced
// (clipboardNotRestorable). Between the write and the restore a journal keeps
// the earlier clipboard for a restart after a kill. Probes, keystroke and
// journal run on its own worker thread; clipboard access on the main thread.
class PasteTextInjector : public TextInjector {
public:
    struct Options {
        std::function<Pasteboard &()> pasteboard;
        std::chrono::milliseconds restoreDelay{200};
        // After the delay, keep waiting up to this long for the target to read.
        std::chrono::milliseconds maxReadWait{2000};
        // Where a compositor hands the selections of Scrivo's X windows on to
        // Wayland windows: how long to wait for it to have taken the new
        // text before the paste key goes (zero: no wait). A key that arrives
        // first pastes what the selection held before.
        std::chrono::milliseconds maxAnnounceWait{0};
        std::function<bool()> isAccessibilityTrusted;
        // Asked before anything is written and again before a key after the
        // paste, on the injector's worker.
        std::shared_ptr<SecureFieldProbe> secureField = std::make_shared<NoSecureFieldProbe>();
        // The focused application's paste key, asked on the injector's worker
        // before anything is written; Control+V when absent.
        std::function<PasteTarget()> pasteTarget;
        // A few characters before the caret of the focused field, on the
        // injector's worker; none where the field cannot be read.
        std::function<std::optional<QString>()> textBeforeCaret;
        // Runs on the injector's worker; throws TextInjectionError when the keystroke was refused.
        std::function<void(PasteKey)> synthesizePaste;
        // Presses the key asked for after the paste, on the injector's worker;
        // false when it could not. Without it no key follows a paste.
        std::function<bool(KeyAfterPaste)> pressKey;
        // Between the target reading the text and the key after it: a target
        // that reads the clipboard asynchronously inserts it meanwhile.
        std::chrono::milliseconds keyAfterPasteDelay{80};
        // The primary selection, which Shift+Insert pastes in X terminals; it
        // gets the text too for that key and is put back afterwards like the
        // clipboard. Without it such targets get only the clipboard.
        std::function<Pasteboard &()> primarySelection;
        std::function<std::optional<PasteboardSnapshot>()> readPrimaryOffThread;
        // Reads another application's clipboard on the injector's worker,
        // bounded in time and size; none when it cannot. Without it the
        // clipboard is read on the main thread.
        std::function<std::optional<PasteboardSnapshot>()> readClipboardOffThread;
        // Where the journal lives; empty: no journal.
        QString journalPath;
    };

    explicit PasteTextInjector(Options options);
    QCoro::Task<void> insertAtCursor(QString text, CancellationToken cancel = {}, PasteOptions options = {}) override;
    QCoro::Task<bool> recoverAfterKill() override;

private:
    QCoro::Task<PasteboardSnapshot> snapshotOf(std::function<Pasteboard &()> board,
                                               std::function<std::optional<PasteboardSnapshot>()> readOffThread);
    QCoro::Task<void> writeJournal(PasteJournalEntry entry);
    QCoro::Task<void> removeJournal();

    Options m_options;
    SerialExecutor m_executor;
};

} // namespace scrivo
