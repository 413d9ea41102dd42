/*
 * Drives HotkeyManager with a fake keyboard and a clock that the tests set by hand. Two routes are
 * covered: processModifierTransition() is called directly to check the action returned for an
 * edge, and key events are delivered through the monitors that start() installs, with the
 * resulting callbacks logged by Recorder. For global events and shortcuts the tests run the Qt
 * event loop before they look at the log.
 */
#include "hotkeys/HotkeyManager.h"
#include "support/FakeKeyboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace scrivo;
using scrivo::test::FakeKeyboard;

namespace {

const SteadyTime t0 = SteadyTime{} + std::chrono::hours(1);
SteadyTime at(double seconds) { return addSeconds(t0, seconds); }

// Turns each callback into a text, so that one comparison checks which calls came, in which order
// and with which flag.
struct Recorder {
    std::vector<std::string> calls;
    void attach(HotkeyManager &m)
    {
        m.onStartRecording = [this](bool t) { calls.push_back(t ? "start(true)" : "start(false)"); };
        m.onStopRecording = [this](bool t) { calls.push_back(t ? "stop(true)" : "stop(false)"); };
        m.onCancelRecording = [this] { calls.push_back("cancel"); };
    }
};

struct Fixture : ::testing::Test {
    // The keyboard and `now` stand before the manager because members are initialized in this
    // order: the manager is given the keyboard twice, and its clock reads `now`.
    FakeKeyboard keyboard;
    SteadyTime now = t0;
    HotkeyManager manager{keyboard, keyboard, [this] { return now; }};
    Recorder recorder;

    void SetUp() override { recorder.attach(manager); }
    // Sets the clock, then delivers the event. Only a global event carries its own time, since it
    // is handled later from the event loop, when `now` may have moved on; a local one leaves the
    // time to the manager's clock.
    void flags(std::uint16_t keyCode, std::uint64_t flags, double t, MonitorScope scope = MonitorScope::local)
    {
        now = at(t);
        keyboard.deliver(scope, {KeyEvent::Kind::flagsChanged, keyCode, flags, scope == MonitorScope::global ? std::optional(now) : std::nullopt});
    }
    void keyDown(std::uint16_t keyCode, double t, MonitorScope scope = MonitorScope::local)
    {
        now = at(t);
        keyboard.deliver(scope, {KeyEvent::Kind::keyDown, keyCode, 0, std::nullopt});
    }
};

using A = HotkeyAction;

} // namespace

TEST(PushToTalkModifier, TableAndRawValues)
{
    struct Case { PushToTalkModifier m; const char *raw; const char *shortName; std::uint16_t code; std::uint64_t flag; };
    // Left and right Option share one flag, so the flag alone cannot tell them apart; the key code
    // does.
    const Case cases[] = {
        {PushToTalkModifier::rightOption, "rightOption", "Right Alt", 100, 0x80000},
        {PushToTalkModifier::leftOption, "leftOption", "Left Alt", 56, 0x80000},
        {PushToTalkModifier::rightCommand, "rightCommand", "Right Super", 126, 0x100000},
        {PushToTalkModifier::fnGlobe, "fnGlobe", "Fn", 464, 0x800000},
    };
    ASSERT_EQ(PushToTalkModifier::allCases().size(), 4);
    for (int i = 0; i < 4; ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(PushToTalkModifier::allCases()[i], c.m);
        EXPECT_EQ(c.m.rawValue(), QString::fromLatin1(c.raw));
        EXPECT_EQ(c.m.id(), c.m.rawValue());
        EXPECT_EQ(c.m.shortName(), QString::fromUtf8(c.shortName));
        EXPECT_EQ(c.m.keyCode(), c.code);
        EXPECT_EQ(c.m.modifierFlag(), c.flag);
        EXPECT_EQ(PushToTalkModifier::fromRawValue(QString::fromLatin1(c.raw)), c.m);
    }
    EXPECT_EQ(PushToTalkModifier(PushToTalkModifier::fnGlobe).displayName(), QStringLiteral("Fn / Globe"));
    EXPECT_EQ(PushToTalkModifier(PushToTalkModifier::rightOption).displayName(), QStringLiteral("Right Alt"));
    EXPECT_FALSE(PushToTalkModifier::fromRawValue(QStringLiteral("RightOption")));
}

