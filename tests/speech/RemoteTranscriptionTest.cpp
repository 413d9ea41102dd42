// The remote engine against a loopback HTTP server that the test scripts:
// the request it sends, and every way a server can fail it.
#include "base/Error.h"
#include "base/HttpExchange.h"
#include "speech/RemoteTranscriptionEngine.h"
#include "speech/WavEncoding.h"
#include "support/Async.h"
#include "support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QtEndian>

using namespace scrivo;
using scrivo::test::HttpTestServer;
using Response = HttpTestServer::Response;

namespace {

// The tests look for this text in the Authorization header, where it belongs, and in the failure
// messages, where it must never appear.
const QString secretKey = QStringLiteral("sk-test-Secret123");

// Takes the key by value, so the coroutine holds its own copy and does not depend on the caller's
// variable.
QCoro::Task<std::optional<QString>> readKey(std::optional<QString> key) { co_return key; }

// The form fields of a multipart/form-data body, by name.
QMap<QByteArray, std::pair<QByteArray, QByteArray>> formFields(const HttpTestServer::Request &request)
{
    QMap<QByteArray, std::pair<QByteArray, QByteArray>> fields; // name -> (content type, value)
    const QByteArray type = request.header("Content-Type");
    // The 9 is the length of "boundary=". All that follows is taken as the boundary, so it has to
    // be unquoted and the last parameter of the header.
    const QByteArray boundary = "--" + type.mid(type.indexOf("boundary=") + 9);
    qsizetype at = request.body.indexOf(boundary);
    while (at >= 0) {
        const qsizetype start = at + boundary.size() + 2; // past the CRLF
        // The line break before a delimiter belongs to the delimiter, not to the value. Searching
        // for both together keeps it out of the value and leaves other line breaks, such as those
        // in a prompt, alone.
        const qsizetype next = request.body.indexOf("\r\n" + boundary, start);
        // The closing delimiter has no other after it, so the loop ends here once the last field
        // is read.
        if (next < 0)
            break;
        const QByteArray part = request.body.mid(start, next - start);
        const qsizetype headEnd = part.indexOf("\r\n\r\n");
        // Skips the blank line (4 bytes) and takes the rest untouched, because the value may be
        // binary audio.
        const QByteArray head = part.left(headEnd), value = part.mid(headEnd + 4);
        // Takes the first match, so name= has to stand before filename=, which ends in the same
        // letters.
        const qsizetype nameAt = head.indexOf("name=\"") + 6;
        const QByteArray name = head.mid(nameAt, head.indexOf('"', nameAt) - nameAt);
        QByteArray contentType;
        if (const qsizetype t = head.indexOf("Content-Type: "); t >= 0)
            contentType = head.mid(t + 14).split('\r').first();
        fields.insert(name, {contentType, value});
        // Steps over the line break, so that `at` is again the first byte of a delimiter, as at
        // the start of each pass.
        at = next + 2;
    }
    return fields;
}

// `server` is declared before `settings`, whose initial value asks it for its address. That
// address ends in a slash on purpose: the path in the request must still come out without a double
// one.
struct Remote : ::testing::Test {
    QNetworkAccessManager network;
    HttpTestServer server;
    RemoteTranscriptionSettings settings{server.baseUrl() + QStringLiteral("/v1/"), QStringLiteral("whisper-1")};
    std::optional<QString> key;
    RemoteTranscriptionLimits limits;

    std::unique_ptr<RemoteTranscriptionEngine> engine()
    {
        // Settings and key are handed over as functions that read the fixture, the limits as an
        // argument. transcribe() builds a new engine for each call, so a test can change any of
        // them beforehand.
        return std::make_unique<RemoteTranscriptionEngine>([this] { return settings; },
                                                           [this] { return readKey(key); }, &network, limits);
    }
    // The text, or the failure's description.
    QString transcribe(DictationLanguage language = DictationLanguage::english, QString prompt = {})
    {
        auto e = engine();
        try {
            // 8000 samples are half a second at 16 kHz; the WAV checks rely on this count and on
            // the value 0.25.
            return test::await(e->request(std::vector<float>(8000, 0.25f), language, prompt)).text;
        } catch (...) {
            // Failures become text with a prefix, so a test can compare either outcome as one
            // string.
            return QStringLiteral("error: ") + describeError(std::current_exception());
        }
    }
};

} // namespace

