#include "cleanup/ReplyFilter.h"

namespace scrivo {

namespace {

bool isDropped(char32_t c)
{
    if (c == U'\t' || c == U'\n')
        return false;
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true; // C0, DEL and C1 (escape sequences start with ESC or CSI)
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString withoutControlCharacters(const QString &text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString kept;
    kept.reserve(lines.size());
    // Walks UTF-16 units: every character dropped here is in the BMP, so a
    // surrogate pair is always kept whole.
    for (const QChar c : lines)
        if (!isDropped(c.unicode()))
            kept.append(c);
    return kept;
}

qsizetype maxReplyLength(const QString &rawText) { return rawText.size() * 10 + 1000; }

} // namespace scrivo
