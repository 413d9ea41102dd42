#pragma once

#include <QIcon>

namespace scrivo {

// The desktop theme's icon `name`; where the theme has none, Scrivo's own
// symbol of that name (resources/icons/fallback), drawn in the palette's text
// colour so it reads on light and dark palettes alike.
QIcon themedIcon(const QString &name);

// Whether Scrivo ships a fallback for `name` (tests).
bool hasFallbackIcon(const QString &name);

} // namespace scrivo
