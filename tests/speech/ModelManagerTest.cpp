/*
 * Runs ModelManager against a scripted engine and files in a temporary folder, so no real model is
 * ever loaded. The tests put files where ModelFiles looks for them, build a manager over that
 * folder and await its tasks. They then compare what the manager reports for a model id with the
 * ordered list of calls the engine received. Tests that need a server set HF_ENDPOINT to a
 * loopback one before they build the downloader, and unset it at the end because the variable
 * belongs to the whole process.
 */
#include "base/Error.h"
#include "base/Notifier.h"
#include "base/TaskScope.h"
#include "speech/ModelFiles.h"
#include "speech/ModelManager.h"
#include "speech/ModelDownloader.h"
#include "support/Async.h"
#include "support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

using namespace scrivo;
using Status = ModelManager::ModelStatus;
using scrivo::test::HttpTestServer;

namespace {

// Records what it was asked to do; fails loads of ids in `broken`.
class FakeEngine : public TranscriptionEngine {
public:
    // In order of arrival: "load <id>", "unload", "gpu on", "gpu off". Several tests compare the
    // whole list, so one extra call to the engine fails them.
    QStringList calls;
    QStringList broken;
    Notifier *gate = nullptr; // loads wait for it when set
    QCoro::Task<void> loadModel(QString id) override
    {
        // Recorded before the wait, so a test can see that the load has reached the engine while
        // the gate still holds it.
        calls << "load " + id;
        if (gate)
            co_await gate->wait();
        // Comes after the recording, so a failed load shows in `calls` too. The text thrown here
        // is what the manager's error status is expected to carry.
        if (broken.contains(id))
            throw ScrivoError(ErrorKind::modelUnusable, QStringLiteral("cannot load ") + id);
        co_return;
    }
    // An empty result will do: these tests look at loading and unloading only.
    QCoro::Task<TranscriptionResult> transcribe(TranscriptionRequest) override { co_return TranscriptionResult{}; }
    QCoro::Task<void> unloadModel() override
    {
        calls << QStringLiteral("unload");
        co_return;
    }
    void setUseGpu(bool use) override { calls << (use ? QStringLiteral("gpu on") : QStringLiteral("gpu off")); }
};

// gtest builds a new fixture for each test, so each starts with an empty folder and an empty call
// list. The folder and the engine outlive the managers, which the tests create as locals and which
// work on both.
struct Manager : ::testing::Test {
    QTemporaryDir dir;
    FakeEngine engine;

    // Writes a file that passes for a model, four magic bytes and then filler, and returns its
    // size for comparison with Status::downloaded(size). `bytes` must be at least 4, or the
    // returned number no longer matches the file.
    qint64 putModel(const QString &id, int bytes = 1000)
    {
        const QString folder = *ModelFiles::localModelFolder(id, dir.path());
        QDir().mkpath(folder);
        // The same file name for each id, not the one a download uses (ggml-base.en.bin, for
        // instance); the manager is expected to find it all the same. The file is closed, and so
        // written out, when `f` goes out of scope.
        QFile f(QDir(folder).filePath(QStringLiteral("ggml-model.bin")));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("lmgg") + QByteArray(bytes - 4, 'x'));
        return bytes;
    }
    // Keeps this thread's event loop turning, at most 10 ms of events a pass, because timers and
    // resumed coroutines need it to make progress. It returns silently when the time is up, so the
    // caller has to check the state afterwards.
    static void waitUntil(const std::function<bool()> &done, int ms = 30000) // a hang guard only
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

const QString base = QStringLiteral("openai_whisper-base");
const QString small = QStringLiteral("openai_whisper-small_216MB");
const QString english = QStringLiteral("openai_whisper-base.en");

} // namespace

