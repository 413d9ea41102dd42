// Global shortcuts through the real xdg-desktop-portal with a test backend:
// Scrivo binds its three shortcuts once, and the backend's press and release
// arrive as press and release.
#include "platform/portal/PortalGlobalShortcuts.h"
#include "portal/TestPortal.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace scrivo;

TEST(PortalShortcuts, BindsOnceAndDeliversPressAndRelease)
{
    // The check comes before TestPortal is built, because its constructor uses the session bus
    // interface and starts the frontend from this same path.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !QFile::exists(QStringLiteral("/usr/libexec/xdg-desktop-portal")))
        GTEST_SKIP() << "needs the test rig's session bus and xdg-desktop-portal";
    test::TestPortal portal;
    ASSERT_TRUE(portal.isReady()) << portal.log().toStdString();

    // Declared after portal, so it is destroyed first, while the backend and frontend processes
    // are still running.
    PortalGlobalShortcuts shortcuts;
    QStringList events;
    QObject::connect(&shortcuts, &PortalGlobalShortcuts::pressed, [&](const QString &id) { events << QStringLiteral("down ") + id; });
    QObject::connect(&shortcuts, &PortalGlobalShortcuts::released, [&](const QString &id) { events << QStringLiteral("up ") + id; });
    // The spy has to be connected before start(), since it records only what is emitted after its
    // creation.
    QSignalSpy ready(&shortcuts, &PortalGlobalShortcuts::ready);
    shortcuts.start();
    ASSERT_TRUE(ready.wait(60000));
    EXPECT_TRUE(ready.first().first().toBool()) << portal.log().toStdString();
    // The three ids are followed by three comma-separated fields, of which only the first is
    // filled: ALT_R goes with push-to-talk, and the other two shortcuts ask for no key.
    EXPECT_TRUE(portal.log().contains(QStringLiteral("BindShortcuts push-to-talk,toggle-dictation,cancel-dictation ALT_R,,")))
        << portal.log().toStdString();
    // Super+D differs from the requested ALT_R, so this shows that the description comes from the
    // portal's answer and not from the request.
    EXPECT_EQ(shortcuts.triggerDescription(QStringLiteral("push-to-talk")), QStringLiteral("Super+D"))
        << "the key as the desktop names it";
    EXPECT_EQ(shortcuts.triggerDescription(QStringLiteral("toggle-dictation")), QString());

    // Each call blocks until the backend replies, or for at most 5 seconds. The resulting signals
    // come back through the frontend, so they are collected while the wait below runs the event
    // loop.
    portal.press(QStringLiteral("push-to-talk"));
    portal.release(QStringLiteral("push-to-talk"));
    portal.press(QStringLiteral("cancel-dictation"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 3; }, 60000)) << events.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(events, (QStringList{"down push-to-talk", "up push-to-talk", "down cancel-dictation"}));
}

// A "bound" answer is believed only for the shortcuts it lists.
TEST(PortalShortcuts, ABoundAnswerThatListsNoShortcutIsNotBound)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !QFile::exists(QStringLiteral("/usr/libexec/xdg-desktop-portal")))
        GTEST_SKIP() << "needs the test rig's session bus and xdg-desktop-portal";
    // The true pass is the control: with the same setup it must bind, so a false result in the
    // second pass comes from the empty list alone. Each pass starts its own portal.
    for (const bool lists : {true, false}) {
        SCOPED_TRACE(lists ? "the answer lists the shortcuts" : "the answer lists none");
        test::TestPortal portal;
        ASSERT_TRUE(portal.isReady()) << portal.log().toStdString();
        // Must precede start(), which leads to the bind request that this answer is for.
        portal.setBindListsShortcuts(lists);
        PortalGlobalShortcuts shortcuts;
        QSignalSpy ready(&shortcuts, &PortalGlobalShortcuts::ready);
        shortcuts.start();
        // The signal is expected in both passes. A failed bind is reported by a false argument,
        // not by silence.
        ASSERT_TRUE(ready.wait(10000));
        EXPECT_EQ(ready.first().first().toBool(), lists) << portal.log().toStdString();
        EXPECT_EQ(shortcuts.isBound(), lists);
    }
}

TEST(PortalShortcuts, WithoutThePortalItSaysSoAndBindsNothing)
{
    // Only the bus is required here, as this test starts no TestPortal.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the test rig's session bus";
    // No frontend is running and activation finds no GlobalShortcuts backend here.
    PortalGlobalShortcuts shortcuts;
    QSignalSpy ready(&shortcuts, &PortalGlobalShortcuts::ready);
    shortcuts.start();
    // Even with nothing to bind to, ready must arrive, so that a caller waiting for it is not left
    // hanging.
    ASSERT_TRUE(ready.wait(15000));
    EXPECT_FALSE(ready.first().first().toBool());
    EXPECT_FALSE(shortcuts.isBound());
}

// The desktop may end the session: the shortcuts are bound again at once, and
// a press then arrives once, from the new session.
TEST(PortalShortcuts, AClosedSessionIsBoundAgain)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !QFile::exists(QStringLiteral("/usr/libexec/xdg-desktop-portal")))
        GTEST_SKIP() << "needs the test rig's session bus and xdg-desktop-portal";
    test::TestPortal portal;
    ASSERT_TRUE(portal.isReady()) << portal.log().toStdString();

    PortalGlobalShortcuts shortcuts;
    QStringList events;
    QObject::connect(&shortcuts, &PortalGlobalShortcuts::pressed, [&](const QString &id) { events << QStringLiteral("down ") + id; });
    QSignalSpy ready(&shortcuts, &PortalGlobalShortcuts::ready);
    QSignalSpy closed(&shortcuts, &PortalGlobalShortcuts::closed);
    shortcuts.start();
    ASSERT_TRUE(ready.wait(10000));
    ASSERT_TRUE(shortcuts.isBound());

    portal.closeShortcutSession();
    ASSERT_TRUE(closed.wait(5000)) << portal.log().toStdString();
    // The first ready came from start(), the second must follow without another start(). Counting
    // signals matters: the second may already have arrived during closed.wait(), and ready.wait()
    // would then wait for a third.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.size() == 2; }, 10000)) << portal.log().toStdString();
    EXPECT_TRUE(ready.last().first().toBool());
    EXPECT_TRUE(shortcuts.isBound());
    // The log lives in this portal's own temporary directory, so the two entries are the first
    // bind and the one after the close.
    EXPECT_EQ(portal.log().count(QStringLiteral("BindShortcuts")), 2);

    portal.press(QStringLiteral("push-to-talk"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.isEmpty(); }, 5000));
    // The wait above ends at the first event. This extra time lets a duplicate from the closed
    // session show up before the list is compared.
    QTest::qWait(200);
    EXPECT_EQ(events, QStringList{"down push-to-talk"}) << "once, not once per session ever made";
}
