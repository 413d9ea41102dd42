#pragma once

#include <QString>

#include <exception>
#include <string>

namespace scrivo {

// A failure with a domain, a code and a one-line description for the user.
class ScrivoError : public std::exception {
public:
    ScrivoError(QString domain, int code, QString description)
        : m_domain(std::move(domain)), m_code(code), m_description(std::move(description)),
          m_what(m_description.toStdString())
    {
    }
    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_domain;
    int m_code;
    QString m_description;
    std::string m_what;
};

// Raised by an operation that stopped because it was cancelled.
class CancelledError : public ScrivoError {
public:
    CancelledError() : ScrivoError(QStringLiteral("Scrivo.Cancellation"), -999, QStringLiteral("The operation was cancelled.")) {}
};

// One-line description of any caught exception.
QString describeError(const std::exception_ptr &error);

} // namespace scrivo
