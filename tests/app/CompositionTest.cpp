// The real composition root (ScrivoApp) over platforms of null and recording
// services: what the app does with each service, without a desktop's pieces.
#include "base/Samples.h"
#include "app/Platform.h"
#include "app/ScrivoApp.h"
#include "appstate/AppState.h"
#include "appstate/Preferences.h"
#include "dictation/PipelineFakes.h"
#include "support/Async.h"
#include "support/FakeAudioInput.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeHudSurface.h"
#include "support/FakeKeyboard.h"
#include "support/FakePlatform.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace scrivo;
using namespace scrivo::test;

namespace {

struct Composition : ::testing::Test {
    QTemporaryDir home;

    void SetUp() override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs the test rig's X server";
        // Models, history and journals below a folder of the test's own.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
        putFakeModel(ModelManager::defaultModelsDirectory(), WhisperModelInfo::defaultModelId);
    }
    std::unique_ptr<Preferences> preferences()
    {
        auto p = std::make_unique<Preferences>(home.filePath(QStringLiteral("preferences.ini")));
        p->write(QStringLiteral("scrivo.hasCompletedOnboarding"), true);
        return p;
    }
    static QString findingOf(const QList<DiagnosticResult> &results, const QString &check)
    {
        for (const DiagnosticResult &r : results)
            if (r.check == check)
                return r.line();
        return QStringLiteral("<no %1 check>").arg(check);
    }
    static bool aWindowIsShown()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](QWidget *w) { return w->isVisible(); });
    }
};

} // namespace

// Outside a desktop (or wherever a service is missing) Scrivo still starts:
// a dictation is refused with the reason, and the checks say what is missing.
TEST_F(Composition, WithNothingAvailableItStartsAndSaysWhy)
{
    ScrivoApp app(preferences(), std::make_unique<Platform>());
    AppState &state = app.appState();
    ASSERT_TRUE(test::eventually([&] { return !state.stateMachine().state().isBusy(); }));
    EXPECT_FALSE(state.accessibilityGranted());
    EXPECT_FALSE(state.microphoneGranted());

    state.pressPushToTalk();
    ASSERT_TRUE(test::eventually([&] { return state.lastStatusMessage().has_value(); }));
    EXPECT_TRUE(state.lastStatusMessage()->contains(QStringLiteral("audio input"))) << state.lastStatusMessage()->toStdString();
    state.releasePushToTalk();
    ASSERT_TRUE(test::eventually([&] { return !state.stateMachine().state().isBusy(); }));

    const QList<DiagnosticResult> found = test::await(state.computerCheck().run());
    EXPECT_TRUE(findingOf(found, QStringLiteral("session")).startsWith(QStringLiteral("fail session: no graphical session")))
        << findingOf(found, QStringLiteral("session")).toStdString();
    EXPECT_TRUE(findingOf(found, QStringLiteral("push-to-talk")).startsWith(QStringLiteral("fail")));
    EXPECT_TRUE(findingOf(found, QStringLiteral("paste")).startsWith(QStringLiteral("fail paste: There is no window")));
    EXPECT_TRUE(findingOf(found, QStringLiteral("secret store")).startsWith(QStringLiteral("warn secret store: no Secret Service")))
        << findingOf(found, QStringLiteral("secret store")).toStdString();
    EXPECT_TRUE(findingOf(found, QStringLiteral("tray")).startsWith(QStringLiteral("warn tray: this desktop shows no system tray")));
    EXPECT_TRUE(findingOf(found, QStringLiteral("autostart")).startsWith(QStringLiteral("warn autostart")));
    EXPECT_TRUE(aWindowIsShown()) << "without a tray the settings window opens, so Scrivo does not run unseen";
    state.setStartsAtLogin(true); // nowhere to register it: harmless
}

