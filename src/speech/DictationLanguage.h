#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace scrivo {

// Automatic detection or one of nineteen languages. Stored by raw value.
class DictationLanguage {
public:
    enum Value {
        automatic, english, spanish, french, german, portuguese, italian, japanese, korean, chinese,
        dutch, russian, arabic, hindi, polish, turkish, swedish, ukrainian, vietnamese, indonesian
    };

    constexpr DictationLanguage(Value value = automatic) : m_value(value) {}
    static std::optional<DictationLanguage> fromRawValue(const QString &rawValue);
    static QList<DictationLanguage> allCases();
    // The language a new user most likely dictates in: the desktop's (English
    // for the C locale), Auto-Detect when it is not in the list.
    static DictationLanguage forLocale(const QLocale &locale);

    Value value() const { return m_value; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString displayName() const;
    QString shortBadge() const;
    std::optional<QString> whisperCode() const;
    bool isAuto() const { return m_value == automatic; }
    bool requiresMultilingualModel() const { return m_value != english; }

    bool operator==(const DictationLanguage &) const = default;

private:
    Value m_value;
};

} // namespace scrivo
