#pragma once

#include <QScrollArea>
#include <QScrollBar>

namespace scrivo {

// A scroll area that asks for its content's whole size, so a window sized to
// its content shows everything; only when the screen is too short for that
// (large fonts or scale) does the content scroll instead of being squeezed.
class FittingScrollArea : public QScrollArea {
public:
    explicit FittingScrollArea(QWidget *parent = nullptr) : QScrollArea(parent)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        // Texts wrap to the window's width rather than scrolling sideways.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus); // Tab goes to the controls inside, which it scrolls into view
    }
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() + chrome() : QScrollArea::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        if (!widget())
            return QScrollArea::minimumSizeHint();
        return {widget()->minimumSizeHint().width() + chrome().width(), 4 * fontMetrics().height()};
    }
    bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        return widget() ? widget()->heightForWidth(width - chrome().width()) + chrome().height() : -1;
    }

private:
    // The frame, and room for the scroll bar so that taking it never cuts the content's width.
    QSize chrome() const
    {
        const int frame = 2 * frameWidth();
        return {frame + verticalScrollBar()->sizeHint().width(), frame};
    }
};

} // namespace scrivo