TEST_F(Manager, StatusesFromDiskAndPreferredModel)
{
    // Not the helper's default size, so the 500 in the status can only come from this file.
    putModel(base, 500);
    ModelManager manager(dir.path(), engine, nullptr);
    test::await(manager.refreshStatuses());
    // Each catalogue model gets a status, also those with nothing on disk.
    EXPECT_EQ(manager.statuses().size(), WhisperModelInfo::catalog().size());
    EXPECT_EQ(manager.status(base), Status::downloaded(500));
    EXPECT_EQ(manager.status(small), Status::notDownloaded());
    EXPECT_EQ(manager.preferredDownloadedMultilingualModelId(), base);
    putModel(small);
    test::await(manager.refreshStatuses());
    // With both models on disk the preference moves from base to small.
    EXPECT_EQ(manager.preferredDownloadedMultilingualModelId(), small);
    // Takes the models folder itself away, so the refresh has to cope with a missing directory and
    // must drop the earlier preference.
    QDir(dir.path()).removeRecursively();
    test::await(manager.refreshStatuses());
    EXPECT_FALSE(manager.preferredDownloadedMultilingualModelId());
}

TEST_F(Manager, LoadingSwitchesTheLoadedModelAndReportsErrors)
{
    const qint64 size = putModel(base);
    putModel(english);
    ModelManager manager(dir.path(), engine, nullptr);
    // Set before the load, since a finished load is what would start the countdown.
    manager.setIdleUnloadMinutes(0);
    test::await(manager.loadModel(base));
    EXPECT_EQ(manager.status(base), Status::loaded());
    test::await(manager.loadModel(english));
    // Only one model counts as loaded: loading the second puts the first back to downloaded, with
    // the size of its file.
    EXPECT_EQ(manager.status(base), Status::downloaded(size));
    EXPECT_EQ(manager.status(english), Status::loaded());
    QStringList ids;
    for (const auto &m : manager.downloadedModels())
        ids << m.id;
    // The order is checked too: english comes first although base was written and loaded before
    // it.
    EXPECT_EQ(ids, (QStringList{english, base}));
    EXPECT_FALSE(manager.hasPendingIdleUnload()) << "0 minutes means never";

    // A failed load is reported in two ways: the exception reaches the caller that awaits it, and
    // the status keeps its text for whoever looks later.
    engine.broken << small;
    putModel(small);
    EXPECT_THROW(test::await(manager.loadModel(small)), ScrivoError);
    EXPECT_EQ(manager.status(small), Status::error(QStringLiteral("cannot load ") + small));
}

TEST_F(Manager, IdleUnloadAfterTheDelayRestartedByEachSchedule)
{
    putModel(base);
    ModelManager manager(dir.path(), engine, nullptr);
    // Turns off the countdown that a load starts by itself, so only the two explicit calls below,
    // whose delays are in seconds, can unload the model.
    manager.setIdleUnloadMinutes(0);
    test::await(manager.loadModel(base));
    manager.scheduleIdleUnload(base, 0.3);
    QElapsedTimer t;
    t.start();
    waitUntil([&] { return t.elapsed() > 200; });
    manager.scheduleIdleUnload(base, 0.3); // restarts the countdown
    waitUntil([&] { return manager.status(base).kind == Status::Kind::downloaded; });
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("unload")));
    // The first countdown would end at about 300 ms. The second starts just after 200 ms and ends
    // at about 500, so an unload at 480 or later proves the restart, with some room for a timer
    // that fires early.
    EXPECT_GE(t.elapsed(), 480);
}

