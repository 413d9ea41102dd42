/*
 * Computes contrast between colours and shifts a hue's lightness until it can be read on a given
 * background. The state, link and secondary colours all pass through readable() against the
 * palette's window colour. The remaining functions put a colour into a widget's palette or a style
 * sheet. The results are plain colours, so they have to be computed again after a palette change.
 */
#include "ui/ThemeColours.h"

#include <QWidget>

#include <cmath>

namespace scrivo::ThemeColours {

namespace {

// Undoes the sRGB gamma of one component from 0 to 1, since luminance is a weighted sum of linear
// light.
double channel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    // readable() passes HSL colours, so the components are taken from an RGB copy.
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QColor background(const QPalette &palette) { return palette.color(QPalette::Active, QPalette::Window); }

} // namespace

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, two equal
    // colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readable(const QColor &hue, const QColor &background, double minimum)
{
    // Near a luminance of 0.18 black and white contrast about equally with the background, so
    // below it lightening has more room and above it darkening has.
    const bool darkBackground = luminance(background) < 0.18;
    QColor colour = hue.toHsl();
    // Forty steps of 0.025 cover the whole lightness range, so the loop ends at black or white at
    // the latest, even if the minimum is out of reach.
    for (int step = 0; step < 40 && contrast(colour, background) < minimum; ++step) {
        const double lightness = colour.lightnessF() + (darkBackground ? 0.025 : -0.025);
        // The clamp keeps rounding in the last step from leaving the range setHslF() accepts.
        colour.setHslF(colour.hslHueF(), colour.hslSaturationF(), std::clamp(lightness, 0.0, 1.0));
    }
    return colour.toRgb();
}

QColor positive(const QPalette &palette) { return readable(QColor(0x2e, 0x9d, 0x48), background(palette)); }
QColor negative(const QPalette &palette) { return readable(QColor(0xd3, 0x2f, 0x2f), background(palette)); }
QColor warning(const QPalette &palette) { return readable(QColor(0xd9, 0x82, 0x2b), background(palette)); }
QColor link(const QPalette &palette) { return readable(palette.color(QPalette::Active, QPalette::Link), background(palette)); }

QColor secondaryText(const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    const QColor window = background(palette);
    // Two thirds of the way from the background to the text, then readable.
    const QColor faded = QColor::fromRgbF(window.redF() + (text.redF() - window.redF()) * 0.7,
                                          window.greenF() + (text.greenF() - window.greenF()) * 0.7,
                                          window.blueF() + (text.blueF() - window.blueF()) * 0.7);
    return readable(faded, window);
}

void useTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    // Labels, entry fields and buttons draw their text with different roles, so all three are set.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

void useSecondaryText(QWidget *widget) { useTextColour(widget, secondaryText(widget->palette())); }

QString textStyle(const QColor &colour) { return QStringLiteral("color: %1;").arg(colour.name()); }

} // namespace scrivo::ThemeColours
