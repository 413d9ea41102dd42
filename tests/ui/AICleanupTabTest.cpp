// The "AI Cleanup" tab driven with QTest over a real AppState: provider rows,
// the key kept in a store (in memory, and the rig's real keyring), the trial
// cleanup against a local server, and preset editing that reaches the file.
#include "support/InMemoryKeychainStore.h"
#include "appstate/AppState.h"
#include "support/FakeAppServices.h"
#include "dictation/PipelineFakes.h"
#include "support/FakeKeyboard.h"
#include "support/FakeAudioInput.h"
#include "support/FakePlatform.h"
#include "platform/secret/SecretServiceKeychainStore.h"
#include "support/Async.h"
#include "support/HttpTestServer.h"
#include "support/ManualClock.h"
#include "support/Screenshot.h"
#include "ui/AICleanupTab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace scrivo;
using namespace scrivo::test;

namespace {

// Works as a store like its base, but reports a problem, which is the text the tab is expected to
// show in place of usable key controls.
struct UnavailableKeychain : test::InMemoryKeychainStore {
    std::optional<QString> availabilityProblem() override { return QStringLiteral("No system keyring is running."); }
};

// Each test sets up what it wants to replace, such as keychain, and then calls open(), which hands
// the members to a new AppState; a later change to a member does not reach the app. Members are
// destroyed in reverse order, so the tab goes before app, and app before the network manager whose
// address it holds.
struct CleanupTab : ::testing::Test {
    QTemporaryDir dir;
    FakeKeyboard keyboard;
    QNetworkAccessManager network;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::shared_ptr<KeychainStoring> keychain = std::make_shared<test::InMemoryKeychainStore>();
    std::shared_ptr<FakeInjector> injector = std::make_shared<FakeInjector>();
    test::ManualClock time;
    std::unique_ptr<AppState> app;
    Preferences *prefs = nullptr; // owned by app
    HotkeyManager *hotkeys = nullptr; // owned by app
    std::unique_ptr<AICleanupTab> tab;

    void SetUp() override
    {
        // Widgets need a QApplication, not just a core application. A skip in SetUp() keeps the
        // test body from running, but TearDown() still runs.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs the test rig's X server";
    }
    void TearDown() override
    {
        // The tab refers to the app, so it goes first. After a skip there is no app and prefs is
        // still null, hence the check before the flush, which writes pending preferences while the
        // temporary folder still exists.
        tab.reset();
        if (app)
            prefs->flush();
    }
    QString prefsPath() const { return dir.filePath(QStringLiteral("preferences.ini")); }

    AICleanupTab &open()
    {
        putFakeModel(dir.filePath(QStringLiteral("Models")), WhisperModelInfo::defaultModelId);
        AppServices s = fakeAppServices(prefsPath(), dir.filePath(QStringLiteral("Models")), engine, keyboard);
        s.keychain = keychain;
        s.textInjector = injector;
        s.microphone = std::make_shared<FakeAudioInput>();
        s.pasteAccess = std::make_shared<FakePasteAccess>();
        s.network = &network;
        s.clock = time.steadyClock();
        s.wallClock = time.wallClock();
        // Shorter than the 5 s that runTest() waits, so a trial that runs into the timeout can
        // still end within that wait.
        s.cleanupTimeout = std::chrono::seconds(2);
        // Both raw pointers are taken before s is moved from; after the move its own pointers can
        // no longer be relied on.
        prefs = s.preferences.get();
        hotkeys = s.hotkeyManager.get();
        app = std::make_unique<AppState>(std::move(s));
        tab = std::make_unique<AICleanupTab>(*app, app->keychain());
        tab->resize(640, 900);
        tab->show();
        settle();
        return *tab;
    }
    template<typename T> T *child(const char *name) { return tab->findChild<T *>(QLatin1String(name)); }
    // Lets the keyring and settings round trips finish.
    void settle(int ms = 150) { QTest::qWait(ms); }
    void chooseProvider(AIProvider provider)
    {
        auto *box = child<QComboBox>("provider");
        const int index = box->findData(provider.rawValue());
        // Setting the index from code does not emit activated(), which Qt sends when a user picks
        // an item, so the next line emits it by hand. The index comes from the item data, so the
        // lookup does not depend on the order or the wording of the list.
        box->setCurrentIndex(index);
        emit box->activated(index);
        settle();
    }
    QString keyTitle() { return child<QLineEdit>("apiKey")->placeholderText(); }
    // isVisibleTo() asks whether the widget would show whenever the tab does, so the answer does
    // not depend on the state of the window itself.
    bool clearShown() { return child<QPushButton>("clearKey")->isVisibleTo(tab.get()); }
    bool keyRowShown() { return child<QLineEdit>("apiKey")->isVisibleTo(tab.get()); }
    QString runTest()
    {
        auto *button = child<QPushButton>("testCleanup");
        QTest::mouseClick(button, Qt::LeftButton);
        // The click returns before the event loop runs again, so these two checks see the busy
        // state before an answer can have come in. The result label is read after isTesting() has
        // turned false.
        EXPECT_EQ(button->text(), QStringLiteral("Testing…"));
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !tab->isTesting(); }, 5000));
        EXPECT_TRUE(button->isEnabled());
        return child<QLabel>("testResult")->text();
    }
};

