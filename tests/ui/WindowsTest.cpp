// The windows a person uses, driven with QTest against the real widgets and a
// real AppState over recording fakes. With SCRIVO_SCREENSHOTS set to a folder,
// each window is also saved there as a PNG for a look.
#include "appstate/AppState.h"
#include "appstate/TargetResolution.h"
#include "support/FakeAppServices.h"
#include "audio/PrivatePulseServer.h"
#include "platform/pulse/PulseAudioInput.h"
#include "platform/xdg/XdgAutostart.h"
#include "dictation/PipelineFakes.h"
#include "support/FakeKeyboard.h"
#include "support/FakeAudioInput.h"
#include "support/FakePlatform.h"
#include "hotkeys/ShortcutText.h"
#include "speech/ModelDownloader.h"
#include "speech/ModelFiles.h"
#include "support/Async.h"
#include "support/HttpTestServer.h"
#include "support/Screenshot.h"
#include "support/SettingsModelsFor.h"
#include "support/TestSigningKey.h"
#include "support/TlsTestIdentity.h"
#include "ui/MenuBarPopoverView.h"
#include "ui/ModelsTab.h"
#include "ui/OnboardingView.h"
#include "ui/Pickers.h"
#include "ui/SettingsView.h"
#include "ui/UpdateWindow.h"
#include "ui/ApplicationsTab.h"
#include "ui/VocabularyTab.h"
#include "updates/ReleaseFeed.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTableWidget>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <atomic>
#include <cmath>
#include <thread>

using namespace scrivo;
using namespace scrivo::test;

namespace {

// Looks through all descendants of root for a push button whose text matches exactly, so a
// mnemonic's ampersand belongs to the name: "&Back" is found, "Back" is not. The result is null
// when there is no match, and many tests use that null to state that a button is not offered.
QPushButton *buttonNamed(QWidget *root, const QString &text)
{
    // isVisibleTo(root) asks whether the button would show if root were shown. A button on a page
    // that is not current is passed over, while a window that was never shown can still be
    // searched, as the test without a release feed does with its popover.
    for (QPushButton *button : root->findChildren<QPushButton *>())
        if (button->text() == text && button->isVisibleTo(root))
            return button;
    return nullptr;
}

// Picks an entry the way a person does. setCurrentIndex alone does not emit activated, which Qt
// keeps for user actions, so the signal is emitted by hand afterwards; a handler connected to
// activated would otherwise never run.
void chooseIn(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    // findText gives -1 for a missing entry. The ASSERT returns from this helper only, so the
    // calling test goes on with its next line after the failure is recorded.
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Holds what outlives one AppState: the temporary folder, the fakes and the network. Tests fill in
// the fields they care about and then call make(). Members are destroyed in reverse order, so app
// goes before the downloader, the network, the keyboard and the folder it works with; keep app
// declared below them.
struct Windows : ::testing::Test {
    QTemporaryDir dir;
    FakeKeyboard keyboard;
    QNetworkAccessManager network;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::unique_ptr<ModelDownloader> downloader = std::make_unique<ModelDownloader>(network);
    std::unique_ptr<AppState> app;
    // This pointer and hotkeys below are set anew by each make() and point into the current app. A
    // copy taken before a second make() would dangle.
    Preferences *prefs = nullptr; // owned by app
    HotkeyManager *hotkeys = nullptr; // owned by app
    std::shared_ptr<FakeAudioInput> soundServer;
    // Moved into the app by make(), so it serves one call. Left null, as in most tests here, it
    // stands for an installation without a release feed.
    std::unique_ptr<UpdateChecker> updateChecker;
    // Built with false: the paste path counts as not available, which is why the settings test
    // expects a visible button to fix typing.
    std::shared_ptr<FakePasteAccess> paste = std::make_shared<FakePasteAccess>(false);
    std::shared_ptr<DiagnosticChecks> diagnosticChecks;
    // The application that counts as focused during a dictation. The applications test expects
    // exactly this id when it adds the last target.
    std::shared_ptr<FakeFocusProbe> focused = std::make_shared<FakeFocusProbe>(QStringLiteral("org.example.Chat"));
    // Null unless a test sets it before make(); the two microphone step tests put a meter over a
    // real PulseAudio input here.
    std::shared_ptr<AudioLevelMeter> levelMeter;

    void SetUp() override
    {
        // The cast is null both when there is no application object and when it is a plain
        // QCoreApplication without widgets. Skipping in SetUp keeps the test body from running at
        // all.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs the test rig's X server";
    }

    QString modelsDir() const { return dir.filePath(QStringLiteral("Models")); }
    QString prefsPath() const { return dir.filePath(QStringLiteral("config/scrivo/preferences.ini")); }
    QString vocabularyPath() const { return dir.filePath(QStringLiteral("config/scrivo/vocabulary.txt")); }

    // Builds a fresh AppState over the files in the temporary folder. A second call in one test
    // therefore acts as a restart: whatever the new app knows must have come from disk. Fakes and
    // files that matter at start have to be in place before the call.
    AppState &make()
    {
        // The old app goes first, so that two of them are never at work on the same preferences,
        // vocabulary and keyboard.
        app.reset();
        AppServices s = fakeAppServices(prefsPath(), modelsDir(), engine, keyboard, downloader.get());
        // A new sound server for every start, so a microphone choice seen on it after a restart
        // was set by the new app and not left over from the old one.
        soundServer = std::make_shared<FakeAudioInput>();
        soundServer->offered = {{QStringLiteral("usb-mic"), QStringLiteral("USB Microphone")},
                                {QStringLiteral("laptop-mic"), QStringLiteral("Built-in Microphone")}};
        // A marker no code would choose. It tells "the app asked for the default", which is an
        // empty string, from "the app never set anything".
        soundServer->preferred = QStringLiteral("<unset>");
        s.microphone = soundServer;
        s.pasteAccess = paste;
        // The program path contains a space on purpose: the autostart entry must then quote it in
        // its Exec line, which the settings test reads back.
        s.autostart = std::make_shared<XdgAutostart>(dir.filePath(QStringLiteral("autostart/app.scrivo.Scrivo.desktop")),
                                                     QStringLiteral("/opt/Scrivo Test/scrivo"));
        s.network = &network;
        s.updateChecker = std::move(updateChecker);
        s.vocabulary = std::make_shared<VocabularyStore>(vocabularyPath());
        s.diagnosticChecks = diagnosticChecks;
        s.focus = focused;
        s.levelMeter = levelMeter;
        // Both raw pointers have to be taken before the services are moved into AppState; after
        // the move s no longer owns the objects.
        prefs = s.preferences.get();
        hotkeys = s.hotkeyManager.get();
        app = std::make_unique<AppState>(std::move(s));
        // Waits for the look at the models folder, so a model that a test put there before make()
        // already counts as downloaded when the first window is built.
        test::await(app->modelManager().refreshStatuses());
        return *app;
    }
    // Reads a setting back from the preferences file rather than from the app's memory. The flush
    // comes first because a change may not have been written yet.
    QVariant stored(const char *key)
    {
        prefs->flush();
        // An INI file gives its values back as text, and a missing key gives an invalid QVariant.
        // Comparing toString() with "false" therefore proves that false was stored, whereas
        // toBool() would also be false for a key that is not there.
        return QSettings(prefsPath(), QSettings::IniFormat).value(QLatin1String(key));
    }
    // Saves count dictations straight into the history, oldest first. Only the last has a cleaned
    // text, so record(5) leaves "raw 0" to "raw 3" and, on top, an entry whose raw text is "raw 4"
    // but which should be shown as "Cleaned newest."
    void record(int count)
    {
        for (int i = 0; i < count; ++i) {
            DictationRecord r;
            r.rawText = QStringLiteral("raw %1").arg(i);
            if (i == count - 1)
                r.cleanedText = QStringLiteral("Cleaned newest.");
            // One hour apart, so "newest" is never a tie: with five records the times run from
            // hour 1000 to hour 1004.
            r.createdAt = WallTime{} + std::chrono::hours(1000 + i);
            test::await(app->history().save(r));
        }
    }
};

} // namespace

// The popover's model list always holds the selected model.
TEST(ModelChoices, SelectedModelIsAlwaysListed)
{
    const auto base = *WhisperModelInfo::info(QStringLiteral("openai_whisper-base"));
    const auto english = *WhisperModelInfo::info(WhisperModelInfo::defaultModelId);
    // Reduces the models to their ids, so that a failed comparison prints names and the order is
    // compared too.
    auto ids = [](const QList<WhisperModelInfo> &models) {
        QStringList out;
        for (const auto &m : models)
            out << m.id;
        return out;
    };
    EXPECT_EQ(ids(Pickers::modelChoices(english.id, {})), QStringList{english.id}) << "nothing downloaded yet";
    // The selected model is missing from the downloaded ones and is added to them. Here and in the
    // next check the English model comes before the other, whichever of the two is selected.
    EXPECT_EQ(ids(Pickers::modelChoices(english.id, {base})), (QStringList{english.id, base.id}));
    EXPECT_EQ(ids(Pickers::modelChoices(base.id, {english, base})), (QStringList{english.id, base.id}));
    // An id that the catalog does not know cannot be added to the list as a model; the choice then
    // has as many entries as the whole catalog.
    EXPECT_EQ(Pickers::modelChoices(QStringLiteral("custom-model"), {base}).size(), WhisperModelInfo::catalog().size());
}

TEST_F(Windows, PopoverPickersWarningBoxRecentEntriesAndIncognito)
{
    make();
    int onboarding = 0, settings = 0;
    MenuBarPopoverView popover(*app, app->modelManager(), [&] { ++onboarding; }, [&] { ++settings; }, {});
    popover.showNear(QRect(1200, 0, 24, 24));
    auto *warning = popover.findChild<QWidget *>(QStringLiteral("englishOnlyWarning"));
    ASSERT_TRUE(warning);
    EXPECT_FALSE(warning->isVisible()) << "English needs no multilingual model";
    // The status line takes no room while there is nothing to say; the warning further down makes
    // it appear.
    EXPECT_FALSE(popover.findChild<QLabel *>(QStringLiteral("statusLine"))->isVisible());

    // Spanish with the English-only default: the box with its two buttons.
    chooseIn(popover.findChild<QComboBox *>(QStringLiteral("languagePicker")), QStringLiteral("Spanish (Español)"));
    // The choice takes effect at once and is saved at once, with no separate button to apply it.
    // The model stays the English one, and that mismatch is what brings up the warning.
    EXPECT_EQ(app->selectedLanguage(), DictationLanguage::spanish);
    EXPECT_EQ(stored("scrivo.selectedLanguage").toString(), QStringLiteral("es"));
    EXPECT_TRUE(warning->isVisible());
    auto *status = popover.findChild<QLabel *>(QStringLiteral("statusLine"));
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().contains(QStringLiteral("is English-only")));
    auto *download = popover.findChild<QPushButton *>(QStringLiteral("downloadRecommended"));
    EXPECT_TRUE(download->isVisible());
    screenshot(&popover, "popover-warning");

