/*
 * Wraps the provider choice in a small comparable value that converts to and from the string kept
 * in the settings.
 */
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace scrivo {

class AIProvider {
public:
    // A new enumerator also has to go into allCases(), the only list fromRawValue() searches.
    enum Value { ollama, openAI, anthropic };

    constexpr AIProvider(Value value = ollama) : m_value(value) {}
    static std::optional<AIProvider> fromRawValue(const QString &rawValue);
    static QList<AIProvider> allCases() { return {ollama, openAI, anthropic}; }

    Value value() const { return m_value; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString displayName() const;
    bool operator==(const AIProvider &) const = default;

private:
    Value m_value;
};

} // namespace scrivo
