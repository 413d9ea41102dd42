/*
 * Races a provider client against a timer and returns either the filtered reply or the raw
 * transcript with a reason. The client coroutine and the timer report through a shared Race, and
 * processWithFallback waits on its notifier until one flag is set. A client that loses is
 * cancelled and awaited; one that finishes has its reply cleaned and checked before it is
 * accepted. Cancellation by the caller goes through the client too, and its error becomes a
 * fallback.
 */
#include "cleanup/TimeoutFallbackPostProcessor.h"

#include "cleanup/ReplyFilter.h"

#include "base/Notifier.h"
#include "base/Text.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

namespace scrivo {

namespace {

// Shared by the two competitors of one race.
struct Race {
    Notifier notifier;
    QTimer timer;
    bool clientDone = false;
    bool timerFired = false;
    std::optional<QString> reply;
    std::exception_ptr error;
};

// Catches everything, so awaiting this task does not throw and the error travels in the race. The
// flag is set before notify() so that the woken waiter sees it.
QCoro::Task<void> runClient(std::shared_ptr<const PostProcessor> client, QString rawText, QString systemPrompt,
                            CancellationToken cancel, std::shared_ptr<Race> race)
{
    try {
        race->reply = co_await client->process(rawText, systemPrompt, cancel);
    } catch (...) {
        race->error = std::current_exception();
    }
    race->clientDone = true;
    race->notifier.notify();
}

PostProcessingOutcome fallback(const QString &rawText, const QString &reason) { return {rawText, true, reason}; }

} // namespace

QCoro::Task<PostProcessingOutcome> TimeoutFallbackPostProcessor::processWithFallback(QString rawText,
                                                                                     QString systemPrompt,
                                                                                     CancellationToken cancel) const
{
    auto race = std::make_shared<Race>();
    CancellationSource clientCancel;
    // The caller's cancellation reaches the client, which then ends first with
    // a cancellation error.
    CancellationRegistration forward = cancel.onCancel([&clientCancel] { clientCancel.cancel(); });

    race->timer.setSingleShot(true);
    race->timer.setTimerType(Qt::PreciseTimer);
    // The lambda captures a plain pointer: a shared one would make the race own itself through its
    // timer.
    QObject::connect(&race->timer, &QTimer::timeout, &race->notifier, [race = race.get()] {
        race->timerFired = true;
        race->notifier.notify();
    });
    race->timer.start(std::max(m_timeout, std::chrono::milliseconds(0)));

    QCoro::Task<void> client = runClient(m_inner, rawText, systemPrompt, clientCancel.token(), race);
    // The flags are tested before the first wait because the client may already have finished, and
    // again after each wake-up.
    while (!race->clientDone && !race->timerFired)
        co_await race->notifier.wait();

    // clientDone is tested first, so a reply that arrived together with the timeout is still used.
    if (!race->clientDone) {
        // The time limit won: stop the request and wait until it has ended.
        clientCancel.cancel();
        // The client's token comes from the local clientCancel, so the task must end before this
        // frame goes. A reply that still arrives is dropped.
        co_await client;
        co_return fallback(rawText, PostProcessingError::timeout(m_timeout).description());
    }
    race->timer.stop();
    co_await client;

    if (race->error)
        co_return fallback(rawText, describeError(race->error));
    if (!race->reply)
        co_return fallback(rawText, PostProcessingError::invalidResponse().description());
    // The reply is pasted into whatever has focus: no control sequences.
    const QString trimmed = trimmedWhitespaceAndNewlines(withoutReasoningOrWrapper(withoutControlCharacters(*race->reply)));
    if (trimmed.isEmpty())
        co_return fallback(rawText, QCoreApplication::translate("TimeoutFallbackPostProcessor", "Empty LLM response"));
    // A dictation of 20 characters allows a reply of up to 1200.
    if (trimmed.size() > maxReplyLength(rawText))
        co_return fallback(rawText, QCoreApplication::translate("TimeoutFallbackPostProcessor", "the reply was %1 characters long, far longer than the dictation")
                                        .arg(trimmed.size()));
    if (const auto answered = answeredInsteadOfCleaned(rawText, trimmed))
        co_return fallback(rawText, *answered);
    co_return PostProcessingOutcome{trimmed, false, std::nullopt};
}

} // namespace scrivo