    // While the recommended model downloads (from a host that never finishes), the progress row.
    HttpTestServer server;
    // The response never completes, so the download stays in progress for as long as the checks
    // and the screenshot need.
    server.handler = [](const auto &) { HttpTestServer::Response r; r.hang = true; return r; };
    // The variable sends the model download to the server above instead of the public host. It
    // belongs to the whole process, so it is taken away again below to keep later tests from
    // inheriting it.
    qputenv("HF_ENDPOINT", server.baseUrl().toUtf8());
    QTest::mouseClick(download, Qt::LeftButton);
    // The click only starts the work; a short run of the event loop lets the popover swap the
    // button for the progress row.
    QTest::qWait(50);
    EXPECT_FALSE(download->isVisible());
    EXPECT_TRUE(popover.findChild<QProgressBar *>()->isVisible());
    screenshot(&popover, "popover-downloading");
    qunsetenv("HF_ENDPOINT");

    // Model picker lists only the selected model while nothing is on disk.
    auto *model = popover.findChild<QComboBox *>(QStringLiteral("modelPicker"));
    // An ASSERT, since the next line reads entry 0. The recommended model is still downloading at
    // this point and must not be in the list.
    ASSERT_EQ(model->count(), 1);
    EXPECT_EQ(model->itemText(0), QStringLiteral("Base English (~140 MB)"));

    // Incognito and the AI cleanup preset name.
    EXPECT_EQ(popover.findChild<QLabel *>(QStringLiteral("cleanupPreset"))->text(), QStringLiteral("Off"));
    popover.findChild<QCheckBox *>(QStringLiteral("incognito"))->click();
    EXPECT_TRUE(app->incognitoMode());
    EXPECT_EQ(stored("scrivo.incognitoMode").toBool(), true);
}

