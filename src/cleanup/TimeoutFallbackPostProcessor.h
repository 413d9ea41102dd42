#pragma once

#include "cleanup/PostProcessor.h"

#include <chrono>
#include <memory>

namespace scrivo {

// Bounds a client by a time limit and turns every failure into a fallback to
// the raw transcript. Never fails.
class TimeoutFallbackPostProcessor {
public:
    static constexpr std::chrono::milliseconds defaultTimeout = std::chrono::seconds(8);

    TimeoutFallbackPostProcessor(std::shared_ptr<const PostProcessor> inner, std::chrono::milliseconds timeout)
        : m_inner(std::move(inner)), m_timeout(timeout)
    {
    }

    // Returns only after the losing side of the race has ended.
    QCoro::Task<PostProcessingOutcome> processWithFallback(QString rawText, QString systemPrompt,
                                                           CancellationToken cancel = {}) const;

    std::chrono::milliseconds timeout() const { return m_timeout; }

private:
    std::shared_ptr<const PostProcessor> m_inner;
    std::chrono::milliseconds m_timeout;
};

} // namespace scrivo
