/*
 * Drives the floating dictation panel through simulated recordings, with fakes for the keyboard,
 * engine, capture and microphone, and checks what it shows, where it sits and how often it
 * repaints. The tests do not show or hide the panel themselves: they start or cancel a recording
 * on the AppState it was built on, then look at the result. Changes that arrive through the event
 * loop are awaited with qWait or eventually, while hiding after a cancel is checked without any
 * wait.
 */
#include "appstate/AppState.h"
#include "support/FakeAppServices.h"
#include "support/FakeAudioInput.h"
#include "support/FakeHudSurface.h"
#include "support/FakeKeyboard.h"
#include "dictation/PipelineFakes.h"
#include "ui/FloatingHUDPanel.h"
#include "ui/HudContent.h"
#include "ui/HudFramePublisher.h"

#include "support/Async.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace scrivo;
using namespace scrivo::test;

TEST(HudPanel, FollowsTheDictationCentredAboveTheBottomWithoutTakingFocus)
{
    // Widgets need a QApplication, and the cast gives null when the application object is of
    // another kind. GTEST_SKIP returns from the test body, so this has to come before the first
    // widget.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        GTEST_SKIP() << "needs the test rig's X server";
    QTemporaryDir dir;
    FakeKeyboard keyboard;
    auto engine = std::make_shared<FakeEngine>();
    putFakeModel(dir.path(), WhisperModelInfo::defaultModelId);
    // Declared after the folder and the keyboard, so it is destroyed before them.
    AppState state(fakeAppServices(dir.filePath(QStringLiteral("p.ini")), dir.path(), engine, keyboard));
    test::await(state.modelManager().refreshStatuses()); // the model on disk is known before the key is pressed

    QLineEdit editor;
    editor.show();
    editor.activateWindow();
    editor.setFocus();
    // An ASSERT, because the focus checks below prove nothing unless the editor was active before
    // the panel appeared. The minute is an upper limit; the wait ends as soon as the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, 60000));

    FloatingHUDPanel panel(state);
    EXPECT_FALSE(panel.isVisible());
    // With false the key is held rather than tapped, hence "Release" and not "Tap" in the hint
    // expected below.
    state.triggerStartRecording(false);
    QTest::qWait(300);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(editor.hasFocus()) << "the application being dictated into keeps the keyboard";
    EXPECT_EQ(QApplication::activeWindow(), &editor);
    // Positions are taken relative to the available area, which leaves out desktop bars and need
    // not start at 0. With an area 1280 wide at x 0 and a panel 344 wide, x must be 468, leaving
    // 468 on the right as well.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel.x() - area.x(), area.x() + area.width() - (panel.x() + panel.width())) << "centred";
    EXPECT_EQ(area.y() + area.height() - (panel.y() + panel.height()), 48);
    EXPECT_EQ(panel.height(), 54);
    EXPECT_GE(panel.width(), 344) << "as wide as its hint needs";
    EXPECT_TRUE(panel.accessibleDescription().startsWith(QStringLiteral("Listening… Release Right Alt to transcribe")))
        << "the state and hint for screen readers";
    screenshot(&panel, "hud-listening");
    state.triggerCancelRecording();
    // No event loop runs between the cancel and this check, so the panel has to hide within the
    // call itself.
    EXPECT_FALSE(panel.isVisible()) << "hidden at once";

    // Where the desktop's shortcuts decide the key (Wayland), the HUD names it as the desktop does.
    state.setHoldKeyName(QStringLiteral("Super+Shift+D"));
    // The same panel is used again, so a key name read once at construction would fail here.
    state.triggerStartRecording(false);
    QTest::qWait(300);
    EXPECT_TRUE(panel.accessibleDescription().contains(QStringLiteral("Release Super+Shift+D to transcribe")))
        << panel.accessibleDescription().toStdString();
    state.triggerCancelRecording();
}

namespace {

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Counts paints delivered to the watched widget itself; a child widget's paint events go
        // to the child and are not seen here.
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

// Keeps its own pointer to the capture handed to the state, so that feed() can push levels into a
// running recording. The state is the last member and so the first destroyed, before the folder
// and fakes it was built with.
struct HudRig {
    QTemporaryDir dir;
    FakeKeyboard keyboard;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    std::unique_ptr<AppState> state;
    HudRig()
    {
        AppServices s = fakeAppServices(dir.filePath(QStringLiteral("p.ini")), dir.path(), engine, keyboard);
        s.audioCapture = capture;
        state = std::make_unique<AppState>(std::move(s));
    }
    // Levels as the sound library reports them, about fifty a second.
    void feed(std::initializer_list<float> levels)
    {
        // qWait runs the event loop between levels, so timers and repaints happen as they would
        // live. Twelve levels take at least 12 × 20 + 150 = 390 ms.
        for (float level : levels) {
            capture->level(level);
            QTest::qWait(20);
        }
        QTest::qWait(150); // the meter's easing ends
    }
};

} // namespace