TEST_F(Windows, PopoverRecentListShowsThreeAndCopiesTheDisplayText)
{
    make();
    MenuBarPopoverView popover(*app, app->modelManager(), [] {}, [] {}, {});
    // An empty rectangle stands for an icon whose position is unknown; the popover must open all
    // the same.
    popover.showNear(QRect());
    // Searches again on each call, because the entry buttons come and go as the history is
    // reloaded; a list kept from before record() would stay empty.
    auto entries = [&] { return popover.findChildren<QPushButton *>(QStringLiteral("recentEntry")); };
    EXPECT_TRUE(entries().isEmpty()) << "no section with an empty history";
    record(5);
    // record() writes to the history behind the app's back, so the app has to be told to load the
    // recent entries again before the popover can show them.
    test::await(app->reloadRecentEntries());
    // Five are saved and three are listed. An ASSERT, because the next line clicks the first one.
    ASSERT_EQ(entries().size(), 3);
    QTest::mouseClick(entries().first(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Cleaned newest.")) << "the cleaned text, newest first";
    EXPECT_TRUE(popover.isVisible()) << "copying does not close the popover";
    screenshot(&popover, "popover");
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_FALSE(popover.isVisible());
}

TEST_F(Windows, SettingsGeneralTabChangesHoldAfterARestart)
{
    make();
    // Held by pointer because the window refers to *app: it has to be destroyed before make()
    // replaces the app further down.
    auto settings = std::make_unique<SettingsView>(*app, test::settingsModelsFor(*app), [] {});
    // Opens on another tab, hides and opens again without naming one: the window must then start
    // at the first tab and not where it was left.
    settings->present(SettingsView::Tab::cleanup);
    settings->hide();
    settings->present();
    EXPECT_EQ(settings->tabs()->currentIndex(), 0);
    // The Updates tab comes last in the enumeration, so its number equals the count of the tabs
    // before it. Were it number 5, tabs 0 to 4 would be there and the count would be 5. A new tab
    // placed after it would break this sum.
    EXPECT_EQ(settings->tabs()->count(), int(SettingsView::Tab::updates)) << "no Updates tab without a release feed";
    EXPECT_EQ(settings->tabs()->tabText(0), QStringLiteral("&General"));
    const QRect screen = settings->screen()->availableGeometry();
    EXPECT_LE(settings->frameGeometry().width(), screen.width()) << "fits the screen";
    EXPECT_LE(settings->frameGeometry().height(), screen.height());
    screenshot(settings.get(), "settings-general");

    chooseIn(settings->findChild<QComboBox *>(QStringLiteral("holdToTalkModifier")), QStringLiteral("Left Alt"));
    // The enumerator's name differs from the label: "Left Alt" in the list is leftOption in the
    // code.
    EXPECT_EQ(hotkeys->selectedModifier, PushToTalkModifier::leftOption);
    // One click turns the double tap off, since it is on at first; the restart at the end expects
    // false.
    settings->findChild<QCheckBox *>(QStringLiteral("doubleTap"))->click();
    chooseIn(settings->findChild<QComboBox *>(QStringLiteral("idleUnload")), QStringLiteral("Never"));
    // "Never" is kept as 0 minutes, so 0 must not be read as "unload at once".
    EXPECT_EQ(app->modelManager().idleUnloadMinutes(), 0);
    settings->findChild<QCheckBox *>(QStringLiteral("startAtLogin"))->click();
    auto *microphone = settings->findChild<QComboBox *>(QStringLiteral("microphone"));
    // The list is filled after the window opens, hence the wait. Three entries are the system
    // default and the two microphones the fake offers.
    ASSERT_TRUE(test::eventually([&] { return microphone->count() == 3; })) << microphone->count();
    EXPECT_EQ(microphone->itemText(0), QStringLiteral("System Default"));
    // An empty string here, not the "<unset>" marker from make(): the app did ask for the default.
    EXPECT_EQ(soundServer->preferred, QString()) << "the default until one is chosen";
    chooseIn(microphone, QStringLiteral("USB Microphone"));
    EXPECT_EQ(soundServer->preferred, QStringLiteral("usb-mic"));

    // The recorder binds the live shortcut, refuses one that is taken, and clears.
    auto *recorder = settings->findChild<QKeySequenceEdit *>(QStringLiteral("shortcutRecorder"));
    // Setting the sequence from code does not emit editingFinished, so the test emits it to stand
    // for the end of a key press in the recorder.
    recorder->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Alt+D")));
    emit recorder->editingFinished();
    EXPECT_EQ(keyboard.bindings[toggleDictationShortcutName], *parseShortcut(QStringLiteral("Ctrl+Alt+D")));
    // Has to be set before the recorder tries the combination. The refusal must leave the earlier
    // shortcut alone, in the field now and in the preferences after the restart.
    keyboard.takenCombination = *parseShortcut(QStringLiteral("Ctrl+Alt+T"));
    recorder->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Alt+T")));
    emit recorder->editingFinished();
    auto *problem = settings->findChild<QLabel *>(QStringLiteral("shortcutProblem"));
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(recorder->keySequence().toString(QKeySequence::PortableText), QStringLiteral("Ctrl+Alt+D")) << "back to the bound one";
    screenshot(settings.get(), "settings-shortcut-taken");

    // Permission rows: the microphone is there, the paste path is not.
    // (The checks answer from a worker.)
    ASSERT_TRUE(test::eventually([&] { return !settings->findChild<QPushButton *>(QStringLiteral("fixMicrophone"))->isVisible(); }));
    EXPECT_TRUE(settings->findChild<QPushButton *>(QStringLiteral("fixTyping"))->isVisible());
    // findData gives -1 when no entry carries that value.
    EXPECT_EQ(settings->findChild<QComboBox *>(QStringLiteral("holdToTalkModifier"))->findData(QStringLiteral("fnGlobe")), -1)
        << "no key that X11 cannot report";
    ASSERT_TRUE(test::eventually([&] { return app->isAccessibilityPolling(); })) << "showing the tab watches for the paste path";
    // A screen reader walking the window finds the rows' words, not their names alone.
    QStringList said;
    // Visits the accessible tree from the top down, collecting every name. It is a std::function
    // because the lambda calls itself, and it checks for null because an interface may not exist
    // for a child or for the window.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        if (!node)
            return;
        said << node->text(QAccessible::Name);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(settings.get()));
    // QStringList::contains wants a whole entry to match, so the row's title and its state must be
    // spoken as one phrase.
    EXPECT_TRUE(said.contains(QStringLiteral("Microphone: Working"))) << said.join(" | ").toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Typing into applications: Not available here: Scrivo can't type into other "
                                             "applications in this session.")));

    // The order matters: the window goes first because it refers to the app, the history finishes
    // its pending work next, and only then does make() destroy the old app and start a new one on
    // the same files.
    settings.reset();
    app->history().waitForIdle();
    make();
    EXPECT_EQ(app->selectedModifier(), PushToTalkModifier::leftOption);
    EXPECT_FALSE(app->doubleTapToggleEnabled());
    EXPECT_EQ(app->idleUnloadMinutes(), 0);
    EXPECT_EQ(app->toggleDictationShortcut(), QStringLiteral("Ctrl+Alt+D"));
    EXPECT_TRUE(app->startsAtLogin());
    // The fake sound server is a new one whose preferred field began as "<unset>", so this value
    // can only have come from the saved preferences.
    EXPECT_EQ(soundServer->preferred, QStringLiteral("usb-mic")) << "the chosen microphone is used again after a restart";
    QFile entry(dir.filePath(QStringLiteral("autostart/app.scrivo.Scrivo.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The path has a space in it; without the quotes a desktop would take it for a program and an
    // argument.
    EXPECT_TRUE(entry.readAll().contains("Exec=\"/opt/Scrivo Test/scrivo\"\n"));
}

TEST_F(Windows, ModelsTabRowsFollowTheStatuses)
{
    // Put on disk before make(), which looks through the folder once while starting.
    putFakeModel(modelsDir(), QStringLiteral("openai_whisper-base"));
    make();
    SettingsView settings(*app, test::settingsModelsFor(*app), [] {});
    settings.present(SettingsView::Tab::models);
    auto *base = settings.findChild<ModelRow *>(QStringLiteral("modelRow:openai_whisper-base"));
    auto *small = settings.findChild<ModelRow *>(QStringLiteral("modelRow:openai_whisper-small_216MB"));
    ASSERT_TRUE(base && small);
    EXPECT_TRUE(buttonNamed(base, QStringLiteral("Use")));
    EXPECT_TRUE(buttonNamed(base, QStringLiteral("Delete…")));
    EXPECT_FALSE(buttonNamed(base, QStringLiteral("Download")));
    EXPECT_TRUE(buttonNamed(small, QStringLiteral("Download")));
    // Each row says how fast and how accurate its model is; Parakeet its languages.
    auto classesOf = [&](const char *id) {
        auto *row = settings.findChild<ModelRow *>(QStringLiteral("modelRow:") + QLatin1String(id));
        return row ? row->findChild<QLabel *>(QStringLiteral("modelClasses"))->text() : QString();
    };
    EXPECT_EQ(classesOf("openai_whisper-base.en-q8_0"), QStringLiteral("Speed: Fast · Accuracy: Good"));
    EXPECT_EQ(classesOf("nvidia_parakeet-tdt-0.6b-v3-q8_0"), QStringLiteral("Speed: Moderate · Accuracy: Best"));
    auto *parakeet = settings.findChild<ModelRow *>(QStringLiteral("modelRow:nvidia_parakeet-tdt-0.6b-v3-q8_0"));
    // The badge is found by its words, so all labels of the row are searched.
    bool europeanBadge = false;
    for (auto *label : parakeet->findChildren<QLabel *>())
        europeanBadge = europeanBadge || label->text() == QStringLiteral("25 European Languages");
    EXPECT_TRUE(europeanBadge);
    screenshot(&settings, "settings-models");

    QTest::mouseClick(buttonNamed(base, QStringLiteral("Use")), Qt::LeftButton);
    EXPECT_EQ(app->selectedModelId(), QStringLiteral("openai_whisper-base"));
    // The rows change while the window is open. The model is still on disk, so deleting it is
    // still offered although it is the one in use.
    EXPECT_FALSE(buttonNamed(base, QStringLiteral("Use"))) << "the active model offers no Use";
    EXPECT_TRUE(buttonNamed(base, QStringLiteral("Delete…")));

    // A failed download offers to try again and names the file and the folder.
    qputenv("HF_ENDPOINT", "http://127.0.0.1:9");
    QTest::mouseClick(buttonNamed(small, QStringLiteral("Download")), Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] { return buttonNamed(small, QStringLiteral("Try Again")) != nullptr; }, 5000));
    qunsetenv("HF_ENDPOINT");
    // One label must hold both the file's name and the folder. Either alone would not tell a
    // person how to place the model by hand.
    bool explained = false;
    for (QLabel *label : small->findChildren<QLabel *>())
        explained = explained
                    || (label->text().contains(ModelFiles::remoteFile(QStringLiteral("openai_whisper-small_216MB"))->fileName)
                        && label->text().contains(modelsDir()));
    EXPECT_TRUE(explained) << "the file to place by hand, and where";
    screenshot(&settings, "settings-models-failed");

    // Deleting asks first; the chosen model's row then says it is not downloaded.
    QTimer::singleShot(100, [] {
        // Looks up the box that is open when the timer fires. If there is none, nothing is pressed
        // and the checks after the click decide.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Cancel)->click();
    });
    // The timer has to be armed before this click: the question is a modal box that can hold the
    // click until it is answered, and only a timer already pending can press its button meanwhile.
    QTest::mouseClick(buttonNamed(base, QStringLiteral("Delete…")), Qt::LeftButton);
    EXPECT_TRUE(buttonNamed(base, QStringLiteral("Delete…"))) << "Cancel keeps the model";
    QTimer::singleShot(100, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::DestructiveRole)
                    b->click();
    });
    QTest::mouseClick(buttonNamed(base, QStringLiteral("Delete…")), Qt::LeftButton);
    // The row changes once the deletion is done, hence the wait. The model stays selected
    // throughout, so its row must now offer the download again.
    ASSERT_TRUE(test::eventually([&] { return buttonNamed(base, QStringLiteral("Download")) != nullptr; }));
    bool notDownloaded = false;
    for (QLabel *label : base->findChildren<QLabel *>())
        notDownloaded = notDownloaded || (label->isVisible() && label->text() == QStringLiteral("Chosen, Not Downloaded"));
    EXPECT_TRUE(notDownloaded) << "the row no longer says it is in use";
}

// "Use the GPU" is offered where there is a GPU; elsewhere it is off and says why.
TEST_F(Windows, ModelsTabOffersTheGpuOnlyWhereThereIsOne)
{
    // One case per kind of computer: what the engine reports, whether the box can be ticked, a
    // phrase the note must contain and the screenshot's name. The case that unticks the box must
    // come last: all cases share one preferences file, and a stored "false" would make a later box
    // start unticked.
    const struct {
        std::optional<QString> gpu;
        bool enabled;
        const char *note;
        const char *shot;
    } cases[] = {
        {std::nullopt, false, "No graphics card with a Vulkan driver was found.", "settings-models-no-gpu"},
        {QStringLiteral("AMD Radeon RX 6600 (RADV NAVI23)"), true, "AMD Radeon RX 6600 (RADV NAVI23)", "settings-models-gpu"},
    };
    for (const auto &c : cases) {
        // The engine is shared by every app the fixture builds, so its answer has to be set before
        // make() starts the next one.
        engine->offer.device = c.gpu;
        make();
        // Local to the loop body, so the window is gone before the next round's make() destroys
        // the app it refers to.
        SettingsView settings(*app, test::settingsModelsFor(*app), [] {});
        settings.present(SettingsView::Tab::models);
        auto *use = settings.findChild<QCheckBox *>(QStringLiteral("useGpu"));
        auto *note = settings.findChild<QLabel *>(QStringLiteral("gpuNote"));
        ASSERT_TRUE(use && note);
        // The note begins with "Looking" while the graphics card is being searched for. The box's
        // state means nothing until that is over.
        ASSERT_TRUE(test::eventually([&] { return !note->text().startsWith(QStringLiteral("Looking")); }))
            << note->text().toStdString();
        EXPECT_EQ(use->isEnabled(), c.enabled);
        EXPECT_EQ(use->isChecked(), c.enabled) << "on by default, and shown off where nothing can compute";
        EXPECT_TRUE(note->text().contains(QLatin1String(c.note))) << note->text().toStdString();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(use)->text(QAccessible::Description).toStdString(), note->text().toStdString())
            << "a screen reader says why with the box";
        if (auto *scroll = settings.findChild<QScrollArea *>())
            scroll->ensureWidgetVisible(use);
        screenshot(&settings, c.shot);
        // By keyboard: Tab from the language goes to the box where it can be ticked, else past it.
        QApplication::setActiveWindow(&settings);
        auto *language = settings.findChild<QComboBox *>(QStringLiteral("dictationLanguage"));
        language->setFocus();
        QTest::keyClick(language, Qt::Key_Tab);
        // One line for both cases: Tab passes over a disabled box, so the focus lands on it
        // exactly when it can be ticked.
        EXPECT_EQ(QApplication::focusWidget() == use, c.enabled);
        // The rest unticks the box, which cannot be done where it is disabled.
        if (!c.enabled)
            continue;
        // Space unticks the box, which started ticked. The change must reach the app, the engine
        // and the file; the stored text is compared with "false" because a missing key would also
        // read as false.
        QTest::keyClick(use, Qt::Key_Space);
        EXPECT_FALSE(app->useGpu());
        EXPECT_EQ(engine->useGpu, false);
        EXPECT_EQ(stored("scrivo.useGpu").toString(), QStringLiteral("false"));
    }
}

