#pragma once

#include "cleanup/PostProcessor.h"

#include <memory>

namespace scrivo {

// Bounds a client by a time limit and turns every failure into a fallback to
// the raw transcript. Never fails.
class TimeoutFallbackPostProcessor {
public:
    static constexpr double defaultTimeoutSeconds = 8.0;

    TimeoutFallbackPostProcessor(std::shared_ptr<const PostProcessor> inner, double timeoutSeconds)
        : m_inner(std::move(inner)), m_timeoutSeconds(timeoutSeconds)
    {
    }

    // Returns only after the losing side of the race has ended.
    QCoro::Task<PostProcessingOutcome> processWithFallback(QString rawText, QString systemPrompt,
                                                           CancellationToken cancel = {}) const;

    double timeoutSeconds() const { return m_timeoutSeconds; }

private:
    std::shared_ptr<const PostProcessor> m_inner;
    double m_timeoutSeconds;
};

} // namespace scrivo
