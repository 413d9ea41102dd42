#include "appstate/HistoryModel.h"

#include "base/Error.h"
#include "base/Logging.h"

#include <QPointer>

namespace scrivo {

// Touched only on the worker.
struct HistoryModel::Shared {
    std::unique_ptr<HistoryStore> store;
    std::optional<QString> openError;

    HistoryStore &require() const
    {
        if (!store)
            throw ScrivoError(QStringLiteral("Scrivo.History"), 1, openError.value_or(QStringLiteral("there is no history store")));
        return *store;
    }
};

namespace {

// Runs a store call on the worker and hands back either its value or its failure.
template<typename R>
struct Attempt {
    std::optional<R> value;
    QString error;
};

} // namespace

HistoryModel::HistoryModel(Opener opener, QObject *parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    if (!opener)
        return; // runs without a history, by choice
    m_executor.post([shared = m_shared, opener = std::move(opener)] {
        try {
            shared->store = opener();
        } catch (...) {
            shared->openError = describeError(std::current_exception());
            qCWarning(lcHistory).noquote() << "Could not open the history:" << *shared->openError;
        }
    });
}

HistoryModel::~HistoryModel() { m_executor.waitForIdle(); }

void HistoryModel::report(Failure kind, const QString &message)
{
    qCWarning(lcHistory).noquote() << message;
    if (m_problem != message) {
        m_problem = message;
        emit problemChanged();
    }
    if (m_reported.contains(kind))
        return;
    m_reported.insert(kind);
    emit problemReported(message);
}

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
    QPointer<HistoryModel> self(this);
    QCoro::Task<Attempt<QList<TranscriptEntry>>> fetch = m_executor.run([shared = m_shared] {
        Attempt<QList<TranscriptEntry>> attempt;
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
    });
    const Attempt<QList<TranscriptEntry>> attempt = co_await fetch;
    if (!self)
        co_return;
    if (attempt.value && !attempt.error.isEmpty())
        report(Failure::open, QStringLiteral("History is unavailable: %1 — dictations are not being saved.").arg(attempt.error));
    if (!attempt.value)
        report(Failure::read, QStringLiteral("History is unavailable: %1 — recent dictations cannot be shown.").arg(attempt.error));
    m_recentEntries = attempt.value.value_or(QList<TranscriptEntry>());
    emit recentEntriesChanged();
}

QCoro::Task<void> HistoryModel::save(DictationRecord record)
{
    QPointer<HistoryModel> self(this);
    QCoro::Task<QString> saving = m_executor.run([shared = m_shared, r = std::move(record)] {
        if (!shared->store && !shared->openError)
            return QString(); // no history by choice
        try {
            shared->require().save(r.rawText, r.cleanedText, r.durationSeconds, r.modelId, r.presetName,
                                   r.targetAppBundleId, r.incognito, r.createdAt);
        } catch (...) {
            return describeError(std::current_exception());
        }
        return QString();
    });
    const QString error = co_await saving;
    if (!self)
        co_return;
    if (error.isEmpty()) {
        recovered(Failure::save);
        qCDebug(lcHistory) << "dictation recorded";
    } else if (m_reported.contains(Failure::open)) {
        qCWarning(lcHistory) << "A dictation was not recorded: the history could not be opened";
    } else {
        report(Failure::save, QStringLiteral("History is unavailable: %1 — dictations are not being saved.").arg(error));
    }
    co_await reloadRecentEntries();
}

QCoro::Task<QList<TranscriptEntry>> HistoryModel::search(QString query)
{
    QCoro::Task<QList<TranscriptEntry>> searching =
        m_executor.run([shared = m_shared, query] { return shared->require().all(query); });
    co_return co_await searching;
}

QCoro::Task<void> HistoryModel::remove(TranscriptEntry entry)
{
    QPointer<HistoryModel> self(this);
    QCoro::Task<void> removing = m_executor.run([shared = m_shared, entry] { shared->require().remove(entry); });
    co_await removing;
    if (self)
        co_await reloadRecentEntries();
}

QCoro::Task<void> HistoryModel::clearAll()
{
    QPointer<HistoryModel> self(this);
    QCoro::Task<void> clearing = m_executor.run([shared = m_shared] { shared->require().clearAll(); });
    co_await clearing;
    if (self)
        co_await reloadRecentEntries();
}

} // namespace scrivo