TEST_F(Windows, ModelsTabChoosesAServerAndTestsTheConnection)
{
    make();
    SettingsView settings(*app, test::settingsModelsFor(*app), [] {});
    settings.present(SettingsView::Tab::models);
    // The fields are looked up inside this section, so a control of the same name elsewhere in the
    // window could not be picked up by mistake.
    auto *section = settings.findChild<QWidget *>(QStringLiteral("transcriptionSection"));
    ASSERT_TRUE(section);
    auto *address = section->findChild<QLineEdit *>(QStringLiteral("serverAddress"));
    auto *model = section->findChild<QLineEdit *>(QStringLiteral("serverModel"));
    auto *key = section->findChild<QLineEdit *>(QStringLiteral("serverApiKey"));
    auto *problem = section->findChild<QLabel *>(QStringLiteral("serverAddressProblem"));
    auto *result = section->findChild<QLabel *>(QStringLiteral("serverTestResult"));
    ASSERT_TRUE(address && model && key && problem && result);
    EXPECT_TRUE(section->findChild<QAbstractButton *>(QStringLiteral("transcribeLocally"))->isChecked());
    EXPECT_FALSE(address->isVisible()) << "the server's fields show only for the server";

    QTest::mouseClick(section->findChild<QAbstractButton *>(QStringLiteral("transcribeOnServer")), Qt::LeftButton);
    EXPECT_EQ(app->transcriptionPlace(), TranscriptionPlace::remote);
    EXPECT_EQ(stored("scrivo.transcriptionEngine").toString(), QStringLiteral("remote"));
    EXPECT_TRUE(address->isVisible());
    EXPECT_EQ(model->text(), QStringLiteral("whisper-1"));

    // Another machine over plain http is named a problem while typing.
    QTest::keyClicks(address, QStringLiteral("http://192.0.2.7:8080/v1"));
    // No Return was pressed and the focus has not moved, so the problem must be found from the
    // text as it is typed.
    EXPECT_TRUE(problem->isVisible());
    EXPECT_TRUE(problem->text().startsWith(QStringLiteral("Scrivo sends recordings only over https"))) << problem->text().toStdString();
    screenshot(&settings, "settings-models-server-http");

    HttpTestServer server;
    // The reply holds nothing but a marker for silence. The tab must treat it as a working server
    // that heard no words, not as a transcript to show.
    server.handler = [](const auto &) { return HttpTestServer::Response{200, R"({"text":" [BLANK_AUDIO]"})"}; };
    // Replaces the whole address typed before. The test server speaks plain http as well, but on
    // this computer, so the warning has to go away.
    address->setText(server.baseUrl() + QStringLiteral("/v1"));
    EXPECT_FALSE(problem->isVisible()) << "this computer may use http";
    model->setText(QStringLiteral("large-v3"));
    QTest::keyClicks(key, QStringLiteral("sk-server-key"));
    QTest::mouseClick(section->findChild<QPushButton *>(QStringLiteral("saveServerKey")), Qt::LeftButton);
    // Saving the key takes a moment; the button to clear it appears once there is a key to clear.
    // The field is checked only after that.
    ASSERT_TRUE(test::eventually([&] { return section->findChild<QPushButton *>(QStringLiteral("clearServerKey"))->isVisible(); }));
    EXPECT_TRUE(key->text().isEmpty()) << "the key leaves the field once saved";

    QTest::mouseClick(section->findChild<QPushButton *>(QStringLiteral("testServer")), Qt::LeftButton);
    // The result line stays hidden until the first answer, so its appearance marks the end of the
    // test run.
    ASSERT_TRUE(test::eventually([&] { return result->isVisible(); }, 10000));
    EXPECT_TRUE(result->text().startsWith(QStringLiteral("Connected: the server answered in "))) << result->text().toStdString();
    EXPECT_TRUE(result->text().contains(QStringLiteral("no words for the second of silence")));
    // Exactly one request: entering the address, the model and the key must not contact the server
    // by themselves.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].path, "/v1/audio/transcriptions");
    // The field is already empty, so the key sent here is the saved one.
    EXPECT_EQ(server.requests[0].header("Authorization"), "Bearer sk-server-key");
    EXPECT_TRUE(server.requests[0].body.contains("large-v3"));
    EXPECT_EQ(app->remoteTranscriptionURL(), server.baseUrl() + QStringLiteral("/v1"));
    EXPECT_EQ(stored("scrivo.remoteTranscriptionModel").toString(), QStringLiteral("large-v3"));
    screenshot(&settings, "settings-models-server");

    server.handler = [](const auto &) { return HttpTestServer::Response{503, "{}"}; };
    QTest::mouseClick(section->findChild<QPushButton *>(QStringLiteral("testServer")), Qt::LeftButton);
    // Waits for the words and not for the label to appear, since the label is still visible from
    // the first run with the old result.
    ASSERT_TRUE(test::eventually([&] { return result->text() == QStringLiteral("Failed: The server answered with HTTP 503"); }, 10000))
        << result->text().toStdString();
}

TEST_F(Windows, PopoverOffersRetryForAKeptRecording)
{
    // With the default model on disk the dictation gets as far as the engine, so the failure comes
    // from the transcription and not from a missing model.
    putFakeModel(modelsDir(), WhisperModelInfo::defaultModelId);
    make();
    MenuBarPopoverView popover(*app, app->modelManager(), [] {}, [] {}, {});
    popover.showNear(QRect(1200, 0, 24, 24));
    auto *retry = popover.findChild<QPushButton *>(QStringLiteral("retryRecording"));
    ASSERT_TRUE(retry);
    EXPECT_FALSE(retry->isVisible());

    // Makes the engine fail, which leaves a recording that was made but never turned into text.
    // The flag is cleared before Retry, so the second attempt can succeed without recording again.
    engine->failTranscription = true;
    app->triggerStartRecording(false);
    // Lets the recording run for a moment, so there is some audio to keep.
    QTest::qWait(350);
    app->triggerStopRecording(false);
    test::await(app->waitUntilIdle());
    // The app being idle does not mean the popover has been told; pending events are delivered
    // before its widgets are checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(retry->isVisible());
    EXPECT_TRUE(popover.findChild<QLabel *>(QStringLiteral("statusLine"))->text().contains(QStringLiteral("choose Retry")));
    screenshot(&popover, "popover-retry");

    engine->failTranscription = false;
    QTest::mouseClick(retry, Qt::LeftButton);
    test::await(app->waitUntilIdle());
    QCoreApplication::processEvents();
    EXPECT_FALSE(retry->isVisible());
    EXPECT_FALSE(popover.findChild<QLabel *>(QStringLiteral("statusLine"))->isVisible());

    auto *subtitle = popover.findChild<QLabel *>(QStringLiteral("subtitle"));
    EXPECT_EQ(subtitle->text(), QStringLiteral("100% Local Dictation"));
    // The popover stays open while the place changes: its subtitle must follow at once and not go
    // on claiming that dictation is local.
    app->setTranscriptionPlace(TranscriptionPlace::remote);
    EXPECT_EQ(subtitle->text(), QStringLiteral("Dictation on Your Server"));
}

