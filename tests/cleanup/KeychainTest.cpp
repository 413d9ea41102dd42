/*
 * Checks the key stores: exerciseStore states the behaviour expected of a store and runs against
 * the Secret Service keyring, while the other tests cover the asynchronous wrapper, a bus that
 * cannot be reached and a bus without a keyring. Tests that need a real session bus skip
 * themselves when there is none. The last test starts its own executable again under a private bus
 * and judges it by the exit code.
 */
#include "cleanup/KeychainStoring.h"
#include "support/InMemoryKeychainStore.h"
#include "platform/secret/SecretServiceKeychainStore.h"
#include "support/Async.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

#include <memory>

using namespace scrivo;

namespace {

// The same behaviour is asked of every store.
void exerciseStore(KeychainStoring &store, KeychainStoring &otherService)
{
    const QString account = QStringLiteral("byok.test.key");
    // Clears what an interrupted earlier run may have left, since a real keyring outlives the
    // process.
    store.remove(account);
    EXPECT_FALSE(store.getData(account)) << "never written reads as absent, not a failure";
    store.remove(account); // deleting a missing entry succeeds

    store.setString(QStringLiteral("first"), account);
    // The leading space and the line break would vanish if a store trimmed its values.
    store.setString(QStringLiteral(" second\n"), account);
    EXPECT_EQ(store.getString(account), QStringLiteral(" second\n")) << "second write replaces, untrimmed";

    store.setString(QString(), account);
    EXPECT_EQ(store.getString(account), QString()) << "empty string is not absent";
    EXPECT_TRUE(store.getString(account).has_value());

    // These three bytes are not valid UTF-8: read as data they come back unchanged, read as a
    // string they count as absent.
    store.setData(QByteArray("\xff\xfe\x80", 3), account);
    EXPECT_EQ(store.getData(account), QByteArray("\xff\xfe\x80", 3));
    EXPECT_FALSE(store.getString(account)) << "invalid UTF-8 reads as absent";

    // Both stores use the same account name, so only the service name keeps the entries apart, for
    // reading, writing and removing alike.
    store.setString(QStringLiteral("mine"), account);
    EXPECT_FALSE(otherService.getString(account)) << "services are isolated";
    otherService.setString(QStringLiteral("theirs"), account);
    EXPECT_EQ(store.getString(account), QStringLiteral("mine"));

    store.remove(account);
    EXPECT_FALSE(store.getData(account));
    EXPECT_EQ(otherService.getString(account), QStringLiteral("theirs"));
    // Leaves the keyring without entries from this test.
    otherService.remove(account);
}

} // namespace

TEST(Keychain, SecretServiceStoreAgainstTheKeyringDaemon)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the test rig's session bus and keyring";
    SecretServiceKeychainStore store;
    SecretServiceKeychainStore other(QStringLiteral("app.scrivo.keychain.other"));
    EXPECT_EQ(store.service(), QStringLiteral("app.scrivo.keychain"));
    exerciseStore(store, other);
}

TEST(Keychain, AsyncKeychainRunsOffTheCallingThread)
{
    // Notes the thread on which a read arrives and otherwise behaves like the in-memory store. The
    // field is atomic because it is written on one thread and read on another.
    struct ThreadRecordingStore : test::InMemoryKeychainStore {
        std::atomic<QThread *> lastThread = nullptr;
        std::optional<QByteArray> getData(const QString &key) override
        {
            lastThread = QThread::currentThread();
            return test::InMemoryKeychainStore::getData(key);
        }
    };
    // Shared with the wrapper, so the test can still look at the recorded thread afterwards.
    auto store = std::make_shared<ThreadRecordingStore>();
    AsyncKeychain keys(store);
    test::await(keys.setString(QStringLiteral("value"), anthropicKeyAccount));
    EXPECT_EQ(test::await(keys.getString(anthropicKeyAccount)), QStringLiteral("value"));
    EXPECT_NE(store->lastThread.load(), QThread::currentThread());
    test::await(keys.remove(anthropicKeyAccount));
    EXPECT_FALSE(test::await(keys.getString(anthropicKeyAccount)));
}

TEST(Keychain, UnreachableDaemonIsABoundedFailure)
{
    // A bus address with nobody listening: the call fails rather than hanging.
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Set before the store is built, so that it meets the dead address from the start; the old
    // value is put back at the end for the tests that follow.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/scrivo-test-bus");
    SecretServiceKeychainStore store(QStringLiteral("app.scrivo.keychain.unreachable"), 1000);
    // The failure shows as an absent value; an exception would fail the test.
    EXPECT_FALSE(store.getString(openAIKeyAccount));
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

// A session bus on which no keyring is running or can be started: the store
// says so before anyone tries to save a key. Runs itself again under such a bus.
TEST(Keychain, MissingKeyringIsReportedUpFront)
{
    // Taken only in the child process started below. It has to come first, or the child would
    // start a child of its own.
    if (qEnvironmentVariableIsSet("SCRIVO_TEST_BUS_WITHOUT_KEYRING")) {
        SecretServiceKeychainStore store(QStringLiteral("app.scrivo.keychain"), 2000);
        const std::optional<QString> problem = store.availabilityProblem();
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->startsWith(QStringLiteral("No system keyring is running"))) << problem->toStdString();
        return;
    }
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
        GTEST_SKIP() << "needs the test rig's session bus";
    // The counterpart in the parent: on the ordinary bus, with a keyring, no problem may be
    // reported.
    EXPECT_EQ(SecretServiceKeychainStore().availabilityProblem(), std::nullopt) << "the rig's keyring works";

    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The configuration names no service directories, so this bus cannot start a keyring on
    // demand. The policy allows everything else, so a refusal cannot be mistaken for a missing
    // keyring.
    file.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
    // Closing writes out the buffered text; the bus reads the file from another process.
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SCRIVO_TEST_BUS_WITHOUT_KEYRING"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // Puts the child's errors and output in one stream, which the last check prints if the child
    // fails.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter limits the child to this one test. dbus-run-session passes on the exit status of
    // the program it ran, so a failed check in the child reaches the parent as a non-zero code.
    child.start(QStringLiteral("dbus-run-session"),
                {QStringLiteral("--config-file=") + config, QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=Keychain.MissingKeyringIsReportedUpFront")});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}
