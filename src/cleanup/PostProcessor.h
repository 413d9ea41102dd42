#pragma once

#include "base/Cancellation.h"
#include "base/Error.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace scrivo {

// A provider client: sends the raw transcript with a system prompt and returns
// the reply text exactly as received. Must stop promptly, with an error, when
// `cancel` fires.
class PostProcessor {
public:
    virtual ~PostProcessor() = default;
    virtual QCoro::Task<QString> process(QString rawText, QString systemPrompt, CancellationToken cancel) const = 0;
};

struct PostProcessingOutcome {
    QString text;
    bool didFallbackToRaw = false;
    std::optional<QString> fallbackReason;
    bool operator==(const PostProcessingOutcome &) const = default;
};

// The failures that the clients and the decorator raise themselves. Their
// descriptions are short phrases that complete "Cleanup failed: … — the text
// is as you said it.": what failed, never the address, headers or key.
class PostProcessingError : public ScrivoError {
public:
    enum class Case { httpError = 0, missingAPIKey = 1, invalidResponse = 2, timeout = 3, keyringUnavailable = 4 };

    static PostProcessingError httpError(int statusCode) { return PostProcessingError(Case::httpError, statusCode); }
    static PostProcessingError missingAPIKey() { return PostProcessingError(Case::missingAPIKey); }
    static PostProcessingError keyringUnavailable() { return PostProcessingError(Case::keyringUnavailable); }
    static PostProcessingError invalidResponse() { return PostProcessingError(Case::invalidResponse); }
    static PostProcessingError timeout(std::chrono::milliseconds limit = std::chrono::seconds(8))
    {
        return PostProcessingError(Case::timeout, 0, limit);
    }

    Case errorCase() const { return m_case; }
    int statusCode() const { return m_statusCode; }
    bool operator==(const PostProcessingError &other) const
    {
        return m_case == other.m_case && (m_case != Case::httpError || m_statusCode == other.m_statusCode);
    }

private:
    explicit PostProcessingError(Case c, int statusCode = 0, std::chrono::milliseconds limit = {});
    Case m_case;
    int m_statusCode;
};

} // namespace scrivo