TEST_F(Windows, WizardStepsChooserAndDone)
{
    make();
    OnboardingWindowController controller;
    controller.show(*app, app->modelManager(), app->microphoneLevel());
    auto *view = qobject_cast<OnboardingView *>(controller.window());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Scrivo Setup"));
    EXPECT_FALSE(buttonNamed(view, QStringLiteral("&Back")));
    screenshot(view, "wizard-0");
    // The wizard has five steps, 0 to 4, so four presses of Continue go from the first to the
    // last. Nothing was granted or downloaded, which must not hold anybody up.
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseClick(buttonNamed(view, QStringLiteral("&Continue")), Qt::LeftButton);
        EXPECT_EQ(view->currentStep(), step) << "every step passes without its permission or model";
        screenshot(view, qPrintable(QStringLiteral("wizard-%1").arg(step)));
        if (step == 3) {
            EXPECT_TRUE(buttonNamed(view, QStringLiteral("&Download Model (~140 MB)")));
            // The second choice switches model and language together, to the multilingual model
            // with automatic detection, and the size on the download button follows. The first
            // choice, pressed below, must put both back.
            view->findChild<QButtonGroup *>()->button(1)->click();
            EXPECT_EQ(app->selectedModelId(), WhisperModelInfo::recommendedMultilingualModelId);
            EXPECT_EQ(app->selectedLanguage(), DictationLanguage::automatic);
            EXPECT_TRUE(buttonNamed(view, QStringLiteral("&Download Model (~190 MB)")));
            view->findChild<QButtonGroup *>()->button(0)->click();
            EXPECT_EQ(app->selectedModelId(), WhisperModelInfo::defaultModelId);
            EXPECT_EQ(app->selectedLanguage(), DictationLanguage::english);
        }
    }
    EXPECT_TRUE(buttonNamed(view, QStringLiteral("&Done")));
    // buttonNamed sees only what the current page shows, so null here means the microphone step
    // has been left behind.
    EXPECT_TRUE(buttonNamed(view, QStringLiteral("Microphone Granted")) == nullptr) << "a later step is on screen";
    QTest::mouseClick(buttonNamed(view, QStringLiteral("&Back")), Qt::LeftButton);
    EXPECT_EQ(view->currentStep(), 3);

    // Closing keeps the step; Done finishes and releases the window.
    view->close();
    controller.show(*app, app->modelManager(), app->microphoneLevel());
    // The same view as before, not a new one at the same step: closing only hides the window.
    // After Done the controller lets go of it, and a new view starts at step 0.
    EXPECT_EQ(controller.window(), view);
    EXPECT_EQ(view->currentStep(), 3);
    QTest::mouseClick(buttonNamed(view, QStringLiteral("&Continue")), Qt::LeftButton);
    QTest::mouseClick(buttonNamed(view, QStringLiteral("&Done")), Qt::LeftButton);
    EXPECT_TRUE(app->hasCompletedOnboarding());
    EXPECT_EQ(stored("scrivo.hasCompletedOnboarding").toBool(), true);
    // The window is released some time after the click, hence the wait. From here on view must not
    // be used.
    ASSERT_TRUE(test::eventually([&] { return controller.window() == nullptr; }));
    controller.show(*app, app->modelManager(), app->microphoneLevel());
    EXPECT_EQ(qobject_cast<OnboardingView *>(controller.window())->currentStep(), 0) << "a new wizard after Done";
}

// Offline, the model step's failed download names the folder for the file:
// the whole message is on screen in the window as it opened, and a file put
// there by hand is found by Try Again.
TEST_F(Windows, WizardModelStepShowsAFailedDownloadWhollyAndFindsAFilePlacedByHand)
{
    // Answers each request with an error and closes the connection. A server of its own, unlike an
    // unused port, lets the test count how many requests were made.
    HttpTestServer offline;
    offline.handler = [](const auto &) {
        HttpTestServer::Response r{503, {}};
        r.closeAfter = true;
        return r;
    };
    qputenv("HF_ENDPOINT", offline.baseUrl().toUtf8());
    // One attempt only, so the error appears without waiting for repeats and the number of
    // requests does not grow afterwards. The downloader belongs to the fixture, so the setting may
    // come before make().
    downloader->maxAttempts = 1;
    make();
    OnboardingWindowController controller;
    controller.show(*app, app->modelManager(), app->microphoneLevel());
    auto *view = qobject_cast<OnboardingView *>(controller.window());
    ASSERT_TRUE(view);
    view->goTo(3);
    QTest::mouseClick(buttonNamed(view, QStringLiteral("&Download Model (~140 MB)")), Qt::LeftButton);
    auto *message = view->findChild<QLabel *>(QStringLiteral("modelError"));
    ASSERT_TRUE(test::eventually([&] { return message->isVisible(); }));
    // Lets the layout settle after the message appeared; the sizes measured below would otherwise
    // be those from before.
    QCoreApplication::processEvents();
    const QString folder = *ModelFiles::localModelFolder(WhisperModelInfo::defaultModelId, modelsDir());
    EXPECT_TRUE(message->text().contains(folder)) << message->text().toStdString();
    // Every line of it inside the window, none cut: as tall as its width needs, and below the window's top.
    const QRect shown(message->mapTo(view, QPoint(0, 0)), message->size());
    // For a label that wraps, heightForWidth is the height its text needs at the present width.
    // Anything less means that lines are cut off.
    EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "cut at " << message->height() << " px";
    EXPECT_TRUE(view->rect().contains(shown)) << "outside the window";
    auto *retry = buttonNamed(view, QStringLiteral("&Try Again"));
    ASSERT_TRUE(retry);
    // The message must not push the button out of the window, or nobody could try again without
    // resizing it.
    EXPECT_TRUE(view->rect().contains(QRect(retry->mapTo(view, QPoint(0, 0)), retry->size())));
    screenshot(view, "wizard-model-offline");

    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/ggml-base.en.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("lmgg") + QByteArray(4096, 'w'));
    file.close();
    // Counted just before the click. An equal number afterwards proves that the file was found on
    // disk and no new request was sent.
    const int requests = int(offline.requests.size());
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(test::eventually([&] {
        return app->modelManager().status(WhisperModelInfo::defaultModelId).kind == ModelManager::ModelStatus::Kind::downloaded;
    }));
    EXPECT_TRUE(view->findChild<QLabel *>(QStringLiteral("modelError"))->isHidden());
    EXPECT_EQ(app->modelManager().status(WhisperModelInfo::defaultModelId).kind, ModelManager::ModelStatus::Kind::downloaded);
    EXPECT_EQ(int(offline.requests.size()), requests) << "found on disk, not fetched";
    screenshot(view, "wizard-model-placed-by-hand");
    // Left in place until now, so a fetch by Try Again would also have gone to the counting
    // server.
    qunsetenv("HF_ENDPOINT");
}

// Unreadable preferences: the setup's first page says why it looks like a first start.
TEST_F(Windows, WizardTellsWhenThePreferencesCouldNotBeRead)
{
    // No app has run yet, so the folder of the preferences does not exist and has to be made
    // before the file can be written.
    QDir().mkpath(QFileInfo(prefsPath()).path());
    QFile garbage(prefsPath());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray("\x01\x02 not settings [[[\n\xff\xfe\n"));
    // Closed before make(), so the bytes are in the file when the preferences are read at start.
    garbage.close();
    make();
    OnboardingView wizard(*app, app->modelManager(), app->microphoneLevel(), [] {});
    wizard.show();
    auto *notice = wizard.findChild<QLabel *>(QStringLiteral("preferencesNotice"));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Your settings could not be read"))) << notice->text().toStdString();
    screenshot(&wizard, "wizard-preferences-unreadable");
}

// The wizard by keyboard alone: Enter presses the focused button (Back goes
// back), elsewhere it means Continue; Tab leaves the test field instead of
// typing a tab into it; every control Tab reaches is on screen with a name.
TEST_F(Windows, WizardByKeyboard)
{
    make();
    OnboardingWindowController controller;
    controller.show(*app, app->modelManager(), app->microphoneLevel());
    auto *view = qobject_cast<OnboardingView *>(controller.window());
    ASSERT_TRUE(view);
    // focusWidget() answers for the active window, so the keyboard checks mean something only once
    // the wizard is that window.
    QApplication::setActiveWindow(view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(view, 60000));
    for (int step = 0; step <= 4; ++step) {
        view->goTo(step);
        // Eight presses of Tab on each step. Where a page has fewer controls the focus goes round
        // again, which does no harm, since each stop is checked by itself.
        for (int i = 0; i < 8; ++i) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_TRUE(focus) << "step " << step;
            // The controls of other steps must not take the focus: pressing Tab would then seem to
            // do nothing.
            EXPECT_TRUE(focus->isVisible() && view->isAncestorOf(focus)) << "step " << step << ": focus on a hidden control";
            const auto *button = qobject_cast<QAbstractButton *>(focus);
            // A button is read out by its text, so that is enough for it. Anything else, such as a
            // list or a text field, has no text of that kind and needs an accessible name set on
            // it.
            EXPECT_FALSE((button ? button->text() : focus->accessibleName()).isEmpty())
                << "step " << step << ": " << focus->metaObject()->className() << " without a name";
            QTest::keyClick(focus, Qt::Key_Tab);
        }
    }

    auto *field = view->findChild<QPlainTextEdit *>(QStringLiteral("liveTestBox"));
    view->goTo(4);
    ASSERT_TRUE(field->hasFocus()) << "ready for the dictation";
    QTest::keyClick(field, Qt::Key_Tab);
    // Both halves matter: the focus has to move on, and the field must stay empty, since a plain
    // text edit would by default take the key as a character.
    EXPECT_FALSE(field->hasFocus());
    EXPECT_TRUE(field->toPlainText().isEmpty());

    // Start step, focused control, step after Enter. With Back focused on step 1 the wizard goes
    // to 0, with Continue to 2. The null entry stands for the checked model choice on step 3,
    // which is no push button, so Enter there means Continue and leads to 4.
    const struct {
        int step;
        const char *focus;
        int then;
    } presses[] = {{1, "&Back", 0}, {1, "&Continue", 2}, {3, nullptr, 4}};
    for (const auto &p : presses) {
        view->goTo(p.step);
        if (p.focus)
            buttonNamed(view, QString::fromLatin1(p.focus))->setFocus();
        else
            view->findChild<QButtonGroup *>()->checkedButton()->setFocus(); // a model choice
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(view->currentStep(), p.then) << "Enter on " << (p.focus ? p.focus : "a choice") << " at step " << p.step;
    }
}

