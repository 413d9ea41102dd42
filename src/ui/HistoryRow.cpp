/*
 * Builds a widget for one entry: a line of small captions and two flat buttons above the
 * selectable text. The constructor lays everything out once and keeps a pointer to the age label
 * alone, since the age is the one part that changes later, through refreshAge. Button clicks leave
 * as signals carrying the row's own entry; the row itself neither copies nor deletes.
 */
#include "ui/HistoryRow.h"

#include "ui/RelativeTime.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrivo {

namespace {

// Shrinks the label's own font, so 10 pt becomes 8.5 pt at the default scale. The format is fixed
// to plain text because preset names pass through here and could otherwise be taken for markup.
QLabel *caption(const QString &text, QWidget *parent, qreal scale = 0.85)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

QPushButton *borderless(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    button->setFont(font);
    button->setMaximumWidth(QFontMetrics(font).horizontalAdvance(text) + 16); // a link-sized target, not a wide slab
    return button;
}

} // namespace

HistoryRow::HistoryRow(TranscriptEntry entry, TimePoint now, QWidget *parent) : QWidget(parent), m_entry(std::move(entry))
{
    setObjectName(QStringLiteral("historyRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);

    auto *details = new QHBoxLayout;
    // Empty until refreshAge fills it at the end of the constructor.
    m_age = caption(QString(), this);
    m_age->setObjectName(QStringLiteral("age"));
    details->addWidget(m_age);
    details->addWidget(caption(QStringLiteral("· ") + durationText(m_entry.durationSeconds), this));
    if (m_entry.presetName) {
        QLabel *badge = caption(*m_entry.presetName, this, 0.75);
        badge->setObjectName(QStringLiteral("presetBadge"));
        // Replaces the placeholder colour that caption() sets, so the name stands out on the
        // badge's fill.
        badge->setForegroundRole(QPalette::WindowText);
        badge->setStyleSheet(QStringLiteral("QLabel { background: palette(midlight); border-radius: 7px; padding: 1px 6px; }"));
        details->addWidget(badge);
    }
    details->addStretch();
    QPushButton *copy = borderless(QStringLiteral("Copy"), this);
    QPushButton *remove = borderless(QStringLiteral("Delete"), this);
    remove->setObjectName(QStringLiteral("delete"));
    QPalette destructive = remove->palette();
    destructive.setColor(QPalette::ButtonText, QColor(0xc0, 0x1c, 0x28));
    remove->setPalette(destructive);
    details->addWidget(copy);
    details->addWidget(remove);
    column->addLayout(details);

    auto *text = new QLabel(m_entry.displayText(), this);
    text->setObjectName(QStringLiteral("transcript"));
    text->setTextFormat(Qt::PlainText); // a transcript is never markup
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(text);

    refreshAge(now);
    connect(copy, &QPushButton::clicked, this, [this] { emit copyRequested(m_entry); });
    connect(remove, &QPushButton::clicked, this, [this] { emit deleteRequested(m_entry); });
}

// The caller supplies the time, so rows refreshed with one value agree on what "now" is.
void HistoryRow::refreshAge(TimePoint now) { m_age->setText(relativeTime(m_entry.createdAt, now)); }

} // namespace scrivo
