#pragma once

#include <QString>

#include <optional>

namespace scrivo {

// What a language model sends back is outside input that goes straight into
// the focused window (a terminal included). Before it is pasted or saved:
// C0 and C1 control characters go, except tab and line feed (CR LF and a lone
// CR become LF); so do the bidirectional embedding, override and isolate
// characters (U+202A..U+202E, U+2066..U+2069), which can make text read
// otherwise than it is.
QString withoutControlCharacters(const QString &text);

// The longest reply accepted for a raw transcript: ten times its length plus
// 1 000 characters. A longer one is no cleanup of it.
qsizetype maxReplyLength(const QString &rawText);

} // namespace scrivo
