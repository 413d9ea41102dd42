// Versions, the signed release feed, and the update check against a local
// HTTPS server with a test key: newer, same and older releases, a feed signed
// with another key, an unreachable host, a malformed feed.
#include "base/Error.h"
#include "support/Async.h"
#include "support/HttpTestServer.h"
#include "support/TestSigningKey.h"
#include "support/TlsTestIdentity.h"
#include "updates/ReleaseFeed.h"
#include "updates/UpdateChecker.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>


using namespace scrivo;
using namespace scrivo::test;

namespace {

using KeyPair = TestSigningKey;
// Each call value-initialises a new TestSigningKey. The tests that refuse a foreign signature need
// two calls to give two different pairs.
KeyPair newKeyPair() { return {}; }

// The arguments are pasted in unescaped, so a quote or backslash in either would break the JSON.
// Inside the raw literal, \n stays a backslash and an n, which is JSON's own escape, so a parsed
// release has a real line break in its notes.
QByteArray releaseJson(const char *version, const char *page = "https://scrivo.app/download")
{
    return QByteArray(R"({"version":")") + version + R"(","notes":"Faster dictation.\nFixes.","downloadPage":")" + page + "\"}";
}

} // namespace

TEST(VersionNumber, Ordering)
{
    // The third value is the sign of left compared with right. Missing parts count as zero (0.1
    // equals 0.1.0), parts compare as numbers and not as text (0.10.0 is above 0.9.0), and a
    // pre-release sorts below its release.
    const std::tuple<const char *, const char *, int> cases[] = {
        {"0.1.0", "0.1.0", 0},     {"0.1", "0.1.0", 0},       {"0.2.0", "0.1.9", 1},
        {"0.10.0", "0.9.0", 1},    {"1.0.0", "1.0.0-rc.1", 1}, {"1.0.0-beta.2", "1.0.0-beta.1", 1},
        {"2", "1.99.99", 1},
    };
    for (const auto &[a, b, sign] : cases) {
        const auto left = VersionNumber::parse(QLatin1String(a)), right = VersionNumber::parse(QLatin1String(b));
        // Stops the test here if either side fails to parse, because the next line dereferences
        // both optionals.
        ASSERT_TRUE(left && right) << a << " " << b;
        EXPECT_EQ((*left <=> *right) > 0 ? 1 : (*left <=> *right) < 0 ? -1 : 0, sign) << a << " vs " << b;
    }
    // A lone number such as "2" parses above, so "99999999" is refused for its size and not for
    // having one part. "1.0.0.0.0" has too many parts, and "1.0-" has a dash with nothing after
    // it.
    for (const char *bad : {"", "v1.0", "1..0", "1.0.0.0.0", "1.0-", "1.0 beta", "99999999"})
        EXPECT_FALSE(VersionNumber::parse(QLatin1String(bad))) << bad;
}

