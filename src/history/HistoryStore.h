#pragma once

#include "history/TranscriptEntry.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;

namespace scrivo {

// The local transcript history in one SQLite table. Synchronous: the owner
// calls it from one thread at a time (the application keeps it off the GUI
// thread). Failures throw ScrivoError (ErrorKind::history) with SQLite's own message.
class HistoryStore {
public:
    static constexpr int schemaVersion = 1;

    // Opens (creating if needed) the history at `path`, readable by its owner only.
    explicit HistoryStore(const QString &path);
    // A store held in memory only when `inMemory` is true; otherwise the default file.
    explicit HistoryStore(bool inMemory);
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    static QString defaultPath(); // $XDG_DATA_HOME/Scrivo/history.sqlite3

    void save(const QString &rawText, const std::optional<QString> &cleanedText, double durationSeconds,
              const QString &modelId, const std::optional<QString> &presetName,
              const std::optional<QString> &targetAppBundleId, bool incognito, WallTime createdAt = wallNow());
    QList<TranscriptEntry> recent(int limit) const;
    // Whether an entry of that moment (to the microsecond) is stored.
    bool containsEntryCreatedAt(WallTime createdAt) const;
    QList<TranscriptEntry> all(const QString &searchQuery = {}) const;
    // The matches of `all`, newest first, `limit` of them after skipping
    // `offset` (a negative limit means all).
    QList<TranscriptEntry> page(const QString &searchQuery, int offset, int limit) const;
    void remove(const TranscriptEntry &entry); // the Part's delete(_:)
    void clearAll();

private:
    void open(const QString &path);
    void prepareSchema();
    void transaction(const std::function<void()> &body);

    sqlite3 *m_db = nullptr;
};

} // namespace scrivo