// A long hold must not lose the model under it: the countdown is held while a
// dictation is under way, also when a load finishes meanwhile, and starts at its end.
TEST_F(Manager, NoIdleUnloadWhileADictationIsUnderWay)
{
    putModel(base);
    ModelManager manager(dir.path(), engine, nullptr);
    // One minute is enough for a countdown to be pending after the load, and too long for it to
    // run out during the test.
    manager.setIdleUnloadMinutes(1);
    test::await(manager.loadModel(base));
    ASSERT_TRUE(manager.hasPendingIdleUnload());
    manager.setDictationUnderWay(true);
    EXPECT_FALSE(manager.hasPendingIdleUnload());
    manager.scheduleIdleUnload(base, 0.05); // what a load finishing during the hold asks for
    EXPECT_FALSE(manager.hasPendingIdleUnload());
    QElapsedTimer t;
    t.start();
    // Three times the 0.05 s asked for above: had that request started a countdown, the model
    // would be gone by now.
    waitUntil([&] { return t.elapsed() > 150; });
    EXPECT_EQ(manager.status(base).kind, Status::Kind::loaded);
    EXPECT_FALSE(engine.calls.contains(QStringLiteral("unload")));

    // The delay, in seconds, counts from this call and replaces the one minute set above.
    manager.setDictationUnderWay(false, 0.1);
    EXPECT_TRUE(manager.hasPendingIdleUnload()) << "the countdown starts at the dictation's end";
    t.restart();
    waitUntil([&] { return manager.status(base).kind == Status::Kind::downloaded; });
    // A little under the 100 ms delay, because the clock is restarted just after the countdown
    // began and a timer may fire slightly early.
    EXPECT_GE(t.elapsed(), 90);
    EXPECT_TRUE(engine.calls.contains(QStringLiteral("unload")));

    // The model was unloaded above, so this is a whole dictation with nothing loaded.
    manager.setDictationUnderWay(true);
    manager.setDictationUnderWay(false, 0.1);
    EXPECT_FALSE(manager.hasPendingIdleUnload()) << "nothing loaded, nothing to count down";
}

// "Use the GPU" reaches the engine and loads the loaded model again (the
// engine keeps it where the device stays the same); a dictation under way
// keeps its model until it ends.
TEST_F(Manager, SwitchingTheGpuLoadsTheLoadedModelAgainOutsideADictation)
{
    putModel(base);
    ModelManager manager(dir.path(), engine, nullptr);
    manager.setUseGpu(true);
    EXPECT_EQ(engine.calls, QStringList{QStringLiteral("gpu on")}) << "nothing loaded: nothing to load again";
    test::await(manager.loadModel(base));
    // Emptied so that the wait below can count exactly two new entries, the switch and the load.
    engine.calls.clear();

    manager.setUseGpu(false);
    // Both conditions are needed. The status may still be the "loaded" from before the switch, and
    // the engine records a load before that load has finished.
    waitUntil([&] { return engine.calls.size() == 2 && manager.status(base) == Status::loaded(); });
    EXPECT_EQ(engine.calls, (QStringList{QStringLiteral("gpu off"), "load " + base}));
    EXPECT_EQ(manager.status(base), Status::loaded());

    engine.calls.clear();
    manager.setDictationUnderWay(true);
    // The engine was last told "off". Of these three switches only the final "on" may reach it,
    // and only when the dictation ends.
    manager.setUseGpu(true);
    manager.setUseGpu(false);
    manager.setUseGpu(true);
    // One turn of the event loop, so that a call that was queued instead of made directly would
    // show up as well.
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine.calls.isEmpty()) << engine.calls.join(", ").toStdString();
    manager.setDictationUnderWay(false);
    waitUntil([&] { return engine.calls.size() == 2 && manager.status(base) == Status::loaded(); });
    EXPECT_EQ(engine.calls, (QStringList{QStringLiteral("gpu on"), "load " + base})) << "the last choice, once";
}

TEST_F(Manager, DeletingTheLoadedModelUnloadsItFirst)
{
    putModel(base);
    ModelManager manager(dir.path(), engine, nullptr);
    test::await(manager.loadModel(base));
    // No setIdleUnloadMinutes() in this test: the default setting starts a countdown after a load
    // too.
    EXPECT_TRUE(manager.hasPendingIdleUnload());
    test::await(manager.deleteModel(base));
    // "unload" is also the last entry, so nothing loads the model again after the deletion.
    EXPECT_EQ(engine.calls.last(), QStringLiteral("unload"));
    EXPECT_EQ(manager.status(base), Status::notDownloaded());
    // The model's whole folder goes, not just the file in it.
    EXPECT_FALSE(QFileInfo::exists(*ModelFiles::localModelFolder(base, dir.path())));
    test::await(manager.deleteModel(base)); // already gone: still notDownloaded
    EXPECT_EQ(manager.status(base), Status::notDownloaded());
}

