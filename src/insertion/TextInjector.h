#pragma once

#include "base/Cancellation.h"
#include "base/Error.h"
#include "base/Notifier.h"
#include "base/SerialExecutor.h"
#include "base/TaskScope.h"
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
    // A target that has not read its text when insertAtCursor returns keeps
    // the dictation on the clipboard while the injector waits on. This ends
    // that wait now, putting the earlier clipboard back (quitting).
    virtual QCoro::Task<void> settlePendingPaste() { co_return; }
    // Called on the main thread when a target never read its text: the
    // dictation was left on the clipboard.
    virtual void setNotTakenHandler(std::function<void()> handler) { (void)handler; }
    // Hands a clipboard just put back to something that outlives Scrivo.
    virtual void setRestoredKeeper(std::function<QCoro::Task<void>(PasteboardSnapshot)> keeper) { (void)keeper; }
};

// Where the session has nothing to paste into: every paste fails, saying so
// (the dictation stays in the history).
class NoTextInjector : public TextInjector {
public:
    QCoro::Task<void> insertAtCursor(QString text, CancellationToken cancel = {}, PasteOptions options = {}) override;
};

// Pastes through the clipboard: snapshot, write the text, send the paste
// keystroke, wait until the target has read the text, then put the snapshot
// back unless someone else wrote to the clipboard meanwhile. A target that
// is slow to read keeps the dictation on the clipboard (a wrong paste is
// worse than a late restore): the wait goes on after insertAtCursor returns,
// while the target is open and nothing else is copied, up to
// `targetReadLimit`; a target that never reads leaves the text there and the
// not-taken handler is told. A clipboard it could not copy whole is never replaced
// (clipboardNotRestorable). Between the write and the restore a journal keeps
// the earlier clipboard for a restart after a kill. Probes, keystroke and
// journal run on its own worker thread; clipboard access on the main thread.
class PasteTextInjector : public TextInjector {
public:
    struct Options {
        std::function<Pasteboard &()> pasteboard;
        std::chrono::milliseconds restoreDelay{200};
        // After the delay, insertAtCursor waits up to this long for the target
        // to read (the key after the paste needs it); the restore waits on.
        std::chrono::milliseconds maxReadWait{2000};
        // How long the dictation stays on the clipboard for a target that has
        // not read it.
        std::chrono::milliseconds targetReadLimit = std::chrono::minutes(3);
        // Asked on the injector's worker when the paste key goes: a check,
        // run on the worker too, whether that target is still open. None:
        // it counts as open.
        std::function<std::function<bool()>()> watchTarget;
        std::chrono::milliseconds targetCheckInterval{1000};
        // Hands the clipboard just put back to something that outlives
        // Scrivo (the clipboard manager, or a keeper process). Main thread.
        std::function<QCoro::Task<void>(PasteboardSnapshot)> keepRestored;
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
    QCoro::Task<void> settlePendingPaste() override;
    void setNotTakenHandler(std::function<void()> handler) override { m_notTaken = std::move(handler); }
    void setRestoredKeeper(std::function<QCoro::Task<void>(PasteboardSnapshot)> keeper) override
    {
        m_options.keepRestored = std::move(keeper);
    }

private:
    struct Paste;
    // How a paste ended.
    enum class Outcome { waiting, read, copiedOver, finishNow, targetGone, timedOut };
    Outcome outcomeOf(Paste &paste);
    void restorePrimaryOf(const Paste &paste);
    QCoro::Task<void> waitForTarget(std::shared_ptr<Paste> paste);
    QCoro::Task<void> finish(std::shared_ptr<Paste> paste, Outcome outcome);
    QCoro::Task<void> handOnRestored();
    QCoro::Task<void> removeJournalOf(std::uint64_t journal);
    QCoro::Task<PasteboardSnapshot> snapshotOf(std::function<Pasteboard &()> board,
                                               std::function<std::optional<PasteboardSnapshot>()> readOffThread);
    QCoro::Task<void> writeJournal(PasteJournalEntry entry);
    QCoro::Task<void> removeJournal();

    Options m_options;
    std::function<void()> m_notTaken;
    std::shared_ptr<Paste> m_pending; // the paste whose target has not read yet
    struct HandOn {
        PasteboardSnapshot snapshot;
        std::uint64_t journal = 0;
    };
    bool m_handingOn = false;         // a restored clipboard is on its way to a keeper
    std::optional<HandOn> m_nextHandOn;
    std::uint64_t m_journal = 0;      // the paste that wrote the journal last
    Notifier m_handedOn;
    SerialExecutor m_executor;
    TaskScope m_tasks;
};

} // namespace scrivo
