/*
 * Parses version text into a list of numbers and a pre-release label, and orders versions by the
 * numbers first and the label second.
 */
#include "updates/VersionNumber.h"

#include <QRegularExpression>

namespace scrivo {

std::optional<VersionNumber> VersionNumber::parse(const QString &text)
{
    // One to four numbers of at most six digits each, so toInt() cannot overflow.
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,6}(?:\.\d{1,6}){0,3})(?:-([0-9A-Za-z.]{1,32}))?$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    VersionNumber version;
    for (const QString &part : match.captured(1).split(QLatin1Char('.')))
        version.m_numbers.append(part.toInt());
    while (version.m_numbers.size() > 1 && version.m_numbers.last() == 0)
        version.m_numbers.removeLast(); // "1.2" and "1.2.0" are the same version
    version.m_preRelease = match.captured(2);
    version.m_text = text;
    return version;
}

std::strong_ordering VersionNumber::operator<=>(const VersionNumber &other) const
{
    // value() gives 0 past the end of a list: 1.2 against 1.2.1 compares 0 with 1 in the third
    // place and is less.
    for (qsizetype i = 0; i < std::max(m_numbers.size(), other.m_numbers.size()); ++i) {
        const int mine = m_numbers.value(i), theirs = other.m_numbers.value(i);
        if (mine != theirs)
            return mine <=> theirs;
    }
    // The numbers are equal from here on, and the version without a label is the greater: 2.0.0 is
    // above 2.0.0-beta.1.
    if (m_preRelease.isEmpty() != other.m_preRelease.isEmpty())
        return m_preRelease.isEmpty() ? std::strong_ordering::greater : std::strong_ordering::less;
    // Character by character, so "beta.10" comes before "beta.2".
    const int byText = m_preRelease.compare(other.m_preRelease);
    return byText <=> 0;
}

} // namespace scrivo