TEST_F(Remote, SendsTheRecordingAsWavWithTheFormFieldsAndReadsTheText)
{
    // The marker and the outer spaces must be gone from the result, so a server's text is cleaned
    // up too.
    server.handler = [](const auto &) { return Response{200, R"({"text":" Hello [BLANK_AUDIO] world. "})"}; };
    struct Case {
        const char *name;
        DictationLanguage language;
        QString prompt;
        std::optional<QString> key;
    };
    // The first prompt holds a line break followed by dashes, which looks like the start of a
    // delimiter and must arrive unchanged. A key of blanks only counts as no key.
    const Case cases[] = {
        {"pinned language, prompt and key", DictationLanguage::german, QStringLiteral("Scrivo, QCoro\r\n--x"), secretKey},
        {"detected language, no prompt, no key", DictationLanguage::automatic, {}, std::nullopt},
        {"empty key", DictationLanguage::english, {}, QStringLiteral("  ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        key = c.key;
        EXPECT_EQ(transcribe(c.language, c.prompt), QStringLiteral("Hello world."));
        ASSERT_EQ(server.requests.size(), 1);
        const auto &request = server.requests[0];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/v1/audio/transcriptions");
        EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data; boundary="));
        const bool keySent = c.key && !c.key->trimmed().isEmpty();
        EXPECT_EQ(request.header("Authorization"), keySent ? "Bearer " + secretKey.toUtf8() : QByteArray());
        const auto fields = formFields(request);
        EXPECT_EQ(fields.value("model").second, "whisper-1");
        EXPECT_EQ(fields.value("response_format").second, "json");
        // With automatic detection the field is left out altogether, not sent with some value for
        // "auto".
        EXPECT_EQ(fields.contains("language"), !c.language.isAuto());
        if (!c.language.isAuto())
            EXPECT_EQ(fields.value("language").second, c.language.whisperCode()->toUtf8());
        // A missing field also reads as empty here, so the next check is needed to tell "not sent"
        // from "sent empty".
        EXPECT_EQ(fields.value("prompt").second, c.prompt.toUtf8());
        EXPECT_EQ(fields.contains("prompt"), !c.prompt.isEmpty());
        const auto [type, wav] = fields.value("file");
        EXPECT_EQ(type, "audio/wav");
        // A 44-byte header and two bytes for each sample, 16044 in all. This is an ASSERT because
        // the reads below use fixed offsets.
        ASSERT_EQ(wav.size(), 44 + 2 * 8000);
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 20), 1);      // PCM
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 22), 1);      // mono
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 16000u); // Hz
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16);     // bits
        // 8000 samples of 2 bytes; that this equals the sample rate is a coincidence.
        EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), 16000u); // data bytes
        // 0.25 * 32767 = 8191.75, which rounds to 8192.
        EXPECT_EQ(qFromLittleEndian<qint16>(wav.constData() + 44), qint16(8192)); // 0.25 of full scale
    }
}

