#pragma once

#include "base/Cancellation.h"
#include "base/Notifier.h"
#include "base/TaskScope.h"
#include "base/Transcript.h"
#include "cleanup/PostProcessingSettings.h"
#include "cleanup/PostProcessor.h"
#include "insertion/TextInjector.h"
#include "vocabulary/Vocabulary.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace scrivo {

// What a status message is about: the English-only warning is cleared by a
// later choice of language or model, other messages by the next paste.
enum class StatusKind { problem, englishOnlyWarning };

// What a finished dictation leaves behind for the history.
struct DictationRecord : Transcript {
    bool incognito = false;
    // The journal of the hold (by its `createdAt`) that this finished
    // dictation takes over: in one step, so a kill never leaves both.
    std::optional<WallTime> replacesJournalOf;
};

// What delivering a dictation uses of the outside world.
struct DeliveryServices {
    std::shared_ptr<TextInjector> textInjector;
    // The cleanup chain for a raw transcript, with the words to spell as
    // written (empty for none) and the cleanup settings to use; never fails.
    std::function<QCoro::Task<PostProcessingOutcome>(QString, QString, PostProcessingSettings)> runPostProcessing;
    // Saves the dictation and reloads the recent entries; failures are the callee's to report. Optional.
    std::function<QCoro::Task<void>(DictationRecord)> record;
    // Keeps a finished transcript where a restart finds it until `record` has
    // saved it (a kill must not lose it); never called in incognito. Optional.
    std::function<QCoro::Task<void>(DictationRecord)> keepPending;
};

// Takes a transcript the rest of its way: the cleanup (raced against a quit),
// the user's replacements, the paste with its options (the key after it among
// them), the record for the history and the journal until then, and the last
// text kept in memory for pasting again. What comes when is the pipeline's
// to say; what each step tells the user goes to the status line.
// Main thread; tasks end without effect once it is gone.
class DictationDelivery : public QObject {
    Q_OBJECT
public:
    explicit DictationDelivery(DeliveryServices services, QObject *parent = nullptr);

    // The cleanup's outcome, or none when
    // Scrivo quits first: the cleanup may wait seconds for a server, a quit cannot.
    QCoro::Task<std::optional<PostProcessingOutcome>> cleanUp(QString raw, QString glossary, PostProcessingSettings settings);
    // Written before anything else happens to the transcript, so a kill from
    // here on cannot lose it. Never in incognito.
    QCoro::Task<void> keepPending(DictationRecord entry);
    // `text` with the user's replacements pasted at the cursor; the status line
    // then shows `note` (none: cleared) or why the paste failed. Returns the
    // entry to record: the history keeps what was pasted.
    QCoro::Task<DictationRecord> paste(DictationRecord entry, QString text, Vocabulary vocabulary, PasteOptions options,
                                       std::optional<QString> note);
    QCoro::Task<void> record(DictationRecord entry);
    // Quitting before the paste: the words go to the history, not to a window
    // that may be closing with the session. Returns what the user is told.
    QCoro::Task<QString> keepUnpasted(DictationRecord entry);

    // Pastes the most recent dictation's final text again at the cursor (kept
    // in memory only, also in incognito, gone when Scrivo quits), unless a
    // dictation is `busy`. Problems go to the status line.
    QCoro::Task<void> pasteAgain(bool busy, bool spaceAfterWhenUnknown);
    bool hasLastDictation() const { return m_lastFinalText.has_value(); }

    // Scrivo is quitting: a paste under way puts the clipboard back at once,
    // a cleanup being waited for is no longer waited for.
    void quit();

signals:
    // The status line: a message to show, or none to clear it.
    void statusMessage(std::optional<QString> message, StatusKind kind);

private:
    // The one paste: true when it went in, else the status line says why not.
    QCoro::Task<bool> pasteText(QString text, CancellationToken cancel, PasteOptions options, bool incognito,
                                std::optional<QString> note);

    // A cleanup in flight: its outcome once it has one, and the wake-up of its waiter.
    struct CleanupRace {
        std::optional<PostProcessingOutcome> outcome;
        Notifier done;
    };
    static QCoro::Task<void> runCleanupInto(std::shared_ptr<CleanupRace> race, QCoro::Task<PostProcessingOutcome> cleaning);

    DeliveryServices m_services;
    std::optional<QString> m_lastFinalText; // memory only
    // What the last successful paste left on the status line; pasting it again keeps it.
    std::optional<QString> m_lastNote;
    bool m_pastingAgain = false;
    bool m_quitting = false;
    std::shared_ptr<CleanupRace> m_cleanupRace; // the cleanup being waited for, woken by a quit
    CancellationSource m_quitCancel;
    TaskScope m_tasks; // last, so it goes first
};

} // namespace scrivo
