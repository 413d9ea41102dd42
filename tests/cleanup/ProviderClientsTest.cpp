/*
 * Runs the Ollama, OpenAI and Anthropic clients against a local HTTP server and checks both what
 * they send and how they turn each reply into text or a typed error. A test sets server.handler,
 * builds a client on the fixture's network manager and passes it to call(), which waits for the
 * coroutine and stores its text or its exception in a Result. The server records requests and
 * counts connections, and the tests read these after the call. The Anthropic client takes its
 * address from an environment variable, so a test that sets it must unset it before it ends.
 */
#include "cleanup/ProviderClients.h"
#include "cleanup/TimeoutFallbackPostProcessor.h"
#include "support/Async.h"
#include "support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>

using namespace scrivo;
using scrivo::test::HttpTestServer;
using Response = HttpTestServer::Response;

namespace {

// The quotes and the line break must show up escaped in the request bodies compared below, so this
// text also tests the JSON encoding.
const QString prompt = QStringLiteral("Fix \"this\"\nplease");
// The accented letters check that bodies are UTF-8, and the trailing space checks that the
// dictation is sent untrimmed: the expected bodies end in "wörld ".
const QString raw = QStringLiteral("um héllo wörld ");
const QString secretKey = QStringLiteral("sk-test-Secret123");

// Takes the key by value so that the coroutine frame owns its copy, whatever happens to the
// caller's.
QCoro::Task<std::optional<QString>> readKey(std::optional<QString> key) { co_return key; }

QCoro::Task<std::optional<QString>> keyringNotAnswering()
{
    throw ScrivoError(ErrorKind::keyring, QStringLiteral("The system keyring did not answer in time."));
    // Not reached, but its presence makes this function a coroutine: the exception is then kept in
    // the task and thrown when the task is awaited, as with a real asynchronous read, and not at
    // the call.
    co_return std::nullopt;
}

// Not a lambda coroutine: GCC 12 mishandles captures inside coroutine lambdas.
ApiKeyProvider keySource(std::optional<QString> key)
{
    // Each call starts a new readKey task, so one source can serve a client that is called several
    // times.
    return [key] { return readKey(key); };
}

// Runs a client call and reports either its text or its failure.
struct Result {
    // Empty optional on failure. An empty string is a success, as in the "empty content" case of
    // the Ollama tests.
    std::optional<QString> text;
    std::exception_ptr error;

    // Rethrows the stored exception to let the catch clauses test its type, so a class derived
    // from E matches too and comes back as a plain E copy. Gives nullopt both when there was no
    // error and when it has another type; a test that needs a failure must therefore check error
    // as well.
    template<typename E>
    std::optional<E> errorAs() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
    // Empty after a success, so it can be streamed into any assertion message.
    QString description() const { return error ? describeError(error) : QString(); }
};

// Catches whatever the awaited task throws, so one failing client call does not end a table-driven
// test and the remaining cases still run.
Result call(const PostProcessor &client)
{
    Result result;
    try {
        result.text = test::await(client.process(raw, prompt, {}));
    } catch (...) {
        result.error = std::current_exception();
    }
    return result;
}

// googletest builds a new fixture for each test, so recorded requests and counters do not carry
// over. Clients get a plain pointer to network; they are locals of the test body and are gone
// before the fixture is destroyed.
struct Clients : ::testing::Test {
    QNetworkAccessManager network;
    HttpTestServer server;
};

} // namespace

