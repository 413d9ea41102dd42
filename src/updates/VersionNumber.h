#pragma once

#include <QList>
#include <QString>

#include <compare>
#include <optional>

namespace scrivo {

// A release version such as "1.4.2" or "2.0.0-beta.1". A pre-release comes
// before the release of the same numbers; pre-release labels compare as text.
class VersionNumber {
public:
    static std::optional<VersionNumber> parse(const QString &text);

    const QString &text() const { return m_text; }
    std::strong_ordering operator<=>(const VersionNumber &other) const;
    bool operator==(const VersionNumber &other) const { return (*this <=> other) == 0; }

private:
    QList<int> m_numbers;
    QString m_preRelease;
    QString m_text;
};

} // namespace scrivo
