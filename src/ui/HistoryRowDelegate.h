#pragma once

#include "history/TranscriptEntry.h"

#include <QHash>
#include <QStyledItemDelegate>

class QListView;

namespace scrivo {

// Paints one saved dictation (age, length, preset badge, Copy and Delete, then
// the text) without a widget per row, so a long history stays light.
class HistoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Button { copy, remove };

    explicit HistoryRowDelegate(QListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The row's age and length ("2 min ago · 4.4 s"), as shown above its text.
    static QString detailsText(const TranscriptEntry &entry);

    // Where a row's button is, for a row drawn in `rowRect`.
    QRect buttonRect(const QRect &rowRect, Button button) const;

signals:
    void copyRequested(const TranscriptEntry &entry);
    void deleteRequested(const TranscriptEntry &entry);

private:
    QFont captionFont() const;
    int textHeight(const TranscriptEntry &entry, int width) const;

    QListView *m_view;
    mutable QHash<QUuid, std::pair<int, int>> m_heights; // id → (width, text height)
};

} // namespace scrivo
