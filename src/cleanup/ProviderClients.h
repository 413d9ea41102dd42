/*
 * Declares the provider clients behind the PostProcessor interface, with the key reader they await
 * and the error for malformed replies. Each client fixes its model at construction, while keys are
 * fetched per request through ApiKeyProvider, so a newly saved key needs no new client. The
 * clients hold no state that a request changes.
 */
#pragma once

#include "cleanup/PostProcessor.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace scrivo {

// Reads a key afresh for every request; may be slow (a keyring), so it is awaited.
using ApiKeyProvider = std::function<QCoro::Task<std::optional<QString>>()>;

// Thrown when a reply body does not have the expected JSON shape.
class DecodingError : public ScrivoError {
public:
    // The detail is put in parentheses inside a general phrase, so pass a short fragment, not a
    // full sentence.
    explicit DecodingError(const QString &detail)
        : ScrivoError(ErrorKind::unexpectedReply,
                      QCoreApplication::translate("ProviderClients", "the reply was not in the expected form (%1)").arg(detail))
    {
    }
    static DecodingError notJson() { return DecodingError(Raw{}, QCoreApplication::translate("ProviderClients", "the reply was not valid JSON")); }

private:
    // Tag that selects the constructor taking a finished description; without it, notJson() would
    // have its text wrapped in the general phrase.
    struct Raw {};
    DecodingError(Raw, const QString &description) : ScrivoError(ErrorKind::unexpectedReply, description) {}
};

// Needs no key. The network manager is borrowed, here and in the other clients: it is not deleted
// by them and must outlive any running request.
class OllamaPostProcessor : public PostProcessor {
public:
    OllamaPostProcessor(const QString &baseURL, QString model, QNetworkAccessManager *session);
    QCoro::Task<QString> process(QString rawText, QString systemPrompt, CancellationToken cancel) const override;
    const QString &baseURL() const { return m_baseURL; }

private:
    QString m_baseURL;
    QString m_model;
    QNetworkAccessManager *m_session;
};

class OpenAIPostProcessor : public PostProcessor {
public:
    OpenAIPostProcessor(const QString &baseURL, QString model, ApiKeyProvider apiKeyProvider,
                        QNetworkAccessManager *session);
    QCoro::Task<QString> process(QString rawText, QString systemPrompt, CancellationToken cancel) const override;

private:
    // Held after trimSlashes; the request path is appended to it.
    QString m_baseURL;
    QString m_model;
    ApiKeyProvider m_apiKeyProvider;
    QNetworkAccessManager *m_session;
};

// Takes no base URL: the address comes from endpoint() at each request.
class AnthropicPostProcessor : public PostProcessor {
public:
    static const QString defaultEndpoint; // https://api.anthropic.com/v1/messages

    AnthropicPostProcessor(QString model, ApiKeyProvider apiKeyProvider, QNetworkAccessManager *session);
    QCoro::Task<QString> process(QString rawText, QString systemPrompt, CancellationToken cancel) const override;

    // ANTHROPIC_BASE_URL replaces the host for mirrors and tests.
    static QString endpoint();

private:
    QString m_model;
    ApiKeyProvider m_apiKeyProvider;
    QNetworkAccessManager *m_session;
};

} // namespace scrivo