// Save, the title that follows, Clear, and the provider switch, against any store.
void exerciseKeyRow(CleanupTab &t)
{
    // Starting from the provider without a key makes the appearance of the key row in the next
    // step a real change.
    t.chooseProvider(AIProvider::ollama);
    EXPECT_FALSE(t.keyRowShown());
    EXPECT_FALSE(t.tab->hasSavedKey());

    t.chooseProvider(AIProvider::openAI);
    EXPECT_TRUE(t.keyRowShown());
    EXPECT_EQ(t.keyTitle(), QStringLiteral("OpenAI API key"));
    EXPECT_FALSE(t.clearShown());
    auto *field = t.child<QLineEdit>("apiKey");
    auto *save = t.child<QPushButton>("saveKey");
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClicks(field, QStringLiteral("  "));
    EXPECT_TRUE(save->isEnabled()) << "spaces only are still a key to store";
    // Without this the two spaces would stay in front of the key typed next, and the comparison
    // with the untrimmed stored value would fail.
    field->clear();
    QTest::keyClicks(field, QStringLiteral(" sk-test-123 "));
    QTest::mouseClick(save, Qt::LeftButton);
    // Checked before the event loop runs again, so the field must be emptied by the click itself
    // and not by the store's answer, which is waited for on the next line.
    EXPECT_TRUE(field->text().isEmpty()) << "the typed key leaves the field at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.tab->hasSavedKey(); }, 3000));
    EXPECT_EQ(t.keyTitle(), QStringLiteral("Saved in system keyring"));
    EXPECT_TRUE(t.clearShown());
    EXPECT_EQ(t.keychain->getString(openAIKeyAccount), QStringLiteral(" sk-test-123 ")) << "stored untrimmed";
    EXPECT_TRUE(field->text().isEmpty()) << "a stored key is never shown back";

    // Left in the field on purpose: the same text must survive the switch to Anthropic, the switch
    // back and the Clear below.
    QTest::keyClicks(field, QStringLiteral("typed-not-saved"));
    t.chooseProvider(AIProvider::anthropic);
    EXPECT_EQ(t.keyTitle(), QStringLiteral("Anthropic API key"));
    EXPECT_FALSE(t.clearShown());
    EXPECT_EQ(field->text(), QStringLiteral("typed-not-saved")) << "unsaved text stays across providers";

    // chooseProvider() also waits a moment, which gives the tab time to find the saved key again
    // and show the Clear button before it is clicked.
    t.chooseProvider(AIProvider::openAI);
    QTest::mouseClick(t.child<QPushButton>("clearKey"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t.tab->hasSavedKey(); }, 3000));
    EXPECT_FALSE(t.clearShown());
    // An empty optional means that the entry is gone, which is more than a key overwritten with an
    // empty text.
    EXPECT_FALSE(t.keychain->getString(openAIKeyAccount));
    EXPECT_EQ(field->text(), QStringLiteral("typed-not-saved")) << "Clear leaves the typed text alone";
}

} // namespace