// The tray, the notifications and the login switch are the platform's: the
// icon follows the state, a click opens the popover, a failure nobody sees
// goes beside the icon, and a dictation that quitting kept from its paste
// reaches the desktop's notifications.
TEST_F(Composition, TrayNotificationsAndAutostartAreThePlatforms)
{
    const QString models = ModelManager::defaultModelsDirectory();
    installTinyModel(models, WhisperModelInfo::defaultModelId);
    auto platform = std::make_unique<Platform>();
    auto keyboard = std::make_shared<FakeKeyboard>();
    auto microphone = std::make_shared<FakeAudioInput>();
    auto tray = std::make_shared<FakeSystemTray>();
    auto notifications = std::make_shared<FakeDesktopNotifications>();
    auto autostart = std::make_shared<FakeAutostart>();
    platform->keyboard = keyboard;
    platform->shortcuts = keyboard;
    platform->audio = microphone;
    platform->pasteAccess = std::make_shared<FakePasteAccess>(true);
    platform->textInjector = std::make_shared<FakeInjector>();
    platform->tray = tray;
    platform->notifications = notifications;
    platform->autostart = autostart;
    ScrivoApp app(preferences(), std::move(platform));
    AppState &state = app.appState();
    ASSERT_TRUE(tray->shown);
    EXPECT_FALSE(aWindowIsShown()) << "with a tray nothing opens at start";
    EXPECT_NE(tray->menu, nullptr);
    EXPECT_GT(tray->icons, 0);
    EXPECT_TRUE(tray->toolTip.startsWith(QStringLiteral("Scrivo — Hold"))) << tray->toolTip.toStdString();

    tray->click();
    EXPECT_TRUE(aWindowIsShown()) << "a click opens the popover";
    tray->click();
    EXPECT_FALSE(aWindowIsShown());

    state.setStartsAtLogin(true);
    ASSERT_TRUE(test::eventually([&] { return autostart->enabled.load(); }));

    state.reportStatus(QStringLiteral("Something the user must see"));
    ASSERT_TRUE(test::eventually([&] { return !tray->messages.isEmpty(); }));
    EXPECT_EQ(tray->messages.last(), QStringLiteral("Something the user must see"));

    ASSERT_TRUE(test::eventually([&] { return state.microphoneGranted() && state.accessibilityGranted(); }));
    keyboard->deliver(MonitorScope::global, {KeyEvent::Kind::flagsChanged, KeyCode::rightAlt, ModifierFlag::option, std::nullopt});
    ASSERT_TRUE(test::eventually([&] { return state.stateMachine().state().isRecording(); }));
    ASSERT_TRUE(test::eventually([&] {
        std::lock_guard lock(microphone->mutex);
        return microphone->opens == 1;
    }));
    std::vector<float> words = readWav16k(dataPath("jfk.wav"));
    words.resize(samplesPerSecond * 3); // "And so, my fellow Americans"
    microphone->play(words);
    QTest::qWait(400); // held, not tapped
    app.quit();
    ASSERT_TRUE(test::eventually([&] { return !notifications->messages.isEmpty(); }, 20000))
        << state.lastStatusMessage().value_or(QString()).toStdString();
    // Kept in the history, or (on a busy machine) not finished within the quit's limit: told either way.
    EXPECT_TRUE(notifications->messages.first().startsWith(QStringLiteral("Scrivo quit before")))
        << notifications->messages.first().toStdString();
}

// The app takes every service from the platform it is given: keys from its
// keyboard, sound from its microphone, the HUD on its surface, the grant
// from its paste path.
TEST_F(Composition, UsesThePlatformsServices)
{
    auto platform = std::make_unique<Platform>();
    auto keyboard = std::make_shared<FakeKeyboard>();
    auto microphone = std::make_shared<FakeAudioInput>();
    auto hud = std::make_shared<FakeHudSurface>();
    auto paste = std::make_shared<FakePasteAccess>(true);
    platform->keyboard = keyboard;
    platform->shortcuts = keyboard;
    platform->audio = microphone;
    platform->hud = hud;
    platform->pasteAccess = paste;
    platform->textInjector = std::make_shared<FakeInjector>();
    ScrivoApp app(preferences(), std::move(platform));
    AppState &state = app.appState();
    ASSERT_TRUE(test::eventually([&] { return state.accessibilityGranted(); }));
    EXPECT_GT(paste->asked.load(), 0);
    ASSERT_TRUE(test::eventually([&] { return state.microphoneGranted(); }));

    ASSERT_FALSE(keyboard->monitors.empty()) << "push-to-talk listens on the platform's keyboard";
    keyboard->deliver(MonitorScope::global, {KeyEvent::Kind::flagsChanged, KeyCode::rightAlt, ModifierFlag::option, std::nullopt});
    ASSERT_TRUE(test::eventually([&] {
        std::lock_guard lock(microphone->mutex);
        return microphone->opens == 1;
    }));
    ASSERT_TRUE(test::eventually([&] { return hud->frames > 0; }));
    QTest::qWait(400); // held, not tapped
    keyboard->deliver(MonitorScope::global, {KeyEvent::Kind::flagsChanged, KeyCode::rightAlt, 0, std::nullopt});
    ASSERT_TRUE(test::eventually([&] { return !state.stateMachine().state().isBusy(); }, 10000));
    ASSERT_TRUE(test::eventually([&] { return hud->withdrawals == 1; }));
}