TEST_F(Manager, FailedDownloadBecomesAnErrorStatus)
{
    ModelManager manager(dir.path(), engine, nullptr);
    // There is no downloader (nullptr), so the download cannot succeed. Unlike loadModel(), the
    // task still ends without an exception, and the failure is found in the status alone.
    test::await(manager.downloadModel(small));
    EXPECT_EQ(manager.status(small).kind, Status::Kind::error);
    EXPECT_FALSE(manager.status(small).message.isEmpty());
}

// Offline, the failed download's message says where to put the file; a file
// put there by hand is then found by trying again, without the network. A
// file there that cannot be a model is called damaged, not missing.
TEST_F(Manager, TryingAgainFindsAFilePlacedByHandAndADamagedOneIsCalledSo)
{
    // The order of these locals matters: they are destroyed in reverse, so the manager goes before
    // the downloader it points to, and the downloader before the network manager it was given.
    QNetworkAccessManager network;
    HttpTestServer server;
    // Each request gets a 503 and a closed connection, which plays the part of being offline.
    server.handler = [](const auto &) {
        HttpTestServer::Response r{503, {}};
        r.closeAfter = true;
        return r;
    };
    qputenv("HF_ENDPOINT", server.baseUrl().toUtf8());
    ModelDownloader downloader(network);
    // A single attempt, so a failing download ends without retries.
    downloader.maxAttempts = 1;
    ModelManager manager(dir.path(), engine, &downloader);
    test::await(manager.refreshStatuses());
    const QString folder = *ModelFiles::localModelFolder(english, dir.path());
    const QString file = folder + QStringLiteral("/ggml-base.en.bin");

    test::await(manager.downloadModel(english));
    ASSERT_EQ(manager.status(english).kind, Status::Kind::error);
    // With nothing on disk the status is an error, but not one about a damaged file.
    EXPECT_FALSE(manager.status(english).fileDamaged);
    EXPECT_TRUE(manager.status(english).message.contains(QStringLiteral("put it in the folder %1").arg(folder)))
        << manager.status(english).message.toStdString();

    // Rows with `says` are files the manager must call damaged, for the reason in brackets. The
    // last row passes as a model of 4 + 4000 = 4004 bytes, the size its status must show.
    const struct {
        const char *what;
        QByteArray bytes; // empty with `folder`: a folder in the file's place
        bool folder;
        const char *says; // none: a model
    } placed[] = {
        {"empty", QByteArray(), false, "(it is empty)"},
        {"random", QByteArray(3000, '\x17'), false, "(it is not a Whisper model file)"},
        {"a folder", QByteArray(), true, "(it is a folder, not a file)"},
        {"a model", QByteArray("lmgg") + QByteArray(4000, 'w'), false, nullptr},
    };
    for (const auto &p : placed) {
        SCOPED_TRACE(p.what);
        // Removes what the row before left behind, which may be a folder in the file's place.
        QDir(folder).removeRecursively();
        if (!p.says) { // the last download's failure shows when the file arrives by hand
            test::await(manager.downloadModel(english));
            ASSERT_EQ(manager.status(english).kind, Status::Kind::error);
        }
        QDir().mkpath(folder);
        if (p.folder) {
            QDir().mkpath(file);
        } else {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(p.bytes);
        }
        // The damage has to be found by a refresh alone, without a download being tried.
        if (p.says) {
            test::await(manager.refreshStatuses());
            const Status status = manager.status(english);
            EXPECT_EQ(status.kind, Status::Kind::error);
            EXPECT_TRUE(status.fileDamaged);
            // The two-argument arg() fills both places in one pass, so a percent sign and digit in
            // the temporary path could not be taken for a placeholder.
            EXPECT_EQ(status.message, QStringLiteral("The model file %1 is damaged %2. Download the model again, or replace "
                                                     "the file with a good copy.").arg(file, QLatin1String(p.says)));
            continue;
        }
        // Counted after the failed download above, so only requests made by the second try would
        // show as a difference.
        const int requests = int(server.requests.size());
        test::await(manager.downloadModel(english)); // "Try Again"
        EXPECT_EQ(manager.status(english), Status::downloaded(4004));
        EXPECT_EQ(int(server.requests.size()), requests) << "nothing fetched for a model on disk";
    }
    qunsetenv("HF_ENDPOINT");
}