TEST_F(CleanupTab, KeyRowWithTheInMemoryStore)
{
    open();
    exerciseKeyRow(*this);
}

TEST_F(CleanupTab, KeyRowWithTheSystemKeyring)
{
    // The keyring is reached over the D-Bus session bus, so without an address for it there is
    // nothing to test against.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the test rig's keyring";
    keychain = std::make_shared<SecretServiceKeychainStore>(QStringLiteral("app.scrivo.keychain.ui-test"));
    // A real keyring outlives the process. A key left by a run that broke off before its Clear
    // would make the first hasSavedKey() check fail, so it is removed before the tab opens. The
    // separate service name keeps the test's entry apart from others.
    keychain->remove(openAIKeyAccount);
    open();
    exerciseKeyRow(*this);
}

TEST_F(CleanupTab, WithoutAKeyringTheKeyControlsAreOffAndSaySo)
{
    // Replaced before open(), which is when the app and the tab receive the store.
    keychain = std::make_shared<UnavailableKeychain>();
    open();
    chooseProvider(AIProvider::anthropic);
    auto *problem = child<QLabel>("keyringProblem");
    EXPECT_TRUE(problem->isVisibleTo(tab.get()));
    EXPECT_EQ(problem->text(), QStringLiteral("No system keyring is running."));
    EXPECT_FALSE(child<QLineEdit>("apiKey")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("saveKey")->isEnabled());
    // The keyring is still unavailable here; the message goes away because the chosen provider
    // does not use it.
    chooseProvider(AIProvider::ollama);
    EXPECT_FALSE(problem->isVisibleTo(tab.get())) << "Ollama needs no key";
}

TEST_F(CleanupTab, TrialCleanupReportsCleanedTextOrTheFallback)
{
    HttpTestServer server;
    server.handler = [](const HttpTestServer::Request &) {
        HttpTestServer::Response r;
        // The content differs from the sample the tab sends ("um so like we should uh ship scrivo
        // today"), so finding it in the result shows that the text came from the server's reply.
        r.body = R"({"message":{"role":"assistant","content":"We should ship Scrivo today."},"done":true})";
        return r;
    };
    open();
    EXPECT_FALSE(child<QCheckBox>("cleanupEnabled")->isChecked()) << "off by default";
    auto *url = child<QLineEdit>("ollamaBaseURL");
    // Selecting everything first makes the typing replace the address already in the field instead
    // of being inserted into it.
    url->selectAll();
    QTest::keyClicks(url, server.baseUrl());
    // Read straight after the last key, with no Enter and no change of focus: the setting has to
    // follow the typing itself.
    EXPECT_EQ(app->postProcessingSettings().ollamaBaseURL, server.baseUrl());

    EXPECT_EQ(runTest(), QStringLiteral("Cleaned: We should ship Scrivo today.")) << "runs with the cleanup switched off";
    // One trial sends exactly one request. The assertion also guards the index on the next line,
    // since a failed EXPECT would go on to read from an empty list.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].body.contains("um so like we should uh ship scrivo today"));

    url->selectAll();
    // Nothing is expected to listen on this loopback port, so the connection is refused and the
    // trial takes the fallback path instead of waiting for an answer.
    QTest::keyClicks(url, QStringLiteral("http://127.0.0.1:1"));
    const QString fallback = runTest();
    EXPECT_TRUE(fallback.startsWith(QStringLiteral("Not cleaned, the dictation would be pasted as heard: could not connect"))) << fallback.toStdString();
    EXPECT_TRUE(app->history().recentEntries().isEmpty()) << "a trial records nothing";
    // Nothing is checked after this switch; it brings the key row into the picture.
    chooseProvider(AIProvider::openAI);
    screenshot(tab.get(), "ai-cleanup-tab");
}

