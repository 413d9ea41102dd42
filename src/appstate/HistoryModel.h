#pragma once

#include "base/SerialExecutor.h"
#include "base/TaskScope.h"
#include "dictation/DictationPipeline.h"
#include "appstate/PendingDictations.h"
#include "history/HistoryStore.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

namespace scrivo {

// The history as the views and the pipeline see it: every store call runs on
// the history's own worker, so SQLite never blocks the GUI thread and no view
// touches the store. Problems are reported once per kind until the history
// works again.
class HistoryModel : public QObject {
    Q_OBJECT
public:
    using Opener = std::function<std::unique_ptr<HistoryStore>()>; // may throw

    // Opens the store on the worker; an empty opener means no history.
    // `pendingFolder` keeps finished dictations until they are saved (empty: not kept).
    explicit HistoryModel(Opener opener, QString pendingFolder = {}, QObject *parent = nullptr);
    ~HistoryModel() override;

    const QList<TranscriptEntry> &recentEntries() const { return m_recentEntries; }
    // Why the history does not work right now; empty while it does. The
    // history view shows it for as long as it lasts.
    const QString &problem() const { return m_problem; }

    QCoro::Task<void> reloadRecentEntries();
    // Saves, then forgets the pending copy of the record.
    QCoro::Task<void> save(DictationRecord record);
    // Sets a finished dictation aside until save() has stored it (a file
    // write on a worker of its own, so a long search cannot delay it).
    QCoro::Task<void> keepPending(DictationRecord record);
    // The journal of `record` (by its creation time) is no longer needed: it was cancelled, or a later one keeps it.
    QCoro::Task<void> forgetPending(DictationRecord record);
    // Saves the dictations a killed Scrivo left pending (unless already
    // stored); resolves to how many rows that added.
    QCoro::Task<int> recoverPending();
    // Newest first; an empty query lists everything.
    QCoro::Task<QList<TranscriptEntry>> search(QString query);
    // One page of a search, for a view whose query changes as the user types:
    // starting a new search (offset 0) supersedes the older ones, and their
    // pages not yet begun are skipped (absent). An unusable history gives an
    // empty page and is reported.
    QCoro::Task<std::optional<QList<TranscriptEntry>>> searchPage(QString query, int offset, int limit);
    // Failures are reported, and the recent list is reloaded either way.
    // Both resolve to whether the change was made.
    QCoro::Task<bool> remove(TranscriptEntry entry);
    QCoro::Task<bool> clearAll();
    // Waits for every queued store call (tests and quit).
    void waitForIdle()
    {
        m_executor.waitForIdle();
        m_pendingExecutor.waitForIdle();
    }

signals:
    void recentEntriesChanged();
    // A message for the status line: the history failed in a new way.
    void problemReported(QString message);
    void problemChanged();

private:
    struct Shared;
    enum class Failure { open, save, read, change };
    void report(Failure kind, const QString &message);
    void recovered(Failure kind);
    // Runs one edit of the store on the worker, then reports and reloads.
    QCoro::Task<bool> change(std::function<void(HistoryStore &)> edit);
    QCoro::Task<bool> finishChange(QString error);

    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<const PendingDictations> m_pending;
    QList<TranscriptEntry> m_recentEntries;
    QSet<Failure> m_reported;
    QString m_problem;
    SerialExecutor m_executor;
    SerialExecutor m_pendingExecutor;
    TaskScope m_tasks; // last, so it goes first: the coroutines end with the model
};

} // namespace scrivo
