/*
 * Draws a history row and answers clicks on its two painted buttons. Measuring, painting and hit
 * testing share one geometry: a caption line at the top, then the wrapped text, with buttonRect
 * giving the same button places to paint and to editorEvent. Text heights are cached, since
 * measuring wrapped text is the costly part of sizing a row. Clicks leave as signals, and the
 * delegate does not change the model itself.
 */
#include "ui/HistoryRowDelegate.h"

#include "ui/HistoryListModel.h"
#include "ui/RelativeTime.h"
#include "ui/ThemeColours.h"

#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace scrivo {

namespace {

constexpr int padding = 4, spacing = 4, gap = 12;

QString buttonText(HistoryRowDelegate::Button button)
{
    return button == HistoryRowDelegate::Button::copy ? HistoryRowDelegate::tr("Copy") : HistoryRowDelegate::tr("Delete");
}

} // namespace

// The view is also the parent, so the delegate is deleted along with it and m_view needs no other
// guard.
HistoryRowDelegate::HistoryRowDelegate(QListView *view) : QStyledItemDelegate(view), m_view(view) {}

// The age is worked out anew at each call, so a plain repaint brings it up to date.
QString HistoryRowDelegate::detailsText(const TranscriptEntry &entry)
{
    return relativeTime(entry.createdAt, wallNow()) + QStringLiteral(" · ") + durationText(entry.durationSeconds);
}

QFont HistoryRowDelegate::captionFont() const
{
    QFont font = m_view->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

// Places the buttons from the right edge inwards. In a row whose right() is 399, with Delete 40
// wide and Copy 30, Delete starts at 359 and Copy at 359 - 12 - 30 = 317.
QRect HistoryRowDelegate::buttonRect(const QRect &rowRect, Button button) const
{
    const QFontMetrics metrics(captionFont());
    const int height = metrics.height();
    const int deleteWidth = metrics.horizontalAdvance(buttonText(Button::remove));
    const int copyWidth = metrics.horizontalAdvance(buttonText(Button::copy));
    const int top = rowRect.top() + padding;
    const QRect remove(rowRect.right() - deleteWidth, top, deleteWidth, height);
    if (button == Button::remove)
        return remove;
    return QRect(remove.left() - gap - copyWidth, top, copyWidth, height);
}

// One height is kept per entry id, for the width last measured, so a new width replaces the old
// value rather than adding to it. The lookup relies on an id standing for the same text each time.
int HistoryRowDelegate::textHeight(const TranscriptEntry &entry, int width) const
{
    const auto cached = m_heights.constFind(entry.id);
    if (cached != m_heights.cend() && cached->first == width)
        return cached->second;
    // The box is far taller than a text needs, so only the width decides where lines break.
    const int height = QFontMetrics(m_view->font())
                           .boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, entry.displayText())
                           .height();
    m_heights.insert(entry.id, {width, height});
    return height;
}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto entry = index.data(HistoryListModel::EntryRole).value<TranscriptEntry>();
    // The list's spacing lies on both sides of a row: a viewport of 600 with a spacing of 6 leaves
    // 588. The floor of 50 keeps the width usable when the viewport is tiny.
    const int width = std::max(50, m_view->viewport()->width() - 2 * m_view->spacing());
    // Must add up the same parts that paint lays out. A caption line of 14 and a text of 40 give 4
    // + 14 + 4 + 40 + 4 = 66.
    const int height = padding + QFontMetrics(captionFont()).height() + spacing + textHeight(entry, width) + padding;
    return {width, height};
}

void HistoryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto entry = index.data(HistoryListModel::EntryRole).value<TranscriptEntry>();
    painter->save();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.color(QPalette::Highlight).lighter(180));

    const QFont caption = captionFont();
    const QFontMetrics captionMetrics(caption);
    const QRect row = option.rect;
    int x = row.left();
    const int top = row.top() + padding;
    painter->setFont(caption);
    painter->setPen(ThemeColours::secondaryText(option.palette));
    const QString details = detailsText(entry);
    painter->drawText(QRect(x, top, row.width(), captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, details);
    x += captionMetrics.horizontalAdvance(details) + 6;

    if (entry.presetName) {
        QFont badgeFont = caption;
        badgeFont.setPointSizeF(caption.pointSizeF() * 0.9);
        const QFontMetrics badgeMetrics(badgeFont);
        const QRect badge(x, top, badgeMetrics.horizontalAdvance(*entry.presetName) + 12, captionMetrics.height());
        QPainterPath capsule;
        // A radius of half the height turns the short ends into half circles.
        capsule.addRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor fill = option.palette.color(QPalette::Midlight);
        painter->fillPath(capsule, fill);
        painter->setFont(badgeFont);
        painter->setPen(ThemeColours::readable(option.palette.color(QPalette::WindowText), fill));
        painter->drawText(badge, Qt::AlignCenter, *entry.presetName);
    }

    painter->setFont(caption);
    painter->setPen(option.palette.color(QPalette::ButtonText));
    painter->drawText(buttonRect(row, Button::copy), Qt::AlignCenter, buttonText(Button::copy));
    painter->setPen(ThemeColours::readable(ThemeColours::negative(option.palette), option.palette.color(QPalette::Base)));
    painter->drawText(buttonRect(row, Button::remove), Qt::AlignCenter, buttonText(Button::remove));

    // The height from textHeight fits only while this font matches the view's font it was measured
    // with.
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    const int textTop = top + captionMetrics.height() + spacing;
    painter->drawText(QRect(row.left(), textTop, row.width(), row.bottom() - textTop), Qt::TextWordWrap,
                      entry.displayText());
    painter->restore();
}

// Acts when the left button is released. Returning false leaves the event to the view's usual
// handling.
bool HistoryRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *click = static_cast<QMouseEvent *>(event);
    if (click->button() != Qt::LeftButton)
        return false;
    const auto entry = index.data(HistoryListModel::EntryRole).value<TranscriptEntry>();
    const QPoint at = click->position().toPoint();
    // Four more pixels on each side make the small target easier to hit. With a gap of 12 between
    // the buttons, the two grown areas still lie 4 apart and cannot both match.
    if (buttonRect(option.rect, Button::copy).adjusted(-4, -4, 4, 4).contains(at)) {
        emit copyRequested(entry);
        return true;
    }
    if (buttonRect(option.rect, Button::remove).adjusted(-4, -4, 4, 4).contains(at)) {
        emit deleteRequested(entry);
        return true;
    }
    return false;
}

} // namespace scrivo