// The tab is closed while its trial cleanup waits for a slow server: the
// answer that comes later finds no tab to write into, and the app goes on.
TEST_F(CleanupTab, ClosedWhileTheTrialCleanupWaits)
{
    HttpTestServer server;
    server.handler = [](const HttpTestServer::Request &) {
        HttpTestServer::Response r;
        r.body = R"({"message":{"role":"assistant","content":"We should ship Scrivo today."},"done":true})";
        // The body is 85 bytes, so it goes out in six chunks, five of 16 bytes and one of 5. At 40
        // ms a chunk that takes about a quarter of a second: long enough to close the tab in the
        // middle, and well inside both the 2 s cleanup timeout and the 600 ms wait below.
        r.chunkBytes = 16;
        r.chunkDelayMs = 40;
        return r;
    };
    open();
    auto *url = child<QLineEdit>("ollamaBaseURL");
    url->selectAll();
    QTest::keyClicks(url, server.baseUrl());
    // Clicked directly because runTest() would wait for the trial to end, and the tab has to close
    // before that.
    QTest::mouseClick(child<QPushButton>("testCleanup"), Qt::LeftButton);
    // Once the server has the request, the trial is certainly under way. Closing the tab earlier
    // could miss the case, as nothing might have been sent yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests.isEmpty(); }, 3000));
    tab.reset();
    QTest::qWait(600); // the answer arrives and the cleanup ends
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(app->history().recentEntries().isEmpty());
}

TEST_F(CleanupTab, PresetEditingIsStoredAtOnce)
{
    open();
    // Looks the editors up afresh on each call, because adding or removing a preset can rebuild
    // them and leave an old list pointing at widgets that are gone.
    const auto editors = [&] { return tab->findChildren<QWidget *>(QStringLiteral("presetEditor")); };
    // Doubles as the index of the first added preset: with 3 presets at the start, the two new
    // ones would sit at 3 and 4.
    const int builtIn = app->postProcessingSettings().presets.size();
    ASSERT_EQ(editors().size(), builtIn);

    auto *add = child<QPushButton>("addPreset");
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    const PostProcessingSettings &s = app->postProcessingSettings();
    ASSERT_EQ(s.presets.size(), builtIn + 2);
    EXPECT_EQ(s.presets[builtIn].name, QStringLiteral("Custom Preset"));
    EXPECT_EQ(s.presets[builtIn + 1].name, QStringLiteral("Custom Preset"));
    // Both carry the same name, so the id is what tells them apart, and the check of the selected
    // preset below depends on it.
    EXPECT_NE(s.presets[builtIn].id, s.presets[builtIn + 1].id);
    EXPECT_EQ(s.selectedPresetId, s.presets[builtIn + 1].id) << "the newest is selected";
    EXPECT_EQ(child<QComboBox>("activePreset")->currentIndex(), builtIn + 1);

    QWidget *newest = editors().at(builtIn + 1);
    auto *name = newest->findChild<QLineEdit *>(QStringLiteral("presetName"));
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Email"));
    // Each key changes the stored preset. If that rebuilt the editor, the field would lose the
    // focus and the name pointer would no longer be the field on screen.
    EXPECT_TRUE(name->hasFocus()) << "typing keeps the editor";
    auto *prompt = newest->findChild<QTextEdit *>(QStringLiteral("systemPrompt"));
    prompt->selectAll();
    QTest::keyClicks(prompt, QStringLiteral("Write it as a polite email."));
    EXPECT_EQ(child<QComboBox>("activePreset")->currentText(), QStringLiteral("Email"));

    chooseProvider(AIProvider::anthropic); // another edit must not undo these
    // Forces the pending write, so that the file holds the edits before it is opened on the next
    // lines.
    prefs->flush();
    const auto stored = PostProcessingSettings::decode(
        QSettings(prefsPath(), QSettings::IniFormat).value(QStringLiteral("scrivo.postProcessingSettings")).toByteArray());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->presets[builtIn + 1].name, QStringLiteral("Email"));
    EXPECT_EQ(stored->presets[builtIn + 1].systemPrompt, QStringLiteral("Write it as a polite email."));
    EXPECT_EQ(stored->provider, AIProvider::anthropic);

    // Remove down to one: the last preset has no trash button.
    while (app->postProcessingSettings().presets.size() > 1) {
        // Removing from the front each time leaves the last preset, the one renamed to "Email", as
        // the survivor that the final check expects.
        auto *trash = editors().first()->findChild<QToolButton *>(QStringLiteral("removePreset"));
        ASSERT_TRUE(trash->isVisibleTo(tab.get()));
        QTest::mouseClick(trash, Qt::LeftButton);
        QCoreApplication::processEvents(); // rebuilt editors are shown by a queued call
    }
    ASSERT_EQ(editors().size(), 1);
    EXPECT_FALSE(editors().first()->findChild<QToolButton *>(QStringLiteral("removePreset"))->isVisibleTo(tab.get()));
    EXPECT_EQ(app->postProcessingSettings().presets.first().name, QStringLiteral("Email"));
}