TEST_F(Clients, OllamaSendsTheExactRequestAndReturnsContentAsReceived)
{
    server.handler = [](const auto &) { return Response{200, R"({"model":"x","message":{"role":"assistant","content":"  Hello. \n"},"done":true})"}; };
    // A base address with surplus slashes must give the same path: both rounds expect "/api/chat",
    // not "///api/chat".
    for (const QString &base : {server.baseUrl(), server.baseUrl() + "//"}) {
        OllamaPostProcessor client(base, QStringLiteral("llama3.2"), &network);
        // The client hands back the spaces and the line break around "Hello."; trimming is left to
        // TimeoutFallbackPostProcessor.
        EXPECT_EQ(call(client).text, QStringLiteral("  Hello. \n"));
    }
    // Stops the test here if the count is wrong, since the loop below would pass without checking
    // anything on an empty list.
    ASSERT_EQ(server.requests.size(), 2);
    for (const auto &request : server.requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/chat");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_TRUE(request.header("Authorization").isEmpty());
        // Compared as a whole string, so member order, spacing and "stream":false are all fixed by
        // this test.
        EXPECT_EQ(QString::fromUtf8(request.body),
                  QStringLiteral(R"({"model":"llama3.2","stream":false,"messages":[{"role":"system","content":"Fix \"this\"\nplease"},{"role":"user","content":"um héllo wörld "}]})"));
    }
}

TEST_F(Clients, StatusAndReplyShapeFailures)
{
    struct Case { const char *name; Response response; std::function<void(const Result &)> check; };
    auto http = [](int status) {
        // Copies status, because the returned lambda is called long after http() and its parameter
        // are gone.
        return [status](const Result &r) {
            auto e = r.errorAs<PostProcessingError>();
            // A failed ASSERT only leaves this lambda, which is enough to keep the next line from
            // dereferencing an empty optional.
            ASSERT_TRUE(e) << r.description().toStdString();
            EXPECT_EQ(*e, PostProcessingError::httpError(status)) << e->statusCode();
        };
    };
    auto decoding = [](const Result &r) { EXPECT_TRUE(r.errorAs<DecodingError>()) << r.description().toStdString(); };
    auto text = [](const char *expected) { return [expected](const Result &r) { EXPECT_EQ(r.text, QString::fromUtf8(expected)) << r.description().toStdString(); }; };
    // The 404 body holds a usable message, which shows that the status is judged before the body.
    // Absent or null content is a decoding failure, while an empty string counts as a valid reply
    // at this level.
    const Case cases[] = {
        {"404", {404, R"({"message":{"content":"ignored"}})"}, http(404)},
        {"no message", {200, R"({"done":true})"}, [&](const Result &r) {
             decoding(r);
             EXPECT_EQ(r.description(), QStringLiteral("the reply was not in the expected form (\"message\" is missing)"));
         }},
        {"content null", {200, R"({"message":{"content":null}})"}, decoding},
        {"not JSON", {200, "<html>"}, [](const Result &r) { EXPECT_EQ(r.description(), QStringLiteral("the reply was not valid JSON")); }},
        {"empty content", {200, R"({"message":{"content":""}})"}, text("")},
    };
    OllamaPostProcessor client(server.baseUrl(), QStringLiteral("m"), &network);
    for (const Case &c : cases) {
        // Captures c by reference, which holds because the call finishes within the same round of
        // the loop.
        server.handler = [&](const auto &) { return c.response; };
        SCOPED_TRACE(c.name);
        c.check(call(client));
    }
}

TEST_F(Clients, NoServerGivesATransportErrorNotAPostProcessingError)
{
    // Port 0 makes the system pick a free port, and the QTcpServer closes as the lambda returns,
    // so nothing is listening there when the client connects.
    const quint16 unusedPort = [] { QTcpServer s; s.listen(QHostAddress::LocalHost, 0); return s.serverPort(); }();
    OllamaPostProcessor client(QStringLiteral("http://127.0.0.1:%1").arg(unusedPort), QStringLiteral("m"), &network);
    const Result result = call(client);
    // Needed before the next check, which would also pass if the call had succeeded.
    ASSERT_TRUE(result.error);
    EXPECT_FALSE(result.errorAs<PostProcessingError>());
    EXPECT_EQ(result.errorAs<ScrivoError>()->kind(), ErrorKind::network);
    EXPECT_EQ(result.description(), QStringLiteral("could not connect to 127.0.0.1"));

    // The constructor accepts a bad address; the failure only appears when process() is awaited,
    // where call() can catch it.
    OllamaPostProcessor unformable(QStringLiteral("not a url"), QStringLiteral("m"), &network);
    EXPECT_EQ(call(unformable).description(), QStringLiteral("the server address is not a valid http or https address"));
}