// Held over silence or room noise the meter does not move, so the HUD must
// not be repainted, here or as frames for a compositor: that was most of the
// CPU a hold cost. Speech still moves it.
TEST(HudPanel, RepaintsOnlyWhenTheMeterVisiblyMoves)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        GTEST_SKIP() << "needs the test rig's X server";
    HudRig rig;
    FloatingHUDPanel panel(*rig.state);
    FakeHudSurface surface;
    // A reference, so setting it to 0 below resets the surface's own counter.
    int &frames = surface.frames;
    HudFramePublisher publisher(*rig.state, surface);
    PaintCounter counter;
    panel.installEventFilter(&counter);
    rig.state->triggerStartRecording(false);
    QTest::qWait(300);
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(frames, 1) << "the first frame at once";

    // Showing the panel has already painted it and published a frame; both counts restart so that
    // what follows is due to the levels alone.
    counter.paints = 0;
    frames = 0;
    rig.feed({0.0f, 0.01f, 0.02f, 0.005f, 0.015f, 0.0f, 0.02f, 0.01f, 0.0f, 0.012f, 0.018f, 0.003f});
    EXPECT_EQ(counter.paints, 0) << "silence and room noise leave the bars where they are";
    EXPECT_EQ(frames, 0);

    rig.feed({0.6f, 0.3f, 0.8f});
    EXPECT_GT(counter.paints, 0) << "speech moves the meter";
    EXPECT_GT(frames, 0);
    // Three levels take at least 3 × 20 + 150 = 210 ms, about 6 frames at thirty a second; 20
    // leaves room for waits that overrun.
    EXPECT_LE(frames, 20) << "about thirty frames a second at most, over about half a second";
    EXPECT_EQ(surface.withdrawals, 0);
    rig.state->triggerCancelRecording();
    ASSERT_TRUE(test::eventually([&] { return surface.withdrawals == 1; })) << surface.withdrawals; // taken away once the dictation is over
}

TEST(HudPanel, ShowsTheLatestWordsWhileSpeakingToEyesAndScreenReaders)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        GTEST_SKIP() << "needs the test rig's X server";
    QTemporaryDir dir;
    FakeKeyboard keyboard;
    auto engine = std::make_shared<FakeEngine>();
    // Two replies for the two stretches of speech fed below; the first is long so that the preview
    // is tested at its full height.
    engine->replies = {QStringLiteral("Dear Anna, thank you for the photos from the lake; the children loved them and "
                                      "asked when we can all go back there together."),
                       QStringLiteral("See you on Sunday.")};
    auto capture = std::make_shared<FakeCapture>();
    capture->live = {fakeSpeech(1.0), fakeSilence(1.0), fakeSpeech(1.0), fakeSilence(1.0)};
    putFakeModel(dir.path(), WhisperModelInfo::defaultModelId);
    AppServices s = fakeAppServices(dir.filePath(QStringLiteral("p.ini")), dir.path(), engine, keyboard);
    s.voiceActivity = std::make_shared<FakeVoiceActivity>();
    s.audioCapture = capture;
    AppState state(std::move(s));

    FloatingHUDPanel panel(state);
    state.triggerStartRecording(false);
    ASSERT_TRUE(test::eventually([&] { return panel.isVisible(); }));
    // Noted while the panel is still small, to compare with once the preview has made it taller.
    const int bottom = panel.y() + panel.height();
    // Waits for the end of the second reply, so the size is measured with both replies in the
    // preview.
    ASSERT_TRUE(test::eventually([&] { return state.dictationPreview().endsWith(QStringLiteral("See you on Sunday.")); }, 5000))
        << state.dictationPreview().toStdString();
    EXPECT_EQ(panel.height(), HudContent::panelHeight + HudContent::previewHeight) << "two lines, never more";
    EXPECT_EQ(panel.y() + panel.height(), bottom) << "it grows upwards";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(panel.geometry()));
    // Asks through Qt's accessibility layer, as a screen reader does. Qt owns the interface, so it
    // is not deleted here.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Scrivo dictation"));
    EXPECT_TRUE(accessible->text(QAccessible::Description).endsWith(state.dictationPreview()))
        << "the state, then the words so far";
    screenshot(&panel, "hud-preview");
    state.triggerCancelRecording();
    EXPECT_FALSE(panel.isVisible());
    // The height goes back on hiding, before another recording starts.
    EXPECT_EQ(panel.height(), HudContent::panelHeight) << "the next dictation starts small";
}

// Recording from a microphone that is not the system default: the title names
// it as the desktop does, for the eye and for screen readers.
TEST(HudPanel, NamesTheMicrophoneInUseWhenItIsNotTheDefault)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        GTEST_SKIP() << "needs the test rig's X server";
    QTemporaryDir dir;
    FakeKeyboard keyboard;
    putFakeModel(dir.path(), WhisperModelInfo::defaultModelId);
    AppServices services = fakeAppServices(dir.filePath(QStringLiteral("p.ini")), dir.path(), std::make_shared<FakeEngine>(), keyboard);
    auto microphone = std::make_shared<FakeAudioInput>();
    // An identifier and a readable name; the description must carry the second.
    microphone->inUse = AudioSource{QStringLiteral("alsa_input.usb-headset"), QStringLiteral("USB Headset")};
    services.microphone = microphone;
    AppState state(std::move(services));
    test::await(state.modelManager().refreshStatuses());
    FloatingHUDPanel panel(state);
    state.triggerStartRecording(false);
    ASSERT_TRUE(test::eventually([&] { return panel.accessibleDescription().startsWith(QStringLiteral("Listening on USB Headset…")); }))
        << panel.accessibleDescription().toStdString();
    screenshot(&panel, "hud-microphone");
    state.triggerCancelRecording();
    // The first recording's microphone must be cleared before the fake changes, or the next check
    // could meet a leftover name.
    ASSERT_TRUE(test::eventually([&] { return state.microphoneInUse().isEmpty(); }));

    // The state was given this same shared object, so the change reaches the next recording
    // without building a new state.
    microphone->inUse.reset(); // the default: not named
    state.triggerStartRecording(false);
    // The ellipsis straight after "Listening" is what shows that no microphone is named.
    ASSERT_TRUE(test::eventually([&] { return panel.accessibleDescription().startsWith(QStringLiteral("Listening… Release")); }));
    state.triggerCancelRecording();
}