// Every control of the popover is reached with Tab, in
// reading order, and has a name a screen reader can say.
TEST_F(Windows, KeyboardReachesEveryControlInOrder)
{
    make();
    MenuBarPopoverView popover(*app, app->modelManager(), [] {}, [] {}, {});
    popover.showNear(QRect());
    QApplication::setActiveWindow(&popover);
    popover.findChild<QComboBox *>(QStringLiteral("languagePicker"))->setFocus();
    QStringList visited;
    for (int i = 0; i < 12; ++i) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        const auto *button = qobject_cast<QAbstractButton *>(focus);
        // Prefers the accessible name, then a button's text. The object name is the last resort: a
        // control reached without either shows up under it in the failure message.
        const QString name = !focus->accessibleName().isEmpty() ? focus->accessibleName()
                             : button                           ? button->text()
                                                                : focus->objectName();
        EXPECT_FALSE(name.isEmpty()) << focus->metaObject()->className();
        visited << name;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    const QStringList expected = {QStringLiteral("Dictation language"), QStringLiteral("Model"),
                                  QStringLiteral("&Incognito Mode (Skip History)"), QStringLiteral("Se&tup…"),
                                  QStringLiteral("&Settings…"), QStringLiteral("&Quit Scrivo")};
    // Walks through the visited names and moves on in the expected list at each match, so other
    // stops in between are allowed. With "Model", some other control, then "&Settings…", at rises
    // past "Model" and waits there until the incognito box comes. Reaching the full length means
    // that all six were met.
    qsizetype at = 0;
    for (const QString &name : visited)
        if (at < expected.size() && name == expected[at])
            ++at;
    EXPECT_EQ(at, expected.size()) << visited.join(QStringLiteral(" → ")).toStdString();
}

// "Check for Updates…" in the settings and "Updates…" in the popover start the
// same check; its window shows the new version, its notes and the download link.
TEST_F(Windows, UpdatesFromTheTabAndThePopoverReachTheSameCheck)
{
    // Lets this process accept the test server's own certificate, so the check can run over https
    // as it would against a real feed.
    TrustLoopbackCertificate trust;
    TestSigningKey key;
    HttpTestServer server(loopbackTlsIdentity());
    // The feed is signed with the private half of the key whose public half goes to the checker
    // below, so it is accepted as genuine.
    server.handler = [&](const HttpTestServer::Request &) {
        HttpTestServer::Response r;
        r.body = ReleaseFeed::sign(R"({"version":"9.1.0","notes":"Dictation in more languages.\nA quicker HUD.","downloadPage":"https://scrivo.app/download"})",
                                   key.privateKey);
        return r;
    };
    // Has to be set before make(), which hands it to the app. The running version 0.1.0 is older
    // than the 9.1.0 in the feed, so an update is available.
    updateChecker = std::make_unique<UpdateChecker>(network, UpdateSource{QUrl(server.baseUrl() + QStringLiteral("/feed.json")), key.publicKey},
                                                    QStringLiteral("0.1.0"));
    AppState &state = make();
    UpdateWindow window(state.softwareUpdater());
    SettingsView settings(state, test::settingsModelsFor(state), [] {});
    settings.present(SettingsView::Tab::updates);
    QTest::mouseClick(settings.findChild<QPushButton *>(QStringLiteral("checkForUpdates")), Qt::LeftButton);
    // Checked right after the click without waiting: the window must not hold back until the
    // server has answered.
    EXPECT_TRUE(window.isVisible()) << "the window opens as the check starts";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.title() == QStringLiteral("Scrivo 9.1.0 is available"); }, 5000))
        << window.title().toStdString();
    EXPECT_EQ(window.findChild<QPlainTextEdit *>(QStringLiteral("releaseNotes"))->toPlainText(),
              QStringLiteral("Dictation in more languages.\nA quicker HUD."));
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("openDownloadPage"))->isVisible());
    screenshot(&window, "update-available");
    // Closed so that the popover's check has to bring the window up again.
    window.close();

    // The last argument is what the update button calls. Other tests pass an empty function there,
    // and the popover then offers no such button.
    MenuBarPopoverView popover(state, state.modelManager(), [] {}, [] {}, [&state] { state.softwareUpdater().checkForUpdates(); });
    popover.show();
    QTest::mouseClick(buttonNamed(&popover, QStringLiteral("Check for &Updates…")), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    // The first request came from the settings tab, the second must come from the popover.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 2; }, 5000)) << "the popover reached the same check";
    // A new check is possible again once the current one is over. Waiting for that keeps the check
    // from running on while the window and the server are being destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.softwareUpdater().canCheckForUpdates(); }, 5000));
}

// Without a release feed the package manager updates Scrivo: no Updates tab,
// no update button in the popover.
TEST_F(Windows, WithoutAFeedThereIsNoUpdateWindowOrButton)
{
    AppState &state = make();
    SettingsView settings(state, test::settingsModelsFor(state), [] {});
    settings.present();
    EXPECT_FALSE(settings.findChild<QWidget *>(QStringLiteral("updatesTab")));
    MenuBarPopoverView popover(state, state.modelManager(), [] {}, [] {}, {});
    // The popover was never shown. buttonNamed still works, because it asks what would be visible
    // if it were.
    EXPECT_FALSE(buttonNamed(&popover, QStringLiteral("Check for &Updates…")));
    EXPECT_TRUE(settings.findChild<QLabel *>(QStringLiteral("version"))->text().contains(QStringLiteral("version")))
        << "the version is shown instead";
}

// The paste permission says how this session pastes, in the platform's words.
TEST_F(Windows, PastePermissionSaysWhatWorksInThisSession)
{
    // The longest of the Wayland wordings, for the screenshots.
    const QString pastePathDescription = QStringLiteral(
        "Scrivo pastes through your desktop's remote-desktop portal, which asks you once whether Scrivo may use the keyboard; "
        "if you declined, restart Scrivo to be asked again. Push-to-talk comes from your desktop's global shortcuts where it "
        "offers them, or from key bindings: bind \"scrivo --start\" to the key's press and \"scrivo --stop\" to its release.");
    // Set before make(); the windows below take their wording from this text.
    paste->text = pastePathDescription;
    AppState &state = make();
    SettingsView wayland(state, test::settingsModelsFor(state), [] {});
    // The label is already filled before the window is shown.
    EXPECT_EQ(wayland.findChild<QLabel *>(QStringLiteral("pastePathDescription"))->text(), pastePathDescription);
    wayland.present();
    screenshot(&wayland, "settings-general-wayland");
    OnboardingView wizard(*app, app->modelManager(), app->microphoneLevel(), [] {});
    // Searches all labels of the wizard, also those on steps that are not current, since the
    // wizard is still on its first page and not yet shown.
    bool shown = false;
    for (QLabel *label : wizard.findChildren<QLabel *>())
        shown = shown || label->text() == pastePathDescription;
    EXPECT_TRUE(shown) << "the wizard's paste step says the same";
    wizard.show();
    wizard.goTo(2);
    screenshot(&wizard, "wizard-paste-wayland");
}