TEST_F(Remote, EveryServerFailureIsAClearMessageWithoutTheKey)
{
    key = secretKey;
    HttpTestServer elsewhere;
    // Takes away the part of the limit that grows with the recording, so the row that stalls is
    // cut at its 400 ms exactly as its message says.
    limits.perAudioSecond = {};
    struct Case {
        const char *name;
        Response response;
        QString expected;
        int limitMs = 120000; // out of a busy machine's reach: only the stall meets its limit
    };
    // Of the two oversized replies, the one with status 200 is reported for its size and the one
    // with 502 for its status: an error status comes before the size.
    const Case cases[] = {
        {"error status", {500, R"({"error":"boom"})"}, QStringLiteral("error: the server answered with HTTP 500")},
        {"key refused", {401, R"({"error":"bad key"})"}, QStringLiteral("error: the server refused the API key (HTTP 401)")},
        {"not JSON", {200, "<html>busy</html>"}, QStringLiteral("error: the server's answer was not the expected JSON")},
        {"no text", {200, R"({"segments":[]})"}, QStringLiteral("error: the server's answer had no \"text\"")},
        {"50 MB", [] { Response r{200, R"({"text":")"}; r.padTo = 50 * 1024 * 1024; return r; }(),
         QStringLiteral("error: the reply was larger than 1 MiB; Scrivo stopped reading it")},
        {"50 MB error page", [] { Response r{502, "x"}; r.padTo = 50 * 1024 * 1024; return r; }(),
         QStringLiteral("error: the server answered with HTTP 502")},
        {"stalls", [] { Response r; r.hang = true; return r; }(), QStringLiteral("error: 127.0.0.1 did not answer within 0.4 s"),
         400},
        {"redirect to another host", {307, {}, (elsewhere.baseUrl() + "/v1/audio/transcriptions").toUtf8()},
         QStringLiteral("error: the server redirected the request elsewhere; Scrivo did not follow")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.handler = [&](const auto &) { return c.response; };
        limits.base = std::chrono::milliseconds(c.limitMs);
        QElapsedTimer timer;
        timer.start();
        const QString result = transcribe();
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(result.contains(secretKey));
        EXPECT_LT(timer.elapsed(), 60000);
    }
    EXPECT_EQ(elsewhere.connections, 0) << "the recording and key never reach another host";
}

TEST_F(Remote, RecordingsAndKeysCrossTheNetworkOnlyOverHttps)
{
    struct Case {
        const char *host;
        bool loopback;
    };
    // The whole 127 range counts as this computer, and upper or lower case does not matter. A
    // private network address does not count, nor does a name that merely begins with "localhost".
    for (const Case &c : {Case{"127.0.0.1", true}, Case{"127.8.9.10", true}, Case{"::1", true}, Case{"localhost", true},
                          Case{"LocalHost", true}, Case{"192.168.1.20", false}, Case{"10.0.0.1", false},
                          Case{"localhost.example.com", false}, Case{"transcribe.example.com", false}}) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(isLoopbackHost(QString::fromLatin1(c.host)), c.loopback);
    }

    // The refusal names the scheme, host and port but leaves out the path.
    settings.baseURL = QStringLiteral("http://192.0.2.7:8080/v1");
    EXPECT_EQ(transcribe(), QStringLiteral("error: Scrivo sends recordings only over https or to this computer; "
                                           "http://192.0.2.7:8080 is plain http, where anyone on the network could listen"));
    // Loopback by name works over plain http.
    server.handler = [](const auto &) { return Response{200, R"({"text":"ok"})"}; };
    settings.baseURL = QStringLiteral("http://localhost:%1/v1").arg(server.port());
    EXPECT_EQ(transcribe(), QStringLiteral("ok"));
    settings.baseURL = QString();
    EXPECT_EQ(transcribe(), QStringLiteral("error: no server address is set"));

    // The same rule for a key sent anywhere.
    const QUrl lan(QStringLiteral("http://192.0.2.7/v1/chat/completions"));
    // An empty string means the request may go out. Plain http is fine as long as nothing private
    // is sent, an API key makes it a refusal, and https lifts that again.
    EXPECT_EQ(plainHttpRefusal(lan, HttpPost::Privacy::none), QString());
    EXPECT_EQ(plainHttpRefusal(lan, HttpPost::Privacy::apiKey),
              QStringLiteral("Scrivo sends an API key only over https or to this computer; http://192.0.2.7 is plain "
                             "http, where anyone on the network could read the key"));
    EXPECT_EQ(plainHttpRefusal(QUrl(QStringLiteral("https://192.0.2.7/v1")), HttpPost::Privacy::apiKey), QString());
}

TEST_F(Remote, AnAddressThatDoesNotAnswerFailsWithinTheConnectLimit)
{
    // A documentation address over https: nothing answers (or the network says so at once).
    settings.baseURL = QStringLiteral("https://192.0.2.1/v1");
    limits.connect = std::chrono::milliseconds(300);
    QElapsedTimer timer;
    timer.start();
    const QString result = transcribe();
    // Only the prefix is compared, because the rest depends on whether the network reports a
    // failure itself or the limit cuts the attempt off.
    EXPECT_TRUE(result.startsWith(QStringLiteral("error: "))) << result.toStdString();
    EXPECT_LT(timer.elapsed(), 60000) << "cut at the connect limit, not the system's minutes: " << result.toStdString();
}

TEST(WavEncoding, ClampsAndRoundsSamples)
{
    const QByteArray wav = encodeWav16kMono({-2.0f, -1.0f, 0.0f, 0.5f, 1.0f, 3.0f});
    ASSERT_EQ(wav.size(), 44 + 12);
    // The RIFF size field leaves out its own first 8 bytes: 44 - 8 = 36, plus 12 bytes for six
    // samples.
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), 36u + 12u);
    // Samples are clamped to -1 to 1 and scaled by 32767, so -2 gives -32767 and 3 gives 32767,
    // and -32768 does not occur. 0.5 becomes 16383.5 and rounds up to 16384.
    const qint16 expected[] = {-32767, -32767, 0, 16384, 32767, 32767};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i), expected[i]) << i;
}