TEST(ReleaseFeed, OnlyASignedWellFormedFeedIsRead)
{
    const KeyPair ours = newKeyPair(), theirs = newKeyPair();
    const QByteArray feed = ReleaseFeed::sign(releaseJson("0.2.0"), ours.privateKey);
    const Release release = ReleaseFeed::verify(feed, ours.publicKey);
    EXPECT_EQ(release.version.text(), QStringLiteral("0.2.0"));
    EXPECT_EQ(release.notes, QStringLiteral("Faster dictation.\nFixes."));
    EXPECT_EQ(release.downloadPage, QUrl(QStringLiteral("https://scrivo.app/download")));

    QByteArray tampered = feed;
    // Changes the signed text but leaves the signature as it was. The version has to appear
    // literally in the feed, or the replacement would do nothing and the row below would be
    // accepted.
    tampered.replace("0.2.0", "9.9.9");
    // Each phrase need only occur somewhere in the error's description. The rows with bad release
    // contents are signed with our own key, so that they get past the signature check and fail on
    // the contents. The "format" row depends on the exact spacing that sign() writes.
    const std::pair<QByteArray, const char *> refused[] = {
        {ReleaseFeed::sign(releaseJson("0.2.0"), theirs.privateKey), "not signed with Scrivo's release key"},
        {tampered, "not signed with Scrivo's release key"},
        {"not json", "the feed is not valid JSON"},
        {"[1,2]", "the feed is not an object"},
        {QByteArray(feed).replace("\"format\": 2", "\"format\": 1"), "not feed format 2"},
        {R"({"format":2,"release":"{}"})", "\"signature\" is missing"},
        {R"({"format":2,"release":"{}","signature":"***"})", "the signature is not base64"},
        {ReleaseFeed::sign(releaseJson("next"), ours.privateKey), "the version is not a version number"},
        {ReleaseFeed::sign(releaseJson("0.2.0", "http://scrivo.app/download"), ours.privateKey), "not an https address"},
        {ReleaseFeed::sign(R"({"version":"0.2.0","downloadPage":"https://scrivo.app"})", ours.privateKey), "\"notes\" is missing"},
        {QByteArray(ReleaseFeed::maxBytes + 1, ' '), "larger than 256 KiB"},
    };
    for (const auto &[document, phrase] : refused) {
        try {
            ReleaseFeed::verify(document, ours.publicKey);
            // Reached only when verify() returns without throwing. ADD_FAILURE is not fatal, so
            // the remaining rows still run.
            ADD_FAILURE() << "accepted: " << phrase;
        } catch (const ScrivoError &error) {
            EXPECT_TRUE(error.description().contains(QLatin1String(phrase))) << error.description().toStdString();
        }
    }
}

// The release tooling's script signs feeds that the checker accepts.
TEST(ReleaseFeed, SigningScriptWritesAFeedTheCheckerAccepts)
{
    // The private key is written in here, and the directory is deleted when the test returns, also
    // after a failed ASSERT.
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("release-key.pem")), notes = dir.filePath(QStringLiteral("notes.txt"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"), {"genpkey", "-algorithm", "ed25519", "-out", key}), 0);
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Line one \"quoted\"\nLine two\n");
    // Closing flushes the notes to disk; the script, a separate process, could otherwise read an
    // empty file.
    file.close();
    QProcess publicKey;
    // The DER form of an Ed25519 public key ends with the 32 raw key bytes, which is the form
    // passed to verify() below. A shell is needed for the pipe.
    publicKey.start(QStringLiteral("sh"), {"-c", QStringLiteral("openssl pkey -in '%1' -pubout -outform DER | tail -c 32").arg(key)});
    ASSERT_TRUE(publicKey.waitForFinished());
    QProcess script;
    script.start(QStringLiteral(SCRIVO_SOURCE_DIR "/scripts/sign-release-feed.sh"),
                 {key, QStringLiteral("1.2.0"), notes, QStringLiteral("https://scrivo.app/download")});
    ASSERT_TRUE(script.waitForFinished());
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    const Release release = ReleaseFeed::verify(script.readAllStandardOutput(), publicKey.readAllStandardOutput());
    EXPECT_EQ(release.version.text(), QStringLiteral("1.2.0"));
    // Quotes, the inner line break and the final newline must all survive the script's JSON
    // encoding unchanged.
    EXPECT_EQ(release.notes, QStringLiteral("Line one \"quoted\"\nLine two\n"));
}

namespace {

// GoogleTest builds a new fixture for each test, so every test has its own key pair and network
// manager.
struct UpdateCheck : ::testing::Test {
    const TlsIdentity &identity = loopbackTlsIdentity();
    // Held in an optional so that one test can end the trust early with reset().
    std::optional<TrustLoopbackCertificate> trust{std::in_place};
    KeyPair keys = newKeyPair();
    QNetworkAccessManager network;

    void SetUp() override { ASSERT_FALSE(identity.certificate.isNull()) << "openssl could not make a test certificate"; }

    // Builds a new checker for each call and waits for its result, so the local checker outlives
    // the request. Successive calls share only the network manager and the keys.
    UpdateCheckResult check(const QString &feed, const QString &current = QStringLiteral("0.2.0"), int timeoutMs = 5000)
    {
        UpdateChecker checker(network, {QUrl(feed), keys.publicKey}, current, timeoutMs);
        return test::await(checker.check());
    }
    static HttpTestServer::Response serve(QByteArray body, int status = 200)
    {
        HttpTestServer::Response r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
};

} // namespace

TEST_F(UpdateCheck, ComparesTheSignedReleaseWithThisVersion)
{
    HttpTestServer server(identity);
    server.handler = [this](const HttpTestServer::Request &) { return serve(ReleaseFeed::sign(releaseJson("0.3.0"), keys.privateKey)); };
    const QString feed = server.baseUrl() + QStringLiteral("/feed.json");
    // The feed offers 0.3.0 throughout and only the running version changes. 0.4.1 is newer than
    // the feed and counts as up to date, so no downgrade is offered; 0.3.0-rc.1 is older than
    // 0.3.0 and gets the update.
    const std::pair<const char *, UpdateCheckResult::Outcome> cases[] = {
        {"0.2.0", UpdateCheckResult::Outcome::updateAvailable},
        {"0.3.0", UpdateCheckResult::Outcome::upToDate},
        {"0.4.1", UpdateCheckResult::Outcome::upToDate},
        {"0.3.0-rc.1", UpdateCheckResult::Outcome::updateAvailable},
    };
    for (const auto &[current, expected] : cases) {
        const UpdateCheckResult result = check(feed, QLatin1String(current));
        EXPECT_EQ(result.outcome, expected) << current << " " << result.problem.toStdString();
        // The release is filled in even when the outcome is upToDate.
        ASSERT_TRUE(result.release);
        EXPECT_EQ(result.release->version.text(), QStringLiteral("0.3.0"));
    }
    ASSERT_FALSE(server.requests.isEmpty());
    EXPECT_EQ(server.requests[0].method, "GET");
    EXPECT_EQ(server.requests[0].path, "/feed.json");
}

TEST_F(UpdateCheck, FailuresSayWhatWentWrong)
{
    HttpTestServer server(identity);
    const KeyPair other = newKeyPair();
    QByteArray body;
    int status = 200;
    bool hang = false;
    // Captures by reference, so each request is answered with whatever the loop below last put in
    // body, status and hang.
    server.handler = [&](const HttpTestServer::Request &) {
        HttpTestServer::Response r = serve(body, status);
        r.hang = hang;
        return r;
    };
    const QString feed = server.baseUrl() + QStringLiteral("/feed.json");
    struct Case {
        const char *name;
        QByteArray body;
        int status = 200;
        bool hang = false;
        QString expected;
    };
    // The wrongly signed feed claims 9.0.0, so ignoring the signature would show up as an
    // available update. The oversized body is all spaces, which is not JSON either, yet the size
    // must be the reported reason.
    const Case cases[] = {
        {"bad signature", ReleaseFeed::sign(releaseJson("9.0.0"), other.privateKey), 200, false,
         QStringLiteral("the release information is not signed with Scrivo's release key")},
        {"malformed", "{\"format\":2", 200, false, QStringLiteral("the release information is malformed (the feed is not valid JSON)")},
        {"not found", "missing", 404, false, QStringLiteral("the server answered 404")},
        {"oversized", QByteArray(ReleaseFeed::maxBytes + 10, ' '), 200, false,
         QStringLiteral("the release information is malformed (it is larger than 256 KiB)")},
        {"silent", {}, 200, true, QStringLiteral("timed out after 1 s")},
    };
    for (const Case &c : cases) {
        body = c.body;
        status = c.status;
        hang = c.hang;
        // The silent case waits out this limit, and its expected text, "1 s", comes from these
        // 1000 ms.
        const UpdateCheckResult result = check(feed, QStringLiteral("0.2.0"), 1000);
        EXPECT_EQ(result.outcome, UpdateCheckResult::Outcome::failed) << c.name;
        EXPECT_EQ(result.problem, c.expected) << c.name;
        EXPECT_FALSE(result.release) << c.name;
    }
    // Nothing is expected to listen on port 1, so the connection fails. The next check uses the
    // same host and port over http, and must be refused for its scheme instead.
    EXPECT_EQ(check(QStringLiteral("https://127.0.0.1:1/feed.json")).problem, QStringLiteral("could not connect to 127.0.0.1"));
    EXPECT_EQ(check(QStringLiteral("http://127.0.0.1:1/feed.json")).problem,
              QStringLiteral("the feed address is not an https address"));
}

// Each byte arrives well within the silence limit, but the whole exchange is
// bounded too: the check ends at its total limit, not minutes later.
TEST_F(UpdateCheck, AServerThatDripsBytesIsCutOffAtTheTotalLimit)
{
    HttpTestServer server(identity);
    server.handler = [this](const HttpTestServer::Request &) {
        HttpTestServer::Response r = serve(ReleaseFeed::sign(releaseJson("0.3.0"), keys.privateKey));
        // One byte every 50 ms is about 40 bytes in 2 s. The release JSON alone is 100 bytes, or 5
        // s, so the answer cannot be complete by the limit.
        r.chunkBytes = 1;
        r.chunkDelayMs = 50;
        return r;
    };
    // Built directly because check() has no parameter for the total limit. The 60 s silence limit
    // is far above both the 50 ms gaps and the 2 s total, so only the total can end this check.
    UpdateChecker checker(network, {QUrl(server.baseUrl() + QStringLiteral("/feed.json")), keys.publicKey},
                          QStringLiteral("0.2.0"), /*timeoutMs=*/60000, /*totalLimitMs=*/2000);
    QElapsedTimer took;
    took.start();
    const UpdateCheckResult result = test::await(checker.check());
    EXPECT_EQ(result.outcome, UpdateCheckResult::Outcome::failed);
    EXPECT_EQ(result.problem, QStringLiteral("the server took longer than 2 s in all to answer; try again later"));
    // Leaves 100 ms of slack, since Qt's coarse timers may fire up to 5% early.
    EXPECT_GE(took.elapsed(), 1900);
    EXPECT_LT(took.elapsed(), 30000) << "at the total limit, not when the drip ends";
}

TEST_F(UpdateCheck, AnUntrustedServerIsNotBelieved)
{
    trust.reset(); // the test certificate is no longer trusted
    HttpTestServer server(identity);
    // The feed is newer and correctly signed, so the certificate is the only reason left for the
    // check to fail.
    server.handler = [this](const HttpTestServer::Request &) { return serve(ReleaseFeed::sign(releaseJson("0.3.0"), keys.privateKey)); };
    const UpdateCheckResult result = check(server.baseUrl() + QStringLiteral("/feed.json"));
    EXPECT_EQ(result.outcome, UpdateCheckResult::Outcome::failed);
    EXPECT_EQ(result.problem, QStringLiteral("the secure connection to 127.0.0.1 could not be verified"));
}

TEST_F(UpdateCheck, WithoutAFeedUpdatesComeFromThePackageManager)
{
    // A null string becomes an empty URL, which gives an outcome of its own and not a failure.
    EXPECT_EQ(check(QString()).outcome, UpdateCheckResult::Outcome::fromPackageManager);
    // Depends on how the tests were built: a build configured with a feed would fail here.
    EXPECT_FALSE(UpdateSource::builtIn().isConfigured()) << "the default build has no feed";
}
