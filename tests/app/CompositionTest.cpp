// The real composition root (ScrivoApp) over platforms of null and recording
// services: what the app does with each service, without a desktop's pieces.
#include "app/Platform.h"
#include "app/ScrivoApp.h"
#include "appstate/AppState.h"
#include "appstate/Preferences.h"
#include "dictation/PipelineFakes.h"
#include "support/Async.h"
#include "support/FakeAudioInput.h"
#include "support/FakeHudSurface.h"
#include "support/FakeKeyboard.h"
#include "support/FakePlatform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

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

    const QList<DiagnosticResult> found = test::await(state.checkThisComputer());
    EXPECT_TRUE(findingOf(found, QStringLiteral("session")).startsWith(QStringLiteral("fail session: no graphical session")))
        << findingOf(found, QStringLiteral("session")).toStdString();
    EXPECT_TRUE(findingOf(found, QStringLiteral("push-to-talk")).startsWith(QStringLiteral("fail")));
    EXPECT_TRUE(findingOf(found, QStringLiteral("paste")).startsWith(QStringLiteral("fail paste: There is no window")));
    EXPECT_TRUE(findingOf(found, QStringLiteral("secret store")).startsWith(QStringLiteral("warn secret store: no Secret Service")))
        << findingOf(found, QStringLiteral("secret store")).toStdString();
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