// Sequences of (pressed, time) edges fed to the edge logic, with the actions expected.
TEST_F(Fixture, EdgeLogicSequences)
{
    struct Step { bool pressed; double t; A expected; };
    struct Case { const char *name; bool doubleTap; std::vector<Step> steps; };
    // A hold shorter than 0.3 s is a short tap, and a press at most 0.35 s after its release
    // latches: released at 0.29, a press at 0.64 latches and one at 0.65 does not. While latched,
    // a release does nothing and the next press stops. In the bounce case the release at 0.010 is
    // dropped and the key still counts as down, so the release at 0.25 ends a short tap of 0.25 s
    // and the press at 0.5 latches.
    const std::vector<Case> cases = {
        {"hold and release", true, {{true, 0, A::start(false)}, {false, 2, A::stop(false)}}},
        {"double tap latches at 0.35 s gap", true,
         {{true, 0, A::start(false)}, {false, 0.29, A::stop(false)}, {true, 0.64, A::start(true)},
          {false, 1.0, A::none()}, {true, 3.0, A::stop(true)}, {false, 3.2, A::stop(false)}}},
        {"gap of 0.36 s does not latch", true,
         {{true, 0, A::start(false)}, {false, 0.29, A::stop(false)}, {true, 0.65, A::start(false)}}},
        {"a 0.3 s hold is not a short tap", true,
         {{true, 0, A::start(false)}, {false, 0.3, A::stop(false)}, {true, 0.4, A::start(false)}}},
        {"double tap disabled", false,
         {{true, 0, A::start(false)}, {false, 0.1, A::stop(false)}, {true, 0.2, A::start(false)}}},
        {"bounce dropped, later release measured from first press", true,
         {{true, 0, A::start(false)}, {false, 0.010, A::none()}, {true, 0.020, A::none()}, {false, 0.25, A::stop(false)},
          {true, 0.5, A::start(true)}}},
        {"same state twice is no edge", true, {{true, 0, A::start(false)}, {true, 1, A::none()}}},
    };
    for (const Case &c : cases) {
        // A new manager for each case, since the latch, the last tap and the key's state would
        // otherwise carry over into the next.
        FakeKeyboard kb;
        HotkeyManager m(kb, kb);
        m.doubleTapToggleEnabled = c.doubleTap;
        for (const Step &s : c.steps)
            EXPECT_EQ(m.processModifierTransition(s.pressed, at(s.t)), s.expected) << c.name << " at t=" << s.t;
    }
}

TEST_F(Fixture, ShortTapReleaseDateBoundary)
{
    manager.processModifierTransition(true, at(0));
    manager.processModifierTransition(false, at(0.29));
    EXPECT_EQ(manager.lastShortTapReleaseDate(), at(0.29));
    // A hold of 0.3 s is no short tap, and its release also erases the tap remembered from 0.29.
    manager.processModifierTransition(true, at(5));
    manager.processModifierTransition(false, at(5.3));
    EXPECT_FALSE(manager.lastShortTapReleaseDate());
}

TEST_F(Fixture, StartInstallsFourMonitorsAndTheShortcutHandlerAndStopRemovesThem)
{
    manager.start();
    EXPECT_EQ(keyboard.monitors.size(), 4u);
    EXPECT_EQ(keyboard.shortcutHandlers[toggleDictationShortcutName].size(), 1u);
    // The second start takes away the four monitors of the first, so four are live and four are
    // listed as removed. Left in place, they would deliver each event twice.
    manager.start();
    EXPECT_EQ(keyboard.monitors.size(), 4u);
    EXPECT_EQ(keyboard.removed.size(), 4u);
    EXPECT_EQ(keyboard.shortcutHandlers[toggleDictationShortcutName].size(), 1u) << "a start replaces the handler";
    manager.stop();
    EXPECT_TRUE(keyboard.monitors.empty());
    EXPECT_TRUE(keyboard.shortcutHandlers[toggleDictationShortcutName].empty());
    EXPECT_FALSE(manager.hasInstalledMonitors());
}