TEST_F(Clients, OpenAISendsBearerKeyTrimmedAndTakesTheFirstChoice)
{
    server.handler = [](const auto &) {
        return Response{200, R"({"id":"x","choices":[{"index":0,"message":{"role":"assistant","content":"First."}},{"message":{"content":"Second."}}]})"};
    };
    // The line break after the key must not reach the header, and the slash after "/v1" must not
    // be doubled in the path.
    OpenAIPostProcessor client(server.baseUrl() + "/v1/", QStringLiteral("gpt-4o-mini"), keySource(secretKey + "\n"), &network);
    EXPECT_EQ(call(client).text, QStringLiteral("First."));
    ASSERT_EQ(server.requests.size(), 1);
    const auto &request = server.requests[0];
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + secretKey.toUtf8());
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(QString::fromUtf8(request.body),
              QStringLiteral(R"({"model":"gpt-4o-mini","messages":[{"role":"system","content":"Fix \"this\"\nplease"},{"role":"user","content":"um héllo wörld "}]})"));
}

TEST_F(Clients, MissingKeysSendNothing)
{
    // A key that was never saved and one made only of white space count as the same missing key.
    for (std::optional<QString> key : {std::optional<QString>(), std::optional<QString>(QStringLiteral(" \t\n"))}) {
        OpenAIPostProcessor openAI(server.baseUrl(), QStringLiteral("m"), keySource(key), &network);
        AnthropicPostProcessor anthropic(QStringLiteral("m"), keySource(key), &network);
        // Comparing optionals makes a call without this error a plain mismatch instead of a
        // dereference of nullopt.
        EXPECT_EQ(call(openAI).errorAs<PostProcessingError>(), std::optional(PostProcessingError::missingAPIKey()));
        EXPECT_EQ(call(anthropic).errorAs<PostProcessingError>(), std::optional(PostProcessingError::missingAPIKey()));
    }
    // A keyring that does not answer is not a key never saved: the message says which.
    OpenAIPostProcessor openAI(server.baseUrl(), QStringLiteral("m"), [] { return keyringNotAnswering(); }, &network);
    // The key source throws a ScrivoError of kind keyring, and the client turns it into a
    // PostProcessingError with its own case while keeping the original wording in the description.
    const auto failure = call(openAI).errorAs<PostProcessingError>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->errorCase(), PostProcessingError::Case::keyringUnavailable);
    EXPECT_TRUE(failure->description().contains(QStringLiteral("keyring did not answer")));
    EXPECT_EQ(server.connections, 0);
}

TEST_F(Clients, OpenAIReplyRules)
{
    // Each row sets exactly one of invalid, decoding and http, which selects the check made in the
    // loop; http 0 means that no status error is expected.
    struct Case { const char *name; Response response; const char *expectedText; bool invalid; bool decoding; int http; };
    // An empty list is well formed but holds no answer, so it is an invalid response, not a
    // decoding error. The third row fails although its first choice is usable: every choice has to
    // decode before the first is taken.
    const Case cases[] = {
        {"empty choices", {200, R"({"choices":[]})"}, nullptr, true, false, 0},
        {"null content", {200, R"({"choices":[{"message":{"content":null}}]})"}, nullptr, false, true, 0},
        {"second choice malformed", {200, R"({"choices":[{"message":{"content":"a"}},{"message":{}}]})"}, nullptr, false, true, 0},
        {"429", {429, "{}"}, nullptr, false, false, 429},
        {"401", {401, "{}"}, nullptr, false, false, 401},
    };
    OpenAIPostProcessor client(server.baseUrl(), QStringLiteral("m"), keySource(secretKey), &network);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.handler = [&](const auto &) { return c.response; };
        const Result r = call(client);
        if (c.invalid) {
            EXPECT_EQ(r.errorAs<PostProcessingError>(), std::optional(PostProcessingError::invalidResponse()));
        }
        if (c.decoding) {
            EXPECT_TRUE(r.errorAs<DecodingError>()) << r.description().toStdString();
        }
        if (c.http) {
            EXPECT_EQ(r.errorAs<PostProcessingError>(), std::optional(PostProcessingError::httpError(c.http))) << r.description().toStdString();
        }
        EXPECT_FALSE(r.description().contains(secretKey));
    }
}

