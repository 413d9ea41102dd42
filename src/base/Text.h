#pragma once

#include <QString>

namespace scrivo {

// Trims the Unicode white-space-and-newline set (categories Z*, U+0009..U+000D,
// U+0085) from both ends. QChar::isSpace covers exactly that set.
inline QString trimmedWhitespaceAndNewlines(const QString &text) { return text.trimmed(); }

} // namespace scrivo