TEST_F(Windows, VocabularyTabEditsTheFileAndFollowsOtherEditors)
{
    make();
    auto settings = std::make_unique<SettingsView>(*app, test::settingsModelsFor(*app), [] {});
    auto *tab = settings->findChild<VocabularyTab *>();
    ASSERT_TRUE(tab);
    settings->present(SettingsView::Tab::vocabulary);
    ASSERT_EQ(settings->tabs()->currentWidget(), tab);
    // Reads the file afresh on each call and gives an empty string when it cannot be opened, so
    // the waits below can poll before the first save has created it.
    auto readFile = [this] {
        QFile file(vocabularyPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    auto *word = tab->findChild<QLineEdit *>(QStringLiteral("newWord"));
    // Three plain words and one entry with "=>", typed into the same field; the arrow is what
    // makes the last one a replacement.
    for (const char *typed : {"Kubernetes", "Grafana", "Prometheus", "kay eight s => k8s"}) {
        QTest::keyClicks(word, QString::fromUtf8(typed));
        QTest::keyClick(word, Qt::Key_Return);
    }
    // The file is written some time after the key press, hence the wait. Words come first and
    // replacements after them, one to a line.
    ASSERT_TRUE(test::eventually([&] { return readFile() == QStringLiteral("Kubernetes\nGrafana\nPrometheus\nkay eight s => k8s\n"); }))
        << readFile().toStdString();
    auto *words = tab->findChild<QListWidget *>(QStringLiteral("words"));
    EXPECT_EQ(words->count(), 3);
    auto *replacements = tab->findChild<QTableWidget *>(QStringLiteral("replacements"));
    ASSERT_EQ(replacements->rowCount(), 1);
    // Column 1 holds what gets written; what was spoken is in the column before it.
    EXPECT_EQ(replacements->item(0, 1)->text(), QStringLiteral("k8s"));
    EXPECT_EQ(tab->findChild<QLabel *>(QStringLiteral("vocabularyBudget"))->text(),
              QStringLiteral("All 3 words go to the speech model and to AI cleanup."));

    // Edit the replacement in place, remove a word.
    replacements->item(0, 1)->setText(QStringLiteral("K8s"));
    // Row 1 is the second word, Grafana. The expected file therefore keeps Kubernetes and
    // Prometheus, with the edited replacement after them.
    words->setCurrentRow(1);
    buttonNamed(tab, QStringLiteral("Remove"))->click();
    ASSERT_TRUE(test::eventually([&] { return readFile() == QStringLiteral("Kubernetes\nPrometheus\nkay eight s => K8s\n"); }))
        << readFile().toStdString();
    screenshot(settings.get(), "settings-vocabulary");

    // Import a CSV, export the result.
    const QString csv = dir.filePath(QStringLiteral("team.csv"));
    {
        // The inner block closes the file, so its contents are on disk before the import reads it.
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first line is a heading and must not become an entry. A line with one column gives a
        // word, a line with two gives a replacement.
        file.write("spoken,written\nGrafana\npost gres,Postgres\n");
    }
    test::await(tab->importFile(csv));
    // What is imported goes to the end of its own group: Grafana follows Prometheus, and the new
    // replacement follows the old one. What was there before is kept.
    ASSERT_TRUE(test::eventually([&] { return readFile() == QStringLiteral("Kubernetes\nPrometheus\nGrafana\nkay eight s => K8s\npost gres => Postgres\n"); }))
        << readFile().toStdString();
    const QString exported = dir.filePath(QStringLiteral("export.txt"));
    test::await(tab->exportFile(exported));
    QFile out(exported);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), readFile());

    // Another editor rewrites the file: the tab follows.
    {
        // Written straight to the file without telling the app. The block closes it, so the new
        // contents are complete when the tab picks them up.
        QFile file(vocabularyPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("# team words\nOpenTelemetry\n");
    }
    // The line beginning with # is a comment and gives no entry, so one word is left. Everything
    // that was in the lists before has to go, the replacements too.
    ASSERT_TRUE(test::eventually([&] { return words->count() == 1; })) << words->count();
    EXPECT_EQ(words->item(0)->text(), QStringLiteral("OpenTelemetry"));
    EXPECT_EQ(replacements->rowCount(), 0);
    EXPECT_FALSE(tab->findChild<QLabel *>(QStringLiteral("vocabularyProblem"))->isVisible());
}

// Settings for single applications: the last dictation's target is added
// with one click and edited in place; the stored form keeps what it does not know.
TEST_F(Windows, ApplicationsTabAddsTheLastTargetAndEditsItsProfile)
{
    putFakeModel(modelsDir(), WhisperModelInfo::defaultModelId);
    {
        // Stored before the app starts. The block ends the QSettings object, which writes its
        // values to the file when it is destroyed.
        QSettings prefs(prefsPath(), QSettings::IniFormat);
        // A profile with one known key holding a value that is not accepted, "after", and one key
        // the app does not know, "theme". The first must be reported as a problem; the second must
        // survive later saves.
        prefs.setValue(QStringLiteral("scrivo.appProfiles"),
                       QByteArray(R"([{"appId":"XTerm","after":"tab","theme":"dark"}])"));
    }
    make();
    auto settings = std::make_unique<SettingsView>(*app, test::settingsModelsFor(*app), [] {});
    auto *tab = settings->findChild<ApplicationsTab *>();
    ASSERT_TRUE(tab);
    settings->present(SettingsView::Tab::applications);
    ASSERT_EQ(settings->tabs()->currentWidget(), tab);
    auto *list = tab->findChild<QListWidget *>(QStringLiteral("applications"));
    ASSERT_EQ(list->count(), 1);
    auto *problems = tab->findChild<QLabel *>(QStringLiteral("applicationProblems"));
    EXPECT_TRUE(problems->isVisible());
    EXPECT_TRUE(problems->text().contains(QStringLiteral("\"after\""))) << problems->text().toStdString();
    auto *addLast = buttonNamed(tab, QStringLiteral("Add the applicati&on I used last"));
    ASSERT_TRUE(addLast);
    // The button needs a target from a finished dictation, and there has been none in this run.
    EXPECT_FALSE(addLast->isEnabled()) << "no dictation yet";

    app->triggerStartRecording(false);
    QTest::qWait(350);
    app->triggerStopRecording(false);
    test::await(app->waitUntilIdle());
    // The target is the id given by the fixture's focus probe, org.example.Chat. It may arrive a
    // little after the app is idle.
    ASSERT_TRUE(test::eventually([&] { return addLast->isEnabled(); }));
    QTest::mouseClick(addLast, Qt::LeftButton);
    ASSERT_EQ(list->count(), 2);
    // The new entry is also the selected one, so the four choices below apply to it and not to
    // XTerm.
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("org.example.Chat"));
    EXPECT_FALSE(addLast->isEnabled()) << "already listed";

    chooseIn(tab->findChild<QComboBox *>(QStringLiteral("applicationAfter")), QStringLiteral("Enter (sends a chat message)"));
    chooseIn(tab->findChild<QComboBox *>(QStringLiteral("applicationLanguage")), DictationLanguage(DictationLanguage::german).displayName());
    chooseIn(tab->findChild<QComboBox *>(QStringLiteral("applicationCleanup")), QStringLiteral("Off"));
    chooseIn(tab->findChild<QComboBox *>(QStringLiteral("applicationPasteKey")), QStringLiteral("Ctrl+Shift+V"));
    screenshot(settings.get(), "settings-applications");
    const QJsonArray profiles = QJsonDocument::fromJson(this->stored("scrivo.appProfiles").toByteArray()).array();
    ASSERT_EQ(profiles.size(), 2);
    // Editing the other entry wrote the whole list again. The rejected "after" value is dropped
    // while "theme" is carried along untouched.
    EXPECT_EQ(profiles[0].toObject(), QJsonObject({{"appId", "XTerm"}, {"theme", "dark"}}))
        << "the unknown key kept, the bad value gone";
    EXPECT_EQ(profiles[1].toObject(), QJsonObject({{"appId", "org.example.Chat"},
                                                 {"language", "de"},
                                                 {"cleanup", "off"},
                                                 {"pasteKey", "ctrl+shift+v"},
                                                 {"after", "enter"}}));
    // The id is asked for in capitals: applications are matched without regard to case, so the
    // profile stored as org.example.Chat must still be found.
    const auto target = resolveTarget(app->appProfiles(), app->postProcessingSettings(), QStringLiteral("ORG.EXAMPLE.CHAT"));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->paste, (PasteOptions{PasteKey::controlShiftV, KeyAfterPaste::enter}));
    EXPECT_FALSE(target->cleanup->isEnabled);

    // Row 0 is the XTerm entry that was in the file from the start. After its removal one profile
    // is left, and looking up XTerm gives nothing.
    list->setCurrentRow(0);
    buttonNamed(tab, QStringLiteral("Remove"))->click();
    EXPECT_EQ(app->appProfiles().profiles.size(), 1u);
    EXPECT_FALSE(resolveTarget(app->appProfiles(), app->postProcessingSettings(), QStringLiteral("XTerm")));

    auto *space = tab->findChild<QCheckBox *>(QStringLiteral("spaceAfterDictation"));
    EXPECT_TRUE(space->isChecked()) << "on by default";
    space->click();
    // The stored text is compared, because a key that was never written would also read as false.
    EXPECT_EQ(stored("scrivo.spaceAfterDictation").toString(), QStringLiteral("false"));
}

