/*
 * Keeps the loaded rows in one list and announces each change to the attached views through the
 * begin and end calls. Pages go in at the end, and single rows are taken out by value. A request
 * for more goes out through the fetcher, whose owner later answers with append and setHasMore.
 */
#include "ui/HistoryListModel.h"

namespace scrivo {

void HistoryListModel::clear()
{
    beginResetModel();
    m_entries.clear();
    m_hasMore = false;
    endResetModel();
}

void HistoryListModel::append(const QList<TranscriptEntry> &page)
{
    if (page.isEmpty())
        return;
    // The last row is inclusive: with 50 rows loaded, a page of 50 is announced as 50 to 99.
    beginInsertRows({}, int(m_entries.size()), int(m_entries.size() + page.size() - 1));
    m_entries += page;
    endInsertRows();
}

void HistoryListModel::remove(const TranscriptEntry &entry)
{
    const qsizetype row = m_entries.indexOf(entry);
    if (row < 0)
        return;
    beginRemoveRows({}, int(row), int(row));
    m_entries.removeAt(row);
    endRemoveRows();
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const TranscriptEntry &entry = m_entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entry.displayText();
    case EntryRole:
        return QVariant::fromValue(entry);
    default:
        return {};
    }
}

void HistoryListModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_hasMore && m_fetch) {
        m_hasMore = false; // until the page arrives and says whether there is more
        m_fetch();
    }
}

} // namespace scrivo
