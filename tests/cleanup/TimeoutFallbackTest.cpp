/*
 * Tests the decorator that puts a time limit around a cleanup client and falls back to the
 * dictated text when the client fails, is cancelled, runs late or sends an unusable reply. Each
 * test sets a reply, an error or a delay on a FakePostProcessor, awaits processWithFallback() and
 * compares the outcome: the text, whether it is the fallback, and the reason. On a fallback the
 * text is the input, unchanged even in its outer spaces. Tests keep their own pointer to the fake,
 * so they can read its log after the decorator is gone.
 */
#include "cleanup/TimeoutFallbackPostProcessor.h"
#include "cleanup/FakePostProcessor.h"
#include "support/Async.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

using namespace scrivo;
using namespace std::chrono_literals;
using scrivo::test::FakePostProcessor;

namespace {
// Two words: too short for the check that a reply is a rewrite (ReplyCheckTest covers it).
const QString raw = QStringLiteral("  um raw \n");
// Belongs to the 200 ms limit used in the slow client test; change both together.
const QString timeoutText = QStringLiteral("timed out after 0.2 s");

// Builds a new decorator per call and keeps it alive until the result is there. The time is stored
// only if the caller passes a pointer.
PostProcessingOutcome run(std::shared_ptr<FakePostProcessor> client, std::chrono::milliseconds limit, double *elapsed = nullptr)
{
    TimeoutFallbackPostProcessor decorator(client, limit);
    QElapsedTimer timer;
    timer.start();
    auto outcome = test::await(decorator.processWithFallback(raw, QStringLiteral("prompt")));
    if (elapsed)
        *elapsed = test::elapsedSeconds(timer);
    return outcome;
}
} // namespace

// Each reason reads inside "Cleanup failed: … — the text is as you said it."
TEST(PostProcessingError, DescriptionsSayWhatFailed)
{
    EXPECT_EQ(PostProcessingError::httpError(500).description(), QStringLiteral("the server answered 500"));
    EXPECT_EQ(PostProcessingError::missingAPIKey().description(),
              QStringLiteral("no API key is saved for this provider; add one in Settings → AI Cleanup"));
    EXPECT_EQ(PostProcessingError::missingAPIKey().errorCase(), PostProcessingError::Case::missingAPIKey);
    EXPECT_EQ(PostProcessingError::invalidResponse().kind(), ErrorKind::cleanup);
    // Without an argument the message names 8 s; the decorator reports its own limit instead, such
    // as 0.2 s.
    EXPECT_EQ(PostProcessingError::timeout().description(), QStringLiteral("timed out after 8 s"));
    EXPECT_EQ(PostProcessingError::httpError(401).statusCode(), 401);
}

TEST(TimeoutFallback, OutcomesByReply)
{
    struct Case { const char *name; std::optional<QString> reply; PostProcessingOutcome expected; };
    // Filtering comes before the empty check, so a reply of control characters alone counts as
    // empty. Only the escape character of an ANSI sequence goes, leaving "[31m" visible. The
    // length bound is ten times the untrimmed dictation plus 1000: raw has 10 characters, so 1100
    // pass and 1101 fall back.
    const Case cases[] = {
        {"trimmed success", QStringLiteral("  Clean sentence.\n"), {QStringLiteral("Clean sentence."), false, std::nullopt}},
        {"empty reply", QString(), {raw, true, QStringLiteral("Empty LLM response")}},
        {"white space only", QStringLiteral(" \t\n\u2028 "), {raw, true, QStringLiteral("Empty LLM response")}},
        {"inner spaces kept", QStringLiteral("a  b"), {QStringLiteral("a  b"), false, std::nullopt}},
        // Control characters never reach the focused window (a terminal, say).
        {"ANSI colour and bell", QStringLiteral("\x1b[31mRed\x1b[0m text\a"), {QStringLiteral("[31mRed[0m text"), false, std::nullopt}},
        {"NUL, backspace, DEL, C1", QStringLiteral("a\0b\bc\x7f\u009bd"), {QStringLiteral("abcd"), false, std::nullopt}},
        {"tabs and lines kept, CR LF made LF", QStringLiteral("one\ttwo\r\nthree\rfour"),
         {QStringLiteral("one\ttwo\nthree\nfour"), false, std::nullopt}},
        {"bidirectional overrides", QStringLiteral("abc\u202Edcba\u202C \u2066x\u2069"), {QStringLiteral("abcdcba x"), false, std::nullopt}},
        {"only control characters", QStringLiteral("\x1b\x07\u202E"), {raw, true, QStringLiteral("Empty LLM response")}},
        {"far longer than the dictation", QString(raw.size() * 10 + 1001, QLatin1Char('x')),
         {raw, true, QStringLiteral("the reply was %1 characters long, far longer than the dictation").arg(raw.size() * 10 + 1001)}},
        {"just within the bound", QString(raw.size() * 10 + 1000, QLatin1Char('x')),
         {QString(raw.size() * 10 + 1000, QLatin1Char('x')), false, std::nullopt}},
    };
    for (const Case &c : cases) {
        auto client = std::make_shared<FakePostProcessor>();
        client->reply = c.reply;
        // Makes the reply arrive after a short wait, well inside the 1 s limit.
        client->delaySeconds = 0.01;
        EXPECT_EQ(run(client, 1s), c.expected) << c.name;
    }
}