// "Check This Computer" runs the same checks as scrivo --doctor and lists
// each finding with its level and what to do.
TEST_F(Windows, CheckThisComputerListsEachFinding)
{
    using Level = DiagnosticResult::Level;
    // The list shows the findings in this order, and the checks below rely on it: 0 is the
    // session, 4 the microphone, 5 the speech model.
    const QList<DiagnosticResult> findings = {
        {Level::ok, QStringLiteral("session"), QStringLiteral("X11, XFCE"), {}},
        {Level::ok, QStringLiteral("push-to-talk"),
         QStringLiteral("the X server reports key presses and releases (XInput 2); hold the key chosen in Settings → General"), {}},
        {Level::ok, QStringLiteral("paste"),
         QStringLiteral("Scrivo pastes with XTEST keystrokes: Control+V, Control+Shift+V in terminals, Shift+Insert with the "
                        "primary selection in xterm. A test paste into a window of Scrivo's own arrived."), {}},
        {Level::ok, QStringLiteral("clipboard"), QStringLiteral("what was on it (2 formats) came back after the test paste"), {}},
        {Level::fail, QStringLiteral("microphone"), QStringLiteral("no sound server answers"),
         QStringLiteral("start PipeWire (systemctl --user start pipewire pipewire-pulse) or PulseAudio (pulseaudio --start)")},
        {Level::warn, QStringLiteral("speech model"), QStringLiteral("Base English is not downloaded yet"),
         QStringLiteral("download it (~140 MB) in Settings → Models")},
        {Level::ok, QStringLiteral("secret store"), QStringLiteral("the Secret Service answers; API keys are kept there"), {}},
        {Level::ok, QStringLiteral("tray"), QStringLiteral("a system tray shows Scrivo's icon"), {}},
        {Level::ok, QStringLiteral("autostart"), QStringLiteral("off: start Scrivo yourself after logging in"), {}},
    };
    // Answers the findings above, and counts the runs.
    struct Findings : DiagnosticChecks {
        QList<DiagnosticResult> findings;
        int runs = 0;
        // Wraps each prepared finding in a check that returns just that one, so the window goes
        // through its normal run and gets known answers.
        QList<DiagnosticCheck> make() override
        {
            ++runs;
            QList<DiagnosticCheck> checks;
            // Each check keeps its own copy of the finding, since it runs after this loop variable
            // is gone.
            for (const DiagnosticResult &finding : findings)
                checks << DiagnosticCheck{finding.check, [finding] { return QList<DiagnosticResult>{finding}; }, {}};
            return checks;
        }
    };
    auto answers = std::make_shared<Findings>();
    answers->findings = findings;
    diagnosticChecks = answers;
    // A reference into the shared object, so it shows the current count; answers keeps that object
    // alive until the end of the test.
    const int &runs = answers->runs;
    AppState &state = make();
    SettingsView settings(state, test::settingsModelsFor(state), [] {});
    settings.resize(760, 900);
    settings.present();
    auto *button = settings.findChild<QPushButton *>(QStringLiteral("checkThisComputer"));
    auto *list = settings.findChild<QListWidget *>(QStringLiteral("computerChecks"));
    ASSERT_TRUE(button && list);
    EXPECT_FALSE(list->isVisible()) << "nothing to show before a check";
    button->click();
    // Looked at straight after the click: a second press during a run must not start another one.
    // The button coming back is the sign that the run has ended.
    EXPECT_FALSE(button->isEnabled()) << "one check at a time";
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 5000));
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(list->count(), findings.size());
    // The level, the name and the finding make up the first words; the advice follows in the same
    // entry.
    EXPECT_TRUE(list->item(4)->text().startsWith(QStringLiteral("Problem — microphone: no sound server answers")));
    EXPECT_TRUE(list->item(4)->text().contains(QStringLiteral("What to do: start PipeWire")));
    EXPECT_TRUE(list->item(5)->text().startsWith(QStringLiteral("Warning — speech model")));
    EXPECT_EQ(list->item(0)->toolTip(), QStringLiteral("ok   session: X11, XFCE")) << "the doctor's line";
    list->parentWidget()->setFocus();
    if (auto *scroll = settings.findChild<QScrollArea *>())
        scroll->ensureWidgetVisible(list);
    screenshot(&settings, "settings-check-this-computer");
    screenshot(list->parentWidget(), "settings-check-this-computer-list");
}

namespace {

// Writes a 440 Hz tone of the given amplitude (0: silence) into the FIFO
// microphone every 20 ms while it lives: the pipe source stalls without data.
struct Voice {
    PrivatePulseServer &pulse;
    std::atomic<int> amplitude{0};
    std::atomic<bool> stop{false};
    // The thread starts as soon as this member is built, so the server reference, amplitude and
    // stop must stay declared above it. Declared later, they would be read before they exist.
    std::thread writer{[this] {
        // 320 samples at 16000 a second are 20 ms of sound.
        std::vector<std::int16_t> chunk(320);
        while (!stop) {
            // The amplitude is read anew for each sample, so a change made by the test is heard
            // within the current or the next piece. At 0 the samples are zero but are still
            // written.
            for (std::size_t i = 0; i < chunk.size(); ++i)
                chunk[i] = std::int16_t(amplitude * std::sin(2 * M_PI * 440 * double(i) / 16000));
            pulse.write(chunk);
            // Slightly shorter than the 20 ms just written, which leaves time for the write itself
            // so that the source does not run dry.
            std::this_thread::sleep_for(std::chrono::milliseconds(18));
        }
    }};
    explicit Voice(PrivatePulseServer &p) : pulse(p) {}
    // The writer must have ended before the members it uses are destroyed, and destroying a
    // std::thread that was not joined would end the whole program.
    ~Voice()
    {
        stop = true;
        writer.join();
    }
};

// Counts the streams that record at present: pactl prints one line for each. If pactl cannot be
// run the output is empty and the count is 0, so the checks for 1 are the ones that show it works.
int recordStreams()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {"list", "short", "source-outputs"});
    pactl.waitForFinished(5000);
    return int(pactl.readAllStandardOutput().count('\n'));
}

} // namespace

// The microphone step shows the level of the real microphone while it is on
// screen: silence keeps the bar down, a voice moves it, and leaving the step
// closes the stream.
TEST_F(Windows, WizardMicrophoneStepShowsTheLiveLevel)
{
    PrivatePulseServer pulse(PrivatePulseServer::Mic{16000, 1});
    // Declared after the server, so it is destroyed first and stops writing while the server still
    // exists.
    Voice voice(pulse);
    // The real PulseAudio input in place of a fake, set before make() so that the wizard gets this
    // meter.
    levelMeter = std::make_shared<AudioLevelMeter>(std::make_shared<PulseAudioInput>());
    make();
    OnboardingView wizard(*app, app->modelManager(), app->microphoneLevel(), [] {});
    wizard.show();
    auto *meter = wizard.findChild<QProgressBar *>(QStringLiteral("microphoneLevel"));
    auto *hint = wizard.findChild<QLabel *>(QStringLiteral("microphoneLevelHint"));
    ASSERT_TRUE(meter && hint);
    // The wizard is on screen already, at its first step; being visible alone must not open the
    // microphone.
    EXPECT_EQ(recordStreams(), 0) << "nothing listens before the step";
    EXPECT_EQ(meter->accessibleName(), QStringLiteral("Microphone level"));

    wizard.goTo(1);
    ASSERT_TRUE(QTest::qWaitFor([] { return recordStreams() == 1; }, 5000));
    // Gives the first readings time to arrive, so that the 0 below means measured silence and not
    // merely a bar that has not been set yet.
    QTest::qWait(300);
    EXPECT_EQ(meter->value(), 0) << "silence";
    EXPECT_EQ(hint->text(), QStringLiteral("Say something: the bar moves when Scrivo hears you."));

    voice.amplitude = 6000; // about -15 dBFS
    EXPECT_TRUE(QTest::qWaitFor([&] { return meter->value() > 40; }, 5000)) << meter->value();
    EXPECT_EQ(hint->text(), QStringLiteral("✔ Scrivo hears you."));
    screenshot(&wizard, "wizard-microphone-level");
    voice.amplitude = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return meter->value() == 0; }, 5000)) << "the bar falls with the voice";

    wizard.goTo(2);
    EXPECT_TRUE(QTest::qWaitFor([] { return recordStreams() == 0; }, 5000)) << "leaving the step stops listening";
    // Coming back to the step must open a stream again, so leaving it may only pause the
    // listening. Hiding the window from this step then has to close the stream too.
    wizard.goTo(1);
    EXPECT_TRUE(QTest::qWaitFor([] { return recordStreams() == 1; }, 5000));
    wizard.hide();
    EXPECT_TRUE(QTest::qWaitFor([] { return recordStreams() == 0; }, 5000)) << "a hidden wizard does not listen";
}

TEST_F(Windows, WizardMicrophoneStepSaysWhyItCannotListen)
{
    PrivatePulseServer pulse(std::nullopt); // speakers only
    levelMeter = std::make_shared<AudioLevelMeter>(std::make_shared<PulseAudioInput>());
    make();
    OnboardingView wizard(*app, app->modelManager(), app->microphoneLevel(), [] {});
    wizard.show();
    wizard.goTo(1);
    auto *hint = wizard.findChild<QLabel *>(QStringLiteral("microphoneLevelHint"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint->text().startsWith(QStringLiteral("Scrivo can't listen")); }, 5000))
        << hint->text().toStdString();
    // A bar at zero would look like silence, so it is taken away when there is nothing to listen
    // to.
    EXPECT_FALSE(wizard.findChild<QProgressBar *>(QStringLiteral("microphoneLevel"))->isVisible());

    // A microphone plugged in meanwhile: "Check Again" listens to it at once.
    QDir fifoDir(pulse.socketPath());
    // From the socket's own path up to the folder that holds it, so the new FIFO is placed beside
    // the private server's files.
    fifoDir.cdUp();
    // The order counts: the source has to exist before it can be made the default. After both
    // commands the server has a microphone that was not there when the step opened.
    for (const QStringList &args : {QStringList{"load-module", "module-pipe-source", "source_name=late",
                                                "file=" + fifoDir.filePath(QStringLiteral("late.fifo")),
                                                "format=s16le", "rate=16000", "channels=1"},
                                    QStringList{"set-default-source", "late"}}) {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), args);
        ASSERT_TRUE(pactl.waitForFinished(5000) && pactl.exitCode() == 0) << args.join(' ').toStdString();
    }
    // The button that asks for the microphone also repeats the check. Nothing writes sound into
    // the new source, so the checks below look at the stream, the hint and the bar's presence and
    // not at a level.
    QTest::mouseClick(wizard.findChild<QPushButton *>(QStringLiteral("grantMicrophone")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([] { return recordStreams() == 1; }, 5000));
    EXPECT_EQ(hint->text(), QStringLiteral("Say something: the bar moves when Scrivo hears you."));
    EXPECT_TRUE(wizard.findChild<QProgressBar *>(QStringLiteral("microphoneLevel"))->isVisible());
}
