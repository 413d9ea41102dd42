#pragma once

#include "history/TranscriptEntry.h"

#include <QAbstractListModel>

#include <functional>

namespace scrivo {

// The history rows loaded so far, newest first. The view asks for more as it
// scrolls (fetchMore); the tab answers with the next page from the store.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { EntryRole = Qt::UserRole + 1 };

    using Fetcher = std::function<void()>;
    explicit HistoryListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void setFetcher(Fetcher fetcher) { m_fetch = std::move(fetcher); }
    void setHasMore(bool hasMore) { m_hasMore = hasMore; }
    void clear();
    void append(const QList<TranscriptEntry> &page);
    void remove(const TranscriptEntry &entry);
    const QList<TranscriptEntry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_hasMore; }
    void fetchMore(const QModelIndex &parent) override;

private:
    QList<TranscriptEntry> m_entries;
    Fetcher m_fetch;
    bool m_hasMore = false;
};

} // namespace scrivo

Q_DECLARE_METATYPE(scrivo::TranscriptEntry)
