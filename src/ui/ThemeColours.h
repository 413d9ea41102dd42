#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

namespace scrivo::ThemeColours {

// WCAG contrast ratio of two colours (1 to 21).
double contrast(const QColor &a, const QColor &b);

// `hue` made darker or lighter, as the background asks, until its contrast
// against `background` is at least `minimum`.
QColor readable(const QColor &hue, const QColor &background, double minimum = 4.5);

// Text colours for states, from the desktop palette: the usual green, red and
// amber hues, made readable on the palette's window colour; the link colour
// likewise. Secondary text is the window text faded only as far as it stays
// readable.
QColor positive(const QPalette &palette);
QColor negative(const QPalette &palette);
QColor warning(const QPalette &palette);
QColor link(const QPalette &palette);
QColor secondaryText(const QPalette &palette);

// Shows `widget`'s text in the secondary colour of its palette.
void useSecondaryText(QWidget *widget);
// Shows `widget`'s text in `colour` (one of the roles above) through its palette.
void useTextColour(QWidget *widget, const QColor &colour);

// "color: #rrggbb;" for a style sheet.
QString textStyle(const QColor &colour);

} // namespace scrivo::ThemeColours