TEST_F(Clients, AnthropicRequestAndTextBlockRules)
{
    // Must be set before the calls below, or they would go to the public service.
    qputenv("ANTHROPIC_BASE_URL", (server.baseUrl() + "/").toUtf8());
    AnthropicPostProcessor client(QStringLiteral("claude-3-5-haiku-latest"), keySource(" " + secretKey + " "), &network);
    struct Case { const char *name; QByteArray body; std::optional<QString> text; bool invalid; bool decoding; };
    // Blocks of other types are skipped and the first text block decides. If that block has no
    // text the reply is invalid, even with "later" in the block after it. A block without a type
    // breaks the expected form and is a decoding error.
    const Case cases[] = {
        {"thinking then text", R"({"content":[{"type":"thinking","thinking":"hm"},{"type":"text","text":" Done. "}]})", QStringLiteral(" Done. "), false, false},
        {"empty content", R"({"content":[]})", std::nullopt, true, false},
        {"no text block", R"({"content":[{"type":"tool_use","id":"t"}]})", std::nullopt, true, false},
        {"text block without text", R"({"content":[{"type":"text"},{"type":"text","text":"later"}]})", std::nullopt, true, false},
        {"block without type", R"({"content":[{"text":"x"}]})", std::nullopt, false, true},
        {"no content", R"({"id":"m"})", std::nullopt, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.handler = [&](const auto &) { return Response{200, c.body}; };
        const Result r = call(client);
        // In the failure rows both sides are nullopt, so this also proves that no text slipped
        // through.
        EXPECT_EQ(r.text, c.text) << r.description().toStdString();
        if (c.invalid) {
            EXPECT_EQ(r.errorAs<PostProcessingError>(), std::optional(PostProcessingError::invalidResponse()));
        }
        if (c.decoding) {
            EXPECT_TRUE(r.errorAs<DecodingError>()) << r.description().toStdString();
        }
    }
    server.handler = [](const auto &) { return Response{401, "{}"}; };
    EXPECT_EQ(call(client).errorAs<PostProcessingError>(), std::optional(PostProcessingError::httpError(401)));

    // Taken after the last call, when the list no longer grows. The first request stands for the
    // others, as the client and its inputs stay the same.
    const auto &request = server.requests[0];
    EXPECT_EQ(request.path, "/v1/messages");
    EXPECT_EQ(request.header("x-api-key"), secretKey.toUtf8());
    EXPECT_EQ(request.header("anthropic-version"), "2023-06-01");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(QString::fromUtf8(request.body),
              QStringLiteral(R"({"model":"claude-3-5-haiku-latest","max_tokens":1024,"system":"Fix \"this\"\nplease","messages":[{"role":"user","content":"um héllo wörld "}]})"));
    qunsetenv("ANTHROPIC_BASE_URL");
    // The default comes back as soon as the variable is gone, so endpoint() reads the environment
    // on each call.
    EXPECT_EQ(AnthropicPostProcessor::endpoint(), QStringLiteral("https://api.anthropic.com/v1/messages"));
}

TEST_F(Clients, KeyNeverFollowsARedirectToAnotherHost)
{
    // The redirect target. Status 307 asks for the same POST again at the new address, so a client
    // that followed it could carry the Authorization header along; the connection count must stay
    // 0.
    HttpTestServer elsewhere;
    // Same address, other port: another origin.
    server.handler = [&](const auto &) { return Response{307, {}, (elsewhere.baseUrl() + "/v1/chat/completions").toUtf8()}; };
    OpenAIPostProcessor client(server.baseUrl() + "/v1", QStringLiteral("m"), keySource(secretKey), &network);
    const Result r = call(client);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(elsewhere.connections, 0);
    EXPECT_FALSE(r.description().contains(secretKey));
}

TEST_F(Clients, OversizedReplyIsCutOff)
{
    // Pads the reply to 6 MiB, above the 4 MiB limit. The JSON is also never closed, so the size
    // message shows that the limit acted before any parsing.
    server.handler = [](const auto &) { Response r{200, R"({"message":{"content":")"}; r.padTo = 6 * 1024 * 1024; return r; };
    OllamaPostProcessor client(server.baseUrl(), QStringLiteral("m"), &network);
    const Result r = call(client);
    EXPECT_EQ(r.description(), QStringLiteral("the reply was larger than 4 MiB; Scrivo stopped reading it"));
}

TEST_F(Clients, TimeLimitAbortsAStalledRequest)
{
    for (bool endless : {false, true}) {
        // The server is shared by both rounds, so the count from the first would otherwise satisfy
        // the second.
        server.disconnects = 0;
        server.handler = [endless](const auto &) { Response r; r.hang = !endless; r.endless = endless; r.body = "{\"message\":"; return r; };
        auto client = std::make_shared<OllamaPostProcessor>(server.baseUrl(), QStringLiteral("m"), &network);
        TimeoutFallbackPostProcessor limited(client, std::chrono::milliseconds(300));
        QElapsedTimer timer;
        timer.start();
        const auto outcome = test::await(limited.processWithFallback(raw, prompt));
        EXPECT_LT(test::elapsedSeconds(timer), 60.0) << "cut at the limit; the server never answers";
        EXPECT_EQ(outcome.text, raw);
        // 300 ms is reported as 0.3 s.
        EXPECT_EQ(outcome.fallbackReason, QStringLiteral("timed out after 0.3 s"));
        QElapsedTimer wait;
        wait.start();
        // The abort reaches the server only through the event loop, which no longer runs once
        // await() has returned, so it is turned here by hand until the disconnect is seen.
        while (server.disconnects == 0 && wait.elapsed() < 15000) // generous: sanitizer builds under load are slow
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(server.disconnects, 1) << "the server sees the request aborted (endless=" << endless << ")";
    }
}

TEST_F(Clients, KeysGoOverPlainHttpOnlyToThisComputer)
{
    // Another host over http: refused before anything is sent, saying why.
    OpenAIPostProcessor lan(QStringLiteral("http://192.0.2.7:8000/v1"), QStringLiteral("m"), keySource(secretKey), &network);
    const Result refused = call(lan);
    // The message names scheme, host and port but leaves out the path "/v1".
    EXPECT_EQ(refused.description(), QStringLiteral("Scrivo sends an API key only over https or to this computer; "
                                                    "http://192.0.2.7:8000 is plain http, where anyone on the network "
                                                    "could read the key"));
    qputenv("ANTHROPIC_BASE_URL", "http://192.0.2.7:8000");
    AnthropicPostProcessor anthropic(QStringLiteral("m"), keySource(secretKey), &network);
    EXPECT_TRUE(call(anthropic).description().startsWith(QStringLiteral("Scrivo sends an API key only over https")));
    qunsetenv("ANTHROPIC_BASE_URL");

    // This computer by name or address is fine; Ollama sends no key and may use any host.
    server.handler = [](const auto &) { return Response{200, R"({"choices":[{"message":{"content":"ok"}}]})"}; };
    // Uses the name localhost with the test server's real port, so plain http is accepted here and
    // the request does arrive.
    OpenAIPostProcessor loopback(QStringLiteral("http://localhost:%1/v1").arg(server.port()), QStringLiteral("m"),
                                 keySource(secretKey), &network);
    EXPECT_EQ(call(loopback).text, QStringLiteral("ok"));
    EXPECT_EQ(server.requests.size(), 1);
}
