#pragma once

#include <QProxyStyle>

namespace scrivo {

// Fusion (Qt's style where the desktop sets none, and qt6ct's usual one)
// outlines check boxes and radio buttons in the window colour made darker: on
// a dark palette the box all but vanishes. This draws their outline so it
// stands out from the window by 3:1 or more; everything else is Fusion's.
class VisibleIndicatorsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // Wraps the application's style when it is Fusion; other styles draw their own.
    static void installWhereNeeded();
};

} // namespace scrivo