TEST(TimeoutFallback, ImmediateFailureWinsOverTheTimerWithRawTextUntouched)
{
    auto client = std::make_shared<FakePostProcessor>();
    // No delay is set, so the failure is there at once while the 120 s timer is still running.
    client->error = std::make_exception_ptr(PostProcessingError::httpError(401));
    double elapsed = 0;
    const auto outcome = run(client, 120s, &elapsed);
    EXPECT_EQ(outcome, (PostProcessingOutcome{raw, true, PostProcessingError::httpError(401).description()}));
    EXPECT_LT(elapsed, 60.0) << "the timer must not hold the result back";
}

TEST(TimeoutFallback, SlowClientIsCutAtTheLimitAndCancelled)
{
    auto client = std::make_shared<FakePostProcessor>();
    client->reply = QStringLiteral("too late");
    client->delaySeconds = 120.0;
    double elapsed = 0;
    const auto outcome = run(client, 200ms, &elapsed);
    EXPECT_EQ(outcome, (PostProcessingOutcome{raw, true, timeoutText}));
    // Slightly under the 0.2 s limit, to allow for a timer that fires a little early.
    EXPECT_GE(elapsed, 0.19);
    EXPECT_LT(elapsed, 60.0) << "cut at the limit, not when the client answers";
    // The decorator waits for the cancelled client to finish before it returns, so these counts
    // are final here.
    EXPECT_EQ(client->log->cancelled, 1) << "the losing request ended, cancelled, before the call returned";
    EXPECT_EQ(client->log->finished, 0);
}

TEST(TimeoutFallback, CallerCancellationEndsWithACancellationReason)
{
    auto client = std::make_shared<FakePostProcessor>();
    client->reply = QStringLiteral("never");
    client->delaySeconds = 120.0;
    // The limit and the client's delay are both far longer than the 50 ms after which the caller
    // cancels, so only the cancellation can end this call early.
    TimeoutFallbackPostProcessor decorator(client, 100s);
    CancellationSource caller;
    QTimer::singleShot(50, [&] { caller.cancel(); });
    QElapsedTimer timer;
    timer.start();
    const auto outcome = test::await(decorator.processWithFallback(raw, QStringLiteral("p"), caller.token()));
    EXPECT_LT(test::elapsedSeconds(timer), 60.0) << "ended by the caller, not by the limit";
    // Cancellation comes back as an ordinary fallback outcome and is not thrown at the caller.
    EXPECT_EQ(outcome, (PostProcessingOutcome{raw, true, CancelledError().description()}));
}

TEST(TimeoutFallback, NonScrivoErrorsStillGiveAOneLineReason)
{
    auto client = std::make_shared<FakePostProcessor>();
    // An exception from outside the ScrivoError family; its what() text becomes the reason.
    client->error = std::make_exception_ptr(std::runtime_error("Connection refused"));
    EXPECT_EQ(run(client, 1s).fallbackReason, QStringLiteral("Connection refused"));
}

TEST(TimeoutFallback, AnAnswerInsteadOfACleanupFallsBackToTheRawText)
{
    // Six words, long enough for the rewrite check that the two-word raw avoids.
    const QString question = QStringLiteral("what is the capital of France");
    const struct {
        const char *reply;
        // nullopt means the reply is accepted. The last two rows pass only because the reasoning
        // block and the JSON wrapper are removed before the reply is compared with the question.
        std::optional<QString> reason;
    } cases[] = {
        {"The capital of France is Paris.", QStringLiteral("the model answered the dictated question instead of cleaning it up")},
        {"<think>They ask a question; keep it.</think>What is the capital of France?", std::nullopt},
        {R"({"text": "What is the capital of France?"})", std::nullopt},
    };
    for (const auto &c : cases) {
        auto client = std::make_shared<FakePostProcessor>();
        client->reply = QString::fromUtf8(c.reply);
        TimeoutFallbackPostProcessor decorator(client, 1s);
        const auto outcome = test::await(decorator.processWithFallback(question, QStringLiteral("prompt")));
        EXPECT_EQ(outcome.fallbackReason, c.reason) << c.reply;
        EXPECT_EQ(outcome.text, c.reason ? question : QStringLiteral("What is the capital of France?")) << c.reply;
    }
}