TEST_F(Manager, DownloadShowsProgressSurvivesARefreshAndEndsDownloaded)
{
    QNetworkAccessManager network;
    test::HttpTestServer server;
    const QByteArray model = QByteArray("lmgg") + QByteArray(2 * 1024 * 1024, 'm');
    server.handler = [&](const auto &) { return test::HttpTestServer::Response{200, model}; };
    qputenv("HF_ENDPOINT", server.baseUrl().toUtf8());
    ModelDownloader downloader(network);
    // Replaces the catalogue entry with the name, SHA-1 and size of the body served here, so that
    // this made-up model can pass the downloader's check.
    downloader.catalog = [&](const QString &) {
        return std::optional(ModelFiles::RemoteFile{QStringLiteral("ggml-base.bin"),
            QString::fromLatin1(QCryptographicHash::hash(model, QCryptographicHash::Sha1).toHex()), model.size()});
    };
    ModelManager manager(dir.path(), engine, &downloader);
    std::vector<Status::Kind> seen;
    bool refreshing = false;
    // Refreshing from inside the slot can send the same signal again before the call returns. The
    // flag stops that recursion and keeps the refresh's own signals out of `seen`.
    QObject::connect(&manager, &ModelManager::statusesChanged, &manager, [&] {
        if (refreshing)
            return;
        seen.push_back(manager.status(base).kind);
        if (seen.back() == Status::Kind::downloading) {
            refreshing = true;
            manager.refreshStatuses(); // a refresh mid-download leaves the download alone
            refreshing = false;
            EXPECT_EQ(manager.status(base).kind, Status::Kind::downloading);
        }
    });
    test::await(manager.downloadModel(base));
    qunsetenv("HF_ENDPOINT");
    // The first status reported is already "downloading", with no error or other state before it.
    EXPECT_EQ(seen.front(), Status::Kind::downloading);
    EXPECT_EQ(manager.status(base), Status::downloaded(model.size()));
    EXPECT_TRUE(manager.isModelAvailableLocally(base));
}

// A load started when the recording began and the dictation's own load at the
// release are one load.
TEST_F(Manager, APreloadAndALoadShareOneLoad)
{
    putModel(base);
    ModelManager manager(dir.path(), engine, nullptr);
    // Starts a load without waiting for it. The loadModel() that follows has to join that load or
    // find it done, and must not send the engine a second one.
    manager.preload(base);
    test::await(manager.loadModel(base));
    // filter() matches parts of strings, and "unload" contains "load", so an unwanted unload would
    // fail this check as well.
    EXPECT_EQ(engine.calls.filter(QStringLiteral("load")), QStringList{"load " + base});
    EXPECT_EQ(manager.status(base), Status::loaded());
    manager.preload(base); // already loaded: nothing to do
    EXPECT_EQ(engine.calls.filter(QStringLiteral("load")).size(), 1);
}