TEST_F(Fixture, FlagsEventsOfTheSelectedKeyOnly)
{
    manager.selectedModifier = PushToTalkModifier::leftOption;
    manager.start();
    // Left Alt uses this flag too, so only the key code rules the event out.
    flags(KeyCode::rightAlt, ModifierFlag::option, 0);
    EXPECT_TRUE(recorder.calls.empty()) << "right Alt ignored while left Alt is selected";
    flags(KeyCode::leftAlt, ModifierFlag::option, 1);
    flags(KeyCode::leftAlt, 0, 2);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start(false)", "stop(false)"}));
}

TEST_F(Fixture, ReleaseWithOtherKeySharingTheFlagIsNotARelease)
{
    manager.start();
    flags(KeyCode::rightAlt, ModifierFlag::option, 0);
    flags(KeyCode::rightAlt, ModifierFlag::option, 1); // left Alt still held: flag stays set
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start(false)"}));
}

TEST_F(Fixture, GlobalEventsArePostedToTheMainThreadInOrder)
{
    manager.start();
    flags(KeyCode::rightAlt, ModifierFlag::option, 0, MonitorScope::global);
    // Both events are handled after `now` has reached 1 s, so the time stored in each event is
    // what still sets press and release one second apart.
    flags(KeyCode::rightAlt, 0, 1, MonitorScope::global);
    EXPECT_TRUE(recorder.calls.empty()) << "global handlers only post";
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start(false)", "stop(false)"}));
}

TEST_F(Fixture, EscapeCancelsAlwaysAndClearsTheLatch)
{
    manager.start();
    // No recording is under way, and the cancel is reported all the same.
    keyDown(KeyCode::escape, 0);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"cancel"}));
    // A tap of 0.1 s and a press 0.1 s later bring about the latch that Escape then has to clear.
    manager.processModifierTransition(true, at(1));
    manager.processModifierTransition(false, at(1.1));
    manager.processModifierTransition(true, at(1.2));
    ASSERT_TRUE(manager.isToggleLatched());
    keyDown(KeyCode::escape, 2);
    EXPECT_FALSE(manager.isToggleLatched());
    EXPECT_FALSE(manager.lastShortTapReleaseDate());
}

TEST_F(Fixture, ToggleShortcutStartsThenStops)
{
    manager.start();
    // The events are processed after each press, so the first toggle has taken effect before the
    // second arrives.
    keyboard.pressShortcut(toggleDictationShortcutName);
    QCoreApplication::processEvents();
    keyboard.pressShortcut(toggleDictationShortcutName);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start(true)", "stop(true)"}));
    EXPECT_FALSE(manager.isToggleLatched());
}

TEST_F(Fixture, ChordWithAnotherKeyCancelsAndDoesNotCountAsTap)
{
    manager.start();
    const std::uint16_t keyQ = 16;
    // AltGr+q twice in quick succession must not latch hands-free mode.
    for (double t : {0.0, 0.3}) {
        // Each round holds Alt for 0.1 s, and the second press comes 0.2 s after the first
        // release. Without the q in between, that would be a double tap.
        flags(KeyCode::rightAlt, ModifierFlag::option, t);
        keyDown(keyQ, t + 0.05);
        flags(KeyCode::rightAlt, 0, t + 0.1);
    }
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start(false)", "cancel", "stop(false)", "start(false)",
                                                        "cancel", "stop(false)"}));
    EXPECT_FALSE(manager.isToggleLatched());
    keyDown(keyQ, 2); // keys typed while the hold key is up are ignored
    EXPECT_EQ(recorder.calls.size(), 6u);
}

// `scrivo --start` holds the key in software; `scrivo --cancel` must let it go
// again, or the next real hold of the key is taken for the one already down.
TEST_F(Fixture, ACancelledCommandLineStartLeavesTheKeyFreeForTheNextHold)
{
    manager.start();
    // The clock is set by hand because pressPushToTalk() and cancel() take no time argument.
    now = at(0);
    manager.pressPushToTalk();
    now = at(1);
    manager.cancel();
    // If the key still counted as down, this press would be no edge and the second "start(false)"
    // would be absent.
    flags(KeyCode::rightAlt, ModifierFlag::option, 2);
    flags(KeyCode::rightAlt, 0, 3);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"start(false)", "cancel", "start(false)", "stop(false)"}));
}