// A user sets up a key-based provider in the tab, tries it, edits the active
// preset, turns the cleanup on and dictates: the cleaned text is pasted and saved.
TEST_F(CleanupTab, SetUpInTheTabThenDictateGivesTheCleanedText)
{
    HttpTestServer server;
    server.handler = [](const HttpTestServer::Request &request) {
        HttpTestServer::Response r;
        // Without the saved key in the header the answer is 401, so a cleaned text shows that the
        // key went from the field through the store into the request.
        const bool authorised = request.header("Authorization") == "Bearer sk-e2e";
        const bool formal = request.body.contains("Write formally.");
        r.status = authorised ? 200 : 401;
        // A rewrite of what was sent: the tab's sample or the dictation.
        const bool dictation = request.body.contains("hello world");
        // The reply tells which prompt was sent. A dictation with the edited prompt gives "Hello,
        // world."; with the old prompt it gives "hello world", which the checks at the end would
        // reject.
        const QByteArray text = dictation ? (formal ? "Hello, world." : "hello world")
                                          : (formal ? "We should ship Scrivo today." : "we should ship scrivo today");
        // The raw string ends inside the opened content value and the tail closes it. The text
        // goes in unescaped, so it must hold no quotes or backslashes.
        r.body = QByteArray(R"({"choices":[{"message":{"role":"assistant","content":")") + text + "\"}}]}";
        return r;
    };
    open();
    chooseProvider(AIProvider::openAI);
    auto *url = child<QLineEdit>("openAIBaseURL");
    url->selectAll();
    QTest::keyClicks(url, server.baseUrl() + QStringLiteral("/v1"));
    QTest::keyClicks(child<QLineEdit>("apiKey"), QStringLiteral("sk-e2e"));
    QTest::mouseClick(child<QPushButton>("saveKey"), Qt::LeftButton);
    // Saving finishes after the click has returned. A trial started before that could go out
    // without the key and get the 401.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->hasSavedKey(); }, 3000));

    // The first editor is taken to be the active preset's. If another preset were active, the new
    // prompt would not reach the server and the trial would come back in lower case.
    auto *prompt = tab->findChildren<QWidget *>(QStringLiteral("presetEditor")).first()->findChild<QTextEdit *>(QStringLiteral("systemPrompt"));
    prompt->selectAll();
    QTest::keyClicks(prompt, QStringLiteral("Write formally."));
    EXPECT_EQ(runTest(), QStringLiteral("Cleaned: We should ship Scrivo today."));

    // The point lies near the left edge, on the box itself. A click without a position goes to the
    // widget's centre, which in a wide check box can fall beyond the label, where it does not
    // toggle.
    QTest::mouseClick(child<QCheckBox>("cleanupEnabled"), Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(app->postProcessingSettings().isEnabled);
    app->triggerStartRecording(false);
    // Moves the manual clock between start and stop, which gives the recording a length without a
    // real wait.
    time.advance(2);
    app->triggerStopRecording(false);
    // Stopping begins the transcription, cleanup and paste; their results can be read once the app
    // is idle again.
    test::await(app->waitUntilIdle());
    EXPECT_EQ(injector->pasted, QStringList{"Hello, world."});
    // An empty query lists everything, so a size of 1 also shows that the earlier trial left no
    // entry.
    const QList<TranscriptEntry> saved = test::await(app->history().search({}));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().displayText(), QStringLiteral("Hello, world."));
}