// A failed load says what happened and what to do: a damaged file is called
// damaged, an unknown id is not sent to the network, a download that arrived
// altered is not blamed on the network.
TEST_F(Manager, LoadFailuresSayWhatHappenedAndWhatToDo)
{
    QNetworkAccessManager network;
    HttpTestServer server;
    qputenv("HF_ENDPOINT", server.baseUrl().toUtf8());
    ModelDownloader downloader(network);
    const QByteArray good = QByteArray("lmgg") + QByteArray(2000, 'w');
    // Known ids keep their real file name but get the checksum and size of `good`. Unknown ids
    // stay unknown, which the row with a path for an id depends on.
    downloader.catalog = [&](const QString &id) -> std::optional<ModelFiles::RemoteFile> {
        const auto real = ModelFiles::remoteFile(id);
        if (!real)
            return std::nullopt;
        return ModelFiles::RemoteFile{real->fileName,
                                      QString::fromLatin1(QCryptographicHash::hash(good, QCryptographicHash::Sha1).toHex()),
                                      good.size()};
    };
    downloader.maxAttempts = 1;
    const QString file = *ModelFiles::localModelFolder(english, dir.path()) + QStringLiteral("/ggml-base.en.bin");
    struct Case {
        const char *what;
        QString id;
        // No value means no file at all; an empty array means a file of 0 bytes, which counts as
        // damaged.
        std::optional<QByteArray> onDisk; // the model's file as found
        bool networkUp;                   // the server answers (with altered bytes)
        QString says;
    };
    // `says` need only be a part of the message. The first row stops at the colon, where the
    // reason for the failed download follows.
    const Case cases[] = {
        {"empty file, no network", english, QByteArray(), false,
         QStringLiteral("The model file %1 is damaged (it is empty), and Scrivo could not download it again: ").arg(file)},
        {"random file, no network", english, QByteArray(4096, 'r'), false,
         QStringLiteral("is damaged (it is not a Whisper model file)")},
        {"a path for an id", QStringLiteral("../../../etc"), std::nullopt, true,
         QStringLiteral("\"../../../etc\" is not a model Scrivo knows. Choose a model in Settings → Models.")},
        {"altered download", english, std::nullopt, true,
         QStringLiteral("the file that arrived was damaged (its checksum did not match) and was removed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QFileInfo(file).path()).removeRecursively();
        if (c.onDisk) {
            QDir().mkpath(QFileInfo(file).path());
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.onDisk);
        }
        // Set again for each row because it refers to that row's `c`. The body has the size of
        // `good` but other bytes, so the size fits and only the checksum can tell that it was
        // altered.
        server.handler = [&](const auto &) {
            HttpTestServer::Response r{200, QByteArray(good.size(), 'x')};
            r.closeAfter = !c.networkUp;
            if (!c.networkUp)
                r.status = 503;
            return r;
        };
        const int requestsBefore = int(server.requests.size());
        // A new manager for each row, so no status or shared load carries over from the one
        // before.
        ModelManager manager(dir.path(), engine, &downloader);
        // Stays empty if the load does not throw, and the check for c.says then fails.
        QString message;
        try {
            test::await(manager.loadModel(c.id));
        } catch (const ScrivoError &e) {
            message = e.description();
        }
        EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
        // Fails only when the server did answer and the message still sends the user to the
        // network; rows without a network may say so.
        EXPECT_FALSE(message.contains(QStringLiteral("Connect to the network")) && c.networkUp) << message.toStdString();
        if (c.id != english)
            EXPECT_EQ(server.requests.size(), requestsBefore) << "nothing fetched for an unknown id";
    }
    qunsetenv("HF_ENDPOINT");
}

// The manager goes (the app quits) while a load it shares between two callers
// waits for the engine: both callers end there, and the engine's late answer
// touches nothing of the manager.
TEST_F(Manager, AManagerDestroyedMidLoadEndsEveryCaller)
{
    putModel(base);
    Notifier gate;
    engine.gate = &gate;
    // Held by pointer so that the test can destroy it while the load is under way.
    auto manager = std::make_unique<ModelManager>(dir.path(), engine, nullptr);
    QCoro::Task<void> first = manager->loadModel(base);
    QCoro::Task<void> second = manager->loadModel(base);
    // Without this wait the manager might go before the engine was asked at all, and the test
    // would miss the case it is for.
    ASSERT_TRUE(test::eventually([&] { return engine.calls.contains("load " + base); }));
    // The order is the point: the manager goes first, and only then does the gate let the engine's
    // load run on to its end.
    manager.reset();
    gate.notify();
    EXPECT_THROW(test::await(std::move(first)), TaskScope::OwnerGone);
    EXPECT_THROW(test::await(std::move(second)), TaskScope::OwnerGone);
    // One entry for two callers shows that they shared the load; nor does the manager's end send
    // the engine an unload.
    EXPECT_EQ(engine.calls, QStringList{"load " + base});
}
