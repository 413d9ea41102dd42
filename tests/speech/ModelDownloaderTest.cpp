/*
 * Runs ModelDownloader against a local HTTP server, from request to finished file on disk. The
 * fixture points the download address at that server and supplies its own catalog entry, so size
 * and checksum match bytes made in memory. Each test installs a server handler, then starts
 * downloads through the helpers, which wait for the result or turn an error into its text.
 * Handlers must be set before a download starts.
 */
#include "base/Error.h"
#include "speech/ModelDownloader.h"
#include "support/Async.h"
#include "support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

using namespace scrivo;
using scrivo::test::HttpTestServer;
using Response = HttpTestServer::Response;

namespace {

const QString modelId = QStringLiteral("openai_whisper-base");

struct Downloads : ::testing::Test {
    QNetworkAccessManager network;
    HttpTestServer server;
    QTemporaryDir dir;
    // Takes `network`, so it has to be declared after it: members are built in order and destroyed
    // in reverse.
    ModelDownloader downloader{network};
    QByteArray model = QByteArray("lmgg") + QByteArray(300000, 'w');
    std::vector<double> progress;

    void SetUp() override
    {
        qputenv("HF_ENDPOINT", server.baseUrl().toUtf8());
        // The checksum is computed from `model` when asked for, so the entry describes exactly the
        // bytes served. Ids other than modelId are unknown.
        downloader.catalog = [this](const QString &id) -> std::optional<ModelFiles::RemoteFile> {
            if (id != modelId)
                return std::nullopt;
            return ModelFiles::RemoteFile{QStringLiteral("ggml-base.bin"),
                                          QString::fromLatin1(QCryptographicHash::hash(model, QCryptographicHash::Sha1).toHex()),
                                          model.size()};
        };
        // Short enough for the stall cases to end quickly, yet longer than the 100 ms pauses of
        // the trickle case.
        downloader.stallTimeout = std::chrono::milliseconds(400);
    }
    // The variable belongs to the process, so without this later tests would use the address of a
    // server that is gone.
    void TearDown() override { qunsetenv("HF_ENDPOINT"); }

    // Serves the model honouring Range requests; `cutAt` drops the first transfer there.
    void serveModel(std::optional<qint64> cutAt = std::nullopt)
    {
        server.handler = [this, cutAt](const HttpTestServer::Request &request) {
            qint64 from = 0;
            const QByteArray range = request.header("Range");
            // For "bytes=100000-" the dash is at index 12, so the 6 characters after the prefix
            // are read as the offset 100000.
            if (range.startsWith("bytes="))
                from = range.mid(6, range.indexOf('-') - 6).toLongLong();
            Response r;
            r.status = from > 0 ? 206 : 200;
            if (from > 0)
                r.extraHeaders = "Content-Range: bytes " + QByteArray::number(from) + "-" + QByteArray::number(model.size() - 1) + "/" + QByteArray::number(model.size()) + "\r\n";
            const QByteArray rest = model.mid(from);
            // Only the first request is cut; later ones, and those that already ask for a range,
            // get all the remaining bytes.
            if (cutAt && from == 0 && server.requests.size() == 1) {
                r.body = rest.left(*cutAt);
                // Declares the full length but sends less and closes, which lets the client see
                // that the transfer broke off.
                r.declaredLength = rest.size();
                r.closeAfter = true;
            } else {
                r.body = rest;
            }
            return r;
        };
    }

    QString get()
    {
        return test::await(downloader.download(modelId, dir.path(), [this](double p) { progress.push_back(p); }));
    }
    QString folder() const { return *ModelFiles::localModelFolder(modelId, dir.path()); }
    // Runs a whole download and returns the error's text, or an empty string if it succeeded.
    QString failure()
    {
        try {
            get();
        } catch (const ScrivoError &e) {
            return e.description();
        }
        return {};
    }
};

} // namespace

TEST_F(Downloads, CompletesVerifiesAndReportsProgress)
{
    serveModel();
    EXPECT_EQ(get(), folder());
    QFile file(QDir(folder()).filePath(QStringLiteral("ggml-base.bin")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), model);
    EXPECT_FALSE(QFile::exists(file.fileName() + ".part"));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
    // Progress may repeat a value but must not fall back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(server.requests[0].path, "/ggerganov/whisper.cpp/resolve/main/ggml-base.bin");
}

TEST_F(Downloads, InterruptedTransferResumesWithARange)
{
    serveModel(100000);
    EXPECT_EQ(get(), folder());
    // Qt may retry the cut request once by itself; Scrivo's own resume asks for the rest.
    ASSERT_GE(server.requests.size(), 2);
    const QByteArray range = server.requests.last().header("Range");
    // A range from 0 would be a fresh start, so it does not count as resuming.
    EXPECT_TRUE(range.startsWith("bytes=") && !range.startsWith("bytes=0-")) << range.toStdString();
    QFile file(QDir(folder()).filePath(QStringLiteral("ggml-base.bin")));
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), model);
}

TEST_F(Downloads, FailuresLeaveNoModelBehind)
{
    struct Case { const char *name; std::function<Response(const HttpTestServer::Request &)> handler; const char *message; };
    // The wrong bytes have the right length, so only the checksum can tell. The trickle sends 64
    // bytes every 100 ms, about 640 a second: it is never silent for 400 ms, but the 300004 bytes
    // would take nearly eight minutes.
    const Case cases[] = {
        {"wrong bytes", [this](const auto &) { return Response{200, QByteArray(model.size(), 'x')}; }, "checksum"},
        {"404", [](const auto &) { return Response{404, "missing"}; }, "HTTP 404"},
        {"stall", [](const auto &) { Response r{200, "lmgg"}; r.declaredLength = 1000000; return r; }, "stalled"},
        {"a trickle that is never silent for long", [this](const auto &) {
             Response r{200, model};
             r.chunkBytes = 64;
             r.chunkDelayMs = 100;
             return r;
         }, "stalled"},
        {"redirect to http", [](const auto &) { Response r{302}; r.location = "http://127.0.0.1:1/x.bin"; return r; }, "not https"},
    };
    // Failed downloads are tried again, so a low limit keeps each row short.
    downloader.maxAttempts = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.handler = c.handler;
        // The second failure() runs another download, but only when the check has failed and its
        // message is built.
        EXPECT_TRUE(failure().contains(QLatin1String(c.message))) << failure().toStdString();
        EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("ggml-base.bin"))));
        EXPECT_FALSE(ModelFiles::modelFileIn(folder()));
    }
    EXPECT_TRUE(failure().size() > 0);
    EXPECT_TRUE(QString::fromStdString([&] {
        try { test::await(downloader.download(QStringLiteral("../evil"), dir.path(), nullptr)); } catch (const ScrivoError &e) { return e.description().toStdString(); }
        return std::string();
    }()).contains(QLatin1String("not a model")));
}

// Both are started before either is awaited, so the second call finds the first still running and
// must join it. One request on the server proves it.
TEST_F(Downloads, TwoDownloadsOfOneIdShareOneTransfer)
{
    serveModel();
    auto first = downloader.download(modelId, dir.path(), nullptr);
    auto second = downloader.download(modelId, dir.path(), nullptr);
    EXPECT_EQ(test::await(std::move(first)), folder());
    EXPECT_EQ(test::await(std::move(second)), folder());
    EXPECT_EQ(server.requests.size(), 1);
}
