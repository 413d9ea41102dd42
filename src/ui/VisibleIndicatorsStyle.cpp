#include "ui/VisibleIndicatorsStyle.h"

#include "ui/ThemeColours.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>

namespace scrivo {

void VisibleIndicatorsStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                           const QWidget *widget) const
{
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    // Fusion's outline is the window colour darker by 140 %: hand it a window
    // colour whose darker self reads at 3:1 on the real one.
    const QColor window = option->palette.color(QPalette::Window);
    const QColor outline = ThemeColours::readable(window, window, 4.0); // antialiased circles fade a little
    const QColor wanted = outline.lightness() > window.lightness() ? outline.lighter(140) : window;
    if (wanted == window)
        return QProxyStyle::drawPrimitive(element, option, painter, widget); // a light palette: Fusion's own
    if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
        QStyleOptionButton copy(*button);
        copy.palette.setColor(QPalette::Window, wanted);
        return QProxyStyle::drawPrimitive(element, &copy, painter, widget);
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void VisibleIndicatorsStyle::installWhereNeeded()
{
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    QApplication::setStyle(new VisibleIndicatorsStyle(QStyleFactory::create(QStringLiteral("fusion"))));
}

} // namespace scrivo
