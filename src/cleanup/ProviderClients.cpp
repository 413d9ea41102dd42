/*
 * Sends a transcript and system prompt to one of three chat services over HTTP and extracts the
 * reply text from the JSON that comes back. The process coroutines share one path: build an
 * HttpPost, await sendPost, check the status, then parse and pick out the text. The two clients
 * that need a key await it first, so nothing is sent without one. Faults in the reply leave as
 * DecodingError or PostProcessingError, and the text itself is returned unfiltered.
 */
#include "cleanup/ProviderClients.h"

#include "base/HttpExchange.h"
#include "base/Text.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

namespace scrivo {

using json = nlohmann::ordered_json;

namespace {

// nlohmann reads a brace list of pairs that each begin with a string as an object, so this yields
// one object with two members, not an array.
json message(const char *role, const QString &content)
{
    return json{{"role", role}, {"content", content.toStdString()}};
}

QByteArray compact(const json &body) { return QByteArray::fromStdString(body.dump()); }

// Parsing runs with exceptions off, so malformed input, an empty body included, comes back as a
// discarded value and is reported as DecodingError. Valid JSON of another kind, such as [1], gets
// the second error.
json parseObject(const QByteArray &body)
{
    json document = json::parse(body.begin(), body.end(), nullptr, false);
    if (document.is_discarded())
        throw DecodingError::notJson();
    if (!document.is_object())
        throw DecodingError(QCoreApplication::translate("ProviderClients", "not a JSON object"));
    return document;
}

// Returns a reference into the given object, so the parsed document must stay alive while the
// result is used; callers keep it in a local. The type must match exactly: a null content fails
// the string check.
const json &require(const json &object, const char *key, json::value_t type, const char *typeName)
{
    auto it = object.find(key);
    if (it == object.end())
        throw DecodingError(QCoreApplication::translate("ProviderClients", "\"%1\" is missing").arg(QLatin1String(key)));
    if (it->type() != type)
        throw DecodingError(QCoreApplication::translate("ProviderClients", "\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(typeName)));
    return *it;
}

QString stringOf(const json &value) { return QString::fromStdString(value.get<std::string>()); }

// Separates two outcomes the user must handle differently: a provider that throws gives
// keyringUnavailable, while an unset provider, no value or a blank key gives missingAPIKey. The
// trimmed key is returned, since a pasted line break would not belong in a header.
QCoro::Task<QString> requireKey(const ApiKeyProvider &provider)
{
    // No co_await inside ?: here: GCC 12 destroys such temporaries twice.
    std::optional<QString> key;
    bool keyringFailed = false;
    if (provider) {
        QCoro::Task<std::optional<QString>> reading = provider();
        try {
            key = co_await reading;
        } catch (...) {
            keyringFailed = true; // a keyring that fails is not a key never saved
        }
    }
    if (keyringFailed)
        throw PostProcessingError::keyringUnavailable();
    const QString trimmed = key ? trimmedWhitespaceAndNewlines(*key) : QString();
    if (trimmed.isEmpty())
        throw PostProcessingError::missingAPIKey();
    co_return trimmed;
}

// Runs before the body is parsed, so an error page in HTML is reported by its status, not as bad
// JSON. Both 200 and 299 pass.
void requireSuccess(const HttpReply &reply)
{
    if (reply.statusCode < 200 || reply.statusCode > 299)
        throw PostProcessingError::httpError(reply.statusCode);
}

const QByteArray jsonContentType = QByteArrayLiteral("application/json");

} // namespace

OllamaPostProcessor::OllamaPostProcessor(const QString &baseURL, QString model, QNetworkAccessManager *session)
    : m_baseURL(trimSlashes(baseURL)), m_model(std::move(model)), m_session(session)
{
}

// The strings are taken by value so that the coroutine owns them across suspension. The client
// object is not copied, so it must outlive the task.
QCoro::Task<QString> OllamaPostProcessor::process(QString rawText, QString systemPrompt, CancellationToken cancel) const
{
    HttpPost post;
    post.url = formUrl(m_baseURL, QStringLiteral("/api/chat"));
    post.headers = {{"Content-Type", jsonContentType}};
    // Ollama streams a series of JSON objects unless told not to, and parseObject accepts only a
    // single document.
    post.body = compact(json{{"model", m_model.toStdString()},
                             {"stream", false},
                             {"messages", json::array({message("system", systemPrompt), message("user", rawText)})}});
    const HttpReply reply = co_await sendPost(*m_session, std::move(post), cancel);
    requireSuccess(reply);
    const json document = parseObject(reply.body);
    const json &messageObject = require(document, "message", json::value_t::object, "an object");
    co_return stringOf(require(messageObject, "content", json::value_t::string, "a string"));
}

OpenAIPostProcessor::OpenAIPostProcessor(const QString &baseURL, QString model, ApiKeyProvider apiKeyProvider,
                                         QNetworkAccessManager *session)
    : m_baseURL(trimSlashes(baseURL)), m_model(std::move(model)), m_apiKeyProvider(std::move(apiKeyProvider)),
      m_session(session)
{
}

// Differs from the Ollama client in the key, the path and a reply that holds a list of choices.
QCoro::Task<QString> OpenAIPostProcessor::process(QString rawText, QString systemPrompt, CancellationToken cancel) const
{
    const QString key = co_await requireKey(m_apiKeyProvider);
    HttpPost post;
    post.url = formUrl(m_baseURL, QStringLiteral("/chat/completions"));
    post.headers = {{"Content-Type", jsonContentType}, {"Authorization", "Bearer " + key.toUtf8()}};
    post.privacy = HttpPost::Privacy::apiKey;
    post.body = compact(json{{"model", m_model.toStdString()},
                             {"messages", json::array({message("system", systemPrompt), message("user", rawText)})}});
    const HttpReply reply = co_await sendPost(*m_session, std::move(post), cancel);
    requireSuccess(reply);
    const json document = parseObject(reply.body);
    const json &choices = require(document, "choices", json::value_t::array, "an array");
    std::optional<QString> first;
    // Every choice must be well formed although only the first is returned: a valid first choice
    // followed by one with null content still fails the whole reply. An empty list passes the loop
    // and ends as invalidResponse.
    for (const json &choice : choices) {
        if (!choice.is_object())
            throw DecodingError(QCoreApplication::translate("ProviderClients", "a choice is not an object"));
        const json &messageObject = require(choice, "message", json::value_t::object, "an object");
        const QString content = stringOf(require(messageObject, "content", json::value_t::string, "a string"));
        if (!first)
            first = content;
    }
    if (!first)
        throw PostProcessingError::invalidResponse();
    co_return *first;
}

const QString AnthropicPostProcessor::defaultEndpoint = QStringLiteral("https://api.anthropic.com/v1/messages");

AnthropicPostProcessor::AnthropicPostProcessor(QString model, ApiKeyProvider apiKeyProvider,
                                               QNetworkAccessManager *session)
    : m_model(std::move(model)), m_apiKeyProvider(std::move(apiKeyProvider)), m_session(session)
{
}

// The environment is read on each call, and an empty variable counts as unset. The appended path
// brings its own leading slash, hence the trimming of the base.
QString AnthropicPostProcessor::endpoint()
{
    const QString base = qEnvironmentVariable("ANTHROPIC_BASE_URL");
    if (base.isEmpty())
        return defaultEndpoint;
    return trimSlashes(base) + QStringLiteral("/v1/messages");
}

QCoro::Task<QString> AnthropicPostProcessor::process(QString rawText, QString systemPrompt,
                                                     CancellationToken cancel) const
{
    const QString key = co_await requireKey(m_apiKeyProvider);
    HttpPost post;
    // endpoint() already includes the path, so nothing is appended here.
    post.url = formUrl(endpoint(), QString());
    post.headers = {{"Content-Type", jsonContentType}, {"x-api-key", key.toUtf8()}, {"anthropic-version", "2023-06-01"}};
    post.privacy = HttpPost::Privacy::apiKey;
    // Unlike the other two, this API takes the system prompt as a top-level field, not as a
    // message, and it requires max_tokens.
    post.body = compact(json{{"model", m_model.toStdString()},
                             {"max_tokens", 1024},
                             {"system", systemPrompt.toStdString()},
                             {"messages", json::array({message("user", rawText)})}});
    const HttpReply reply = co_await sendPost(*m_session, std::move(post), cancel);
    requireSuccess(reply);
    const json document = parseObject(reply.body);
    const json &blocks = require(document, "content", json::value_t::array, "an array");
    // Every block must decode; then the first "text" block decides.
    for (const json &block : blocks) {
        if (!block.is_object())
            throw DecodingError(QCoreApplication::translate("ProviderClients", "a content block is not an object"));
        // Called for its check alone; it lets the next loop use at("type") without a missing key.
        // A text member may be absent or null here, as blocks of other types need not carry one.
        require(block, "type", json::value_t::string, "a string");
        auto text = block.find("text");
        if (text != block.end() && !text->is_string() && !text->is_null())
            throw DecodingError(QCoreApplication::translate("ProviderClients", "\"text\" is not a string"));
    }
    // With a "thinking" block followed by a "text" block holding "Hi", the result is "Hi". If the
    // first text block has no string, the reply fails and later blocks are not tried.
    for (const json &block : blocks) {
        if (block.at("type") != "text")
            continue;
        auto text = block.find("text");
        if (text == block.end() || !text->is_string())
            throw PostProcessingError::invalidResponse();
        co_return stringOf(*text);
    }
    // Reached when the list is empty or holds no block of type "text".
    throw PostProcessingError::invalidResponse();
}

} // namespace scrivo
