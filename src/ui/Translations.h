#pragma once

#include <QLocale>

namespace scrivo::Translations {

// Installs Scrivo's translation for `locale` (compiled in) and Qt's own (the
// system's, for texts like "Cancel" in Qt's dialogs and context menus),
// replacing any installed before. Returns whether Scrivo has one for it.
bool install(const QLocale &locale = QLocale());

// Back to the English source texts.
void remove();

} // namespace scrivo::Translations
