/*
 * Keeps store access on one serial worker and turns its outcomes into state for the main thread. A
 * call posts a job that holds the shared state itself, awaits a value or an error text, then
 * reports the problem or clears it and refreshes the recent entries. Finished dictations also pass
 * through pending files, written on a second worker and removed once the store has the row. The
 * opening job is posted by the constructor, so later jobs on that worker already see whether the
 * store opened.
 */
#include "appstate/HistoryModel.h"

#include "base/Error.h"
#include "base/Logging.h"


#include <atomic>

namespace scrivo {

// Touched only on the worker.
struct HistoryModel::Shared {
    // Null has two meanings: with openError set the open failed, without it there is no history by
    // choice.
    std::unique_ptr<HistoryStore> store;
    std::optional<QString> openError;
    // Raised by searchPage() before it queues a job and compared when that job starts, hence
    // atomic.
    std::atomic<quint64> searchGeneration = 0; // also read on the GUI thread

    HistoryStore &require() const
    {
        if (!store)
            throw ScrivoError(ErrorKind::history, openError.value_or(QCoreApplication::translate("HistoryModel", "there is no history store")));
        return *store;
    }
};

namespace {

// Runs a store call on the worker and hands back either its value or its failure.
template<typename R>
struct Attempt {
    // Absent means the call failed. reloadRecentEntries() also uses a value together with an
    // error, for a store that never opened.
    std::optional<R> value;
    QString error;
};

} // namespace

HistoryModel::HistoryModel(Opener opener, QString pendingFolder, QObject *parent)
    : QObject(parent), m_shared(std::make_shared<Shared>()),
      m_pending(std::make_shared<const PendingDictations>(std::move(pendingFolder)))
{
    if (!opener)
        return; // runs without a history, by choice
    m_executor.post([shared = m_shared, opener = std::move(opener)] {
        try {
            shared->store = opener();
        } catch (...) {
            // Kept as text for the jobs that follow: require() throws it again for each call that
            // needs the store.
            shared->openError = describeError(std::current_exception());
            qCWarning(lcHistory).noquote() << "Could not open the history:" << *shared->openError;
        }
    });
}

// Lets queued store jobs finish first, so a save already posted still reaches the store.
HistoryModel::~HistoryModel() { m_executor.waitForIdle(); }

// The problem text follows the latest failure, while problemReported goes out once per kind. If a
// save fails before any reload has reported the open, both build the same text: the save announces
// it, and the later open is only added to the reported kinds.
void HistoryModel::report(Failure kind, const QString &message)
{
    qCWarning(lcHistory).noquote() << message;
    // A failed open and a failed save can say the same thing, in either order.
    const bool toldAlready = !m_reported.isEmpty() && m_problem == message;
    if (m_problem != message) {
        m_problem = message;
        emit problemChanged();
    }
    if (m_reported.contains(kind))
        return;
    m_reported.insert(kind);
    if (!toldAlready)
        emit problemReported(message);
}

// The text goes only when no reported kind is left. With save and change both reported, a
// successful save removes its own kind and the text stays until a change succeeds too.
void HistoryModel::recovered(Failure kind)
{
    m_reported.remove(kind);
    if (!m_problem.isEmpty() && m_reported.isEmpty()) {
        m_problem.clear();
        emit problemChanged();
    }
}

QCoro::Task<void> HistoryModel::reloadRecentEntries()
{
    QCoro::Task<Attempt<QList<TranscriptEntry>>> fetch = m_tasks(m_executor.run([shared = m_shared] {
        Attempt<QList<TranscriptEntry>> attempt;
        // A missing store is not a failed read: the empty list is a valid value, and the error
        // tells a failed open from no history by choice, which stays silent.
        if (!shared->store) {
            attempt.value.emplace();
            attempt.error = shared->openError.value_or(QString());
            return attempt;
        }
        try {
            attempt.value = shared->store->recent(3);
        } catch (...) {
            attempt.error = describeError(std::current_exception());
        }
        return attempt;
    }));
    const Attempt<QList<TranscriptEntry>> attempt = co_await fetch;
    if (attempt.value && !attempt.error.isEmpty())
        report(Failure::open, tr("History is unavailable: %1 — dictations are not being saved.").arg(attempt.error));
    if (!attempt.value)
        report(Failure::read, tr("History is unavailable: %1 — recent dictations cannot be shown.").arg(attempt.error));
    // A failed read empties the list instead of leaving old entries on view.
    m_recentEntries = attempt.value.value_or(QList<TranscriptEntry>());
    emit recentEntriesChanged();
}

QCoro::Task<void> HistoryModel::save(DictationRecord record)
{
    QCoro::Task<QString> saving = m_tasks(m_executor.run([shared = m_shared, pending = m_pending, r = std::move(record)] {
        // No store and no error means no history by choice, so nothing will ever save this record
        // and its pending copy goes as well. This counts as success.
        if (!shared->store && !shared->openError) {
            pending->forget(r);
            return QString(); // no history by choice
        }
        try {
            shared->require().save(r, r.incognito);
        } catch (...) {
            return describeError(std::current_exception()); // the pending copy stays for the next start
        }
        // Only after the store has returned. A kill between the two steps leaves a file whose row
        // exists, which recoverPending() recognises by creation time.
        pending->forget(r);
        return QString();
    }));
    const QString error = co_await saving;
    if (error.isEmpty()) {
        recovered(Failure::save);
        // The failed open has already been reported and explains this loss, so it is only logged
        // and no save failure is added.
        qCDebug(lcHistory) << "dictation recorded";
    } else if (m_reported.contains(Failure::open)) {
        qCWarning(lcHistory) << "A dictation was not recorded: the history could not be opened";
    } else {
        report(Failure::save, tr("History is unavailable: %1 — dictations are not being saved.").arg(error));
    }
    co_await reloadRecentEntries();
}

QCoro::Task<void> HistoryModel::keepPending(DictationRecord record)
{
    QCoro::Task<void> keeping = m_pendingExecutor.run([pending = m_pending, r = std::move(record)] { pending->keep(r); });
    co_await keeping;
}

QCoro::Task<void> HistoryModel::forgetPending(DictationRecord record)
{
    QCoro::Task<void> forgetting = m_pendingExecutor.run([pending = m_pending, r = std::move(record)] { pending->forget(r); });
    co_await forgetting;
}

QCoro::Task<int> HistoryModel::recoverPending()
{
    QCoro::Task<int> recovering = m_tasks(m_executor.run([shared = m_shared, pending = m_pending] {
        int added = 0;
        if (!shared->store)
            return added; // kept for a start whose history opens
        const QList<DictationRecord> left = pending->leftBehind();
        qCDebug(lcHistory) << left.size() << "dictations were left unsaved by a stopped Scrivo";
        for (const DictationRecord &r : left) {
            // Caught per record, so one that fails keeps its file and the rest are still tried.
            try {
                // The row may have been stored just before the kill; then only the file is removed
                // and the count stays the same.
                if (!shared->store->containsEntryCreatedAt(r.createdAt)) {
                    // Not incognito: keep() never writes such a record to a file.
                    shared->store->save(r, false);
                    ++added;
                }
                pending->forget(r);
            } catch (...) {
                qCWarning(lcHistory).noquote() << "A dictation left by a stopped Scrivo could not be saved:"
                                               << describeError(std::current_exception());
            }
        }
        return added;
    }));
    const int added = co_await recovering;
    if (added > 0)
        co_await reloadRecentEntries();
    co_return added;
}

QCoro::Task<QList<TranscriptEntry>> HistoryModel::search(QString query)
{
    // No Attempt here: unlike searchPage(), a failure is neither caught nor reported by the model.
    QCoro::Task<QList<TranscriptEntry>> searching =
        m_executor.run([shared = m_shared, query] { return shared->require().all(query); });
    co_return co_await searching;
}

QCoro::Task<std::optional<QList<TranscriptEntry>>> HistoryModel::searchPage(QString query, int offset, int limit)
{
    // Offset 0 starts a new search. With the counter at 4 it becomes 5, so a job still queued with
    // 4 is skipped when its turn comes; a following page with a later offset reads 5 and stays
    // valid.
    const quint64 generation = offset == 0 ? ++m_shared->searchGeneration : m_shared->searchGeneration.load();
    using Page = std::optional<QList<TranscriptEntry>>;
    QCoro::Task<Attempt<Page>> searching = m_tasks(m_executor.run([shared = m_shared, query, offset, limit, generation] {
        Attempt<Page> attempt;
        if (generation != shared->searchGeneration) {
            // Sets the outer optional around an empty inner one: the attempt succeeded, but there
            // is no page. A failure leaves the outer one empty, and a search without matches gives
            // a page with an empty list.
            attempt.value.emplace(); // superseded: an absent page
            return attempt;
        }
        try {
            attempt.value.emplace(shared->require().page(query, offset, limit));
        } catch (...) {
            attempt.error = describeError(std::current_exception());
        }
        return attempt;
    }));
    const Attempt<Page> attempt = co_await searching;
    if (!attempt.value) {
        // An unopened history has said so already, in words about saving.
        if (!m_reported.contains(Failure::open))
            report(Failure::read, tr("History is unavailable: %1 — it cannot be searched.").arg(attempt.error));
        co_return QList<TranscriptEntry>();
    }
    co_return *attempt.value;
}

QCoro::Task<bool> HistoryModel::remove(TranscriptEntry entry)
{
    // The entry is captured by value, because the edit runs later on the worker.
    QCoro::Task<bool> changing = change([entry](HistoryStore &store) { store.remove(entry); });
    co_return co_await changing;
}

QCoro::Task<bool> HistoryModel::clearAll()
{
    QCoro::Task<bool> changing = change([](HistoryStore &store) { store.clearAll(); });
    co_return co_await changing;
}

QCoro::Task<bool> HistoryModel::change(std::function<void(HistoryStore &)> edit)
{
    QCoro::Task<QString> editing = m_tasks(m_executor.run([shared = m_shared, edit = std::move(edit)] {
        try {
            // require() throws when there is no store, so even a history left out by choice makes
            // an edit fail with a message.
            edit(shared->require());
        } catch (...) {
            return describeError(std::current_exception());
        }
        return QString();
    }));
    const QString error = co_await editing;
    QCoro::Task<bool> finishing = finishChange(error);
    co_return co_await finishing;
}

QCoro::Task<bool> HistoryModel::finishChange(QString error)
{
    if (error.isEmpty())
        recovered(Failure::change);
    else
        report(Failure::change, tr("History is unavailable: %1 — entries cannot be deleted.").arg(error));
    QCoro::Task<void> reloading = reloadRecentEntries();
    co_await reloading;
    // The answer depends on the edit alone; a reload that fails afterwards reports itself and does
    // not change it.
    co_return error.isEmpty();
}

} // namespace scrivo
