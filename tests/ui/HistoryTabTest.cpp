// The "History" tab over a real AppState and a real SQLite history: search,
// paging, Copy, Delete (also from the popover's list), Clear All with its
// confirmation, and what an unusable history looks like.
#include "appstate/AppState.h"
#include "support/FakeAppServices.h"
#include "dictation/PipelineFakes.h"
#include "support/FakeKeyboard.h"
#include "support/Async.h"
#include "support/Screenshot.h"
#include "ui/HistoryRowDelegate.h"
#include "ui/HistoryTab.h"
#include "ui/RelativeTime.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace scrivo;
using namespace scrivo::test;

// The ages sit on both sides of each change of wording and are rounded down: 3599 s is still "59
// min ago", and 6.9 days is "6 days ago".
TEST(RelativeTime, AgesAndDurations)
{
    // A fixed time keeps the table independent of the machine's clock, and it is far enough from
    // the epoch that 30 days earlier is still after it.
    const WallTime now = WallTime{} + std::chrono::hours(24 * 365 * 56);
    // A negative age is a moment in the future, as after the clock has been set back, and reads as
    // "just now".
    const std::pair<double, const char *> ages[] = {
        {-30, "just now"}, {0, "just now"}, {59, "just now"}, {60, "1 min ago"}, {3599, "59 min ago"},
        {3600, "1 hr ago"}, {86399, "23 hr ago"}, {86400, "yesterday"}, {2 * 86400, "2 days ago"}, {6.9 * 86400, "6 days ago"},
    };
    for (const auto &[secondsAgo, expected] : ages)
        EXPECT_EQ(relativeTime(addSeconds(now, -secondsAgo), now), QLatin1String(expected)) << secondsAgo;
    // Just the absence of "ago" is checked, so the test does not depend on how the date is
    // written.
    EXPECT_FALSE(relativeTime(addSeconds(now, -30 * 86400), now).contains(QStringLiteral("ago"))) << "a date";
    EXPECT_EQ(durationText(12.46), QStringLiteral("12.5 s"));
    EXPECT_EQ(durationText(0), QStringLiteral("0.0 s"));
    // A default-constructed QLocale is a copy of the current default. It is put back at the end,
    // or later tests in the same process would format their numbers the German way.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(durationText(4.44), QStringLiteral("4,4 s")) << "numbers as the user's locale writes them";
    QLocale::setDefault(before);
}

namespace {

// The calls go in order: make() creates the app, record() saves entries straight into its history,
// and open() shows a tab that loads them. A test that needs another opener sets it before make(),
// which copies it into the services.
struct History : ::testing::Test {
    QTemporaryDir dir;
    FakeKeyboard keyboard;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    HistoryModel::Opener opener = [] { return std::make_unique<HistoryStore>(true); };
    std::unique_ptr<AppState> app;
    std::unique_ptr<HistoryTab> tab;

    void SetUp() override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs the test rig's X server";
    }
    // The tab refers to the app's history, so it goes before app does. Resetting an empty pointer
    // does nothing, which covers a skipped test.
    void TearDown() override { tab.reset(); }

    void make()
    {
        AppServices s = fakeAppServices(dir.filePath(QStringLiteral("preferences.ini")), dir.filePath(QStringLiteral("Models")),
                                        engine, keyboard);
        s.openHistory = opener;
        app = std::make_unique<AppState>(std::move(s));
    }
    // Entries "note 0" (oldest) … "note n-1" (newest, cleaned, with a preset).
    void record(int count)
    {
        for (int i = 0; i < count; ++i) {
            DictationRecord r;
            // The number makes each text unique, and the last word gives the search something that
            // matches half of them: "note 0 even", "note 1 odd".
            r.rawText = QStringLiteral("note %1 %2").arg(i).arg(i % 2 ? QStringLiteral("odd") : QStringLiteral("even"));
            r.durationSeconds = 12.46;
            if (i == count - 1) {
                r.cleanedText = QStringLiteral("Cleaned newest note.");
                r.presetName = QStringLiteral("Email Polish");
            }
            // Entries are one hour apart, which fixes the newest-first order. With a count of 4,
            // entry 0 is four hours old and entry 3 is one hour old.
            r.createdAt = addSeconds(wallNow(), -3600.0 * (count - i));
            test::await(app->history().save(r));
        }
    }
    HistoryTab &open()
    {
        tab = std::make_unique<HistoryTab>(*app, app->history());
        tab->resize(640, 460);
        tab->show();
        settle();
        return *tab;
    }
    void settle()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !tab->isLoading(); }, 5000));
        // Updates that were queued when the loading ended are delivered here, before a test looks
        // at the widgets.
        QCoreApplication::processEvents();
    }
    QStringList texts()
    {
        QStringList out;
        for (const TranscriptEntry &entry : tab->entries())
            out << entry.displayText();
        return out;
    }
    void type(const QString &query)
    {
        // Clearing and typing both change the query on the way to the final text; the settle()
        // after them waits until the tab is no longer loading.
        tab->searchField()->setFocus();
        tab->searchField()->clear();
        QTest::keyClicks(tab->searchField(), query);
        settle();
    }
    // Clicks a row's painted button, as a user would.
    void click(int row, HistoryRowDelegate::Button button)
    {
        // Buttons in a row are painted, not widgets, so the position comes from the delegate's own
        // geometry. visualRect() is in viewport coordinates, hence the click on the viewport. The
        // row has to be scrolled into view for the click to land.
        QListView *list = tab->listView();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        const QPoint at = tab->rowDelegate()->buttonRect(rect, button).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    bool shown(const char *name) { return tab->findChild<QWidget *>(QLatin1String(name))->isVisibleTo(tab.get()); }
    void answerConfirmation(const QString &button)
    {
        // The click that opens the question must return while the box is still up, because the
        // answer is given from here. A failed ASSERT leaves this helper, not the test that called
        // it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tab->clearConfirmation() != nullptr; }, 2000));
        QMessageBox *box = tab->clearConfirmation();
        EXPECT_EQ(box->text(), QStringLiteral("Clear all local transcript history?"));
        for (QAbstractButton *b : box->buttons())
            if (b->text() == button)
                QTest::mouseClick(b, Qt::LeftButton);
        // Gives the answer time to take effect, since settle() would pass at once if no loading
        // had begun yet.
        QTest::qWait(100);
        settle();
    }
};

} // namespace

TEST_F(History, SearchEmptyStateAndCopy)
{
    make();
    open();
    EXPECT_TRUE(shown("emptyState"));
    EXPECT_FALSE(shown("clearAll"));
    // The entries are saved while no tab is open, so the next tab has to load them itself.
    tab.reset();

    record(4);
    open();
    EXPECT_EQ(texts(), (QStringList{"Cleaned newest note.", "note 2 even", "note 1 odd", "note 0 even"}));
    EXPECT_FALSE(shown("emptyState"));
    EXPECT_TRUE(shown("clearAll"));
    EXPECT_EQ(tab->entries().first().presetName, QStringLiteral("Email Polish"));
    screenshot(tab.get(), "history-tab");

    // Case is ignored. Of the four entries, 1 and 3 are odd; entry 3 shows its cleaned text, which
    // lacks the word, so it is found through its raw text "note 3 odd".
    type(QStringLiteral("ODD"));
    EXPECT_EQ(texts(), (QStringList{"Cleaned newest note.", "note 1 odd"})) << "the raw text matches too";
    type(QStringLiteral("nothing like this"));
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_TRUE(shown("emptyState")) << "no match looks like an empty history";
    EXPECT_FALSE(shown("clearAll"));
    type(QStringLiteral("   "));
    EXPECT_EQ(texts().size(), 4) << "spaces only list everything";

    // An emptied clipboard cannot satisfy the check with text left by an earlier copy.
    QGuiApplication::clipboard()->clear();
    click(0, HistoryRowDelegate::Button::copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Cleaned newest note.")) << "the cleaned text is copied";
}

TEST_F(History, DeleteReachesThePopoverListAndClearAllAsksFirst)
{
    make();
    record(4);
    // Loads the app's own recent list first, so that the delete in the tab has something to change
    // there.
    test::await(app->reloadRecentEntries());
    ASSERT_EQ(app->recentEntries().first().displayText(), QStringLiteral("Cleaned newest note."));
    open();
    click(0, HistoryRowDelegate::Button::remove);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->entries().size() == 3; }, 2000));
    EXPECT_EQ(texts().first(), QStringLiteral("note 2 even"));
    EXPECT_EQ(app->recentEntries().first().displayText(), QStringLiteral("note 2 even")) << "the popover follows";

    // The newest entry is gone, so three are left and just "note 1 odd" matches. Clear All is then
    // pressed with a filter on, which shows whether it takes the matches or the whole history.
    type(QStringLiteral("odd"));
    QTest::mouseClick(tab->findChild<QPushButton *>(QStringLiteral("clearAll")), Qt::LeftButton);
    answerConfirmation(QStringLiteral("&Cancel"));
    EXPECT_EQ(texts(), QStringList{"note 1 odd"}) << "dismissing changes nothing";
    // Asks the history itself, because the tab shows one match whether or not the others are still
    // stored.
    EXPECT_EQ(test::await(app->history().search({})).size(), 3);

    QTest::mouseClick(tab->findChild<QPushButton *>(QStringLiteral("clearAll")), Qt::LeftButton);
    answerConfirmation(QStringLiteral("Clear All"));
    EXPECT_TRUE(test::await(app->history().search({})).isEmpty()) << "everything, not only the matches";
    EXPECT_TRUE(app->recentEntries().isEmpty());
    // Takes the filter away, so the empty state now means an empty history and not a query without
    // matches.
    type(QString());
    EXPECT_TRUE(shown("emptyState"));
}

TEST_F(History, LongHistoryComesAPageAtATime)
{
    make();
    record(120);
    open();
    EXPECT_EQ(tab->entries().size(), HistoryTab::pageSize) << "one page to start";
    QScrollBar *bar = tab->listView()->verticalScrollBar();
    // Reaching the bottom asks for the next page. The ten rounds are a limit: paging that gets
    // stuck fails the assertion below instead of looping forever.
    for (int i = 0; i < 10 && tab->entries().size() < 120; ++i) {
        bar->setValue(bar->maximum());
        // Lets the loading begin; otherwise settle() could find the tab idle and return before the
        // page is asked for.
        QTest::qWait(20);
        settle();
    }
    ASSERT_EQ(tab->entries().size(), 120);
    EXPECT_EQ(texts().last(), QStringLiteral("note 0 even"));
    QStringList all = texts();
    // record() numbers the texts, so no two entries share one. 120 different texts among 120
    // entries therefore mean that no entry came twice and none was left out.
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 120) << "pages neither overlap nor skip";
}

TEST_F(History, IncognitoSwitchIsTheAppSetting)
{
    make();
    open();
    auto *incognito = tab->findChild<QCheckBox *>(QStringLiteral("incognito"));
    QTest::mouseClick(incognito, Qt::LeftButton);
    EXPECT_TRUE(app->incognitoMode());
    // The other direction: a change made in the app has to reach the switch without a click.
    app->setIncognitoMode(false);
    EXPECT_FALSE(incognito->isChecked());
}

TEST_F(History, AnUnusableHistorySaysSo)
{
    // Set before make(), which copies the opener into the services. The message travels in the
    // exception and must turn up in the tab's label.
    opener = []() -> std::unique_ptr<HistoryStore> {
        throw ScrivoError(ErrorKind::history, QStringLiteral("file is not a database"));
    };
    make();
    test::await(app->reloadRecentEntries());
    open();
    auto *problem = tab->findChild<QLabel *>(QStringLiteral("historyProblem"));
    EXPECT_TRUE(problem->isVisibleTo(tab.get()));
    EXPECT_TRUE(problem->text().contains(QStringLiteral("file is not a database"))) << problem->text().toStdString();
    EXPECT_TRUE(shown("emptyState"));
    EXPECT_FALSE(shown("clearAll"));
}

// Without a mouse: Tab reaches the switch, the search, "Clear All" and the
// list; in the list the arrows choose a row, Ctrl+C copies it, Delete deletes it.
TEST_F(History, KeyboardReachesEveryControlAndTheRowActions)
{
    make();
    record(3);
    open();
    tab->activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the loop below uses it
    // without a check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get(), 60000));
    tab->findChild<QCheckBox *>(QStringLiteral("incognito"))->setFocus();
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        // The name is noted before Tab is pressed, so the four rounds record four stops starting
        // with the switch itself.
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"incognito", "search", "clearAll", "historyList"}));

    QListView *list = tab->listView();
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    // Moves from row 0 to row 1. Of three entries, newest first, that is entry 1, "note 1 odd".
    QTest::keyClick(list, Qt::Key_Down);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("note 1 odd"));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->entries().size() == 2; }, 2000));
    EXPECT_FALSE(texts().contains(QStringLiteral("note 1 odd")));
}

// A screen reader sees each painted row as a list item, named by its text,
// described by its age and length, with "Copy" and "Delete" as actions.
TEST_F(History, ScreenReadersReachEachRowsCopyAndDelete)
{
    make();
    record(3);
    open();
    QListView *view = tab->listView();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Saved dictations"));
    ASSERT_EQ(list->childCount(), 3);

    QAccessibleInterface *row = list->child(1);
    ASSERT_NE(row, nullptr);
    // The second request must give the same pointer; the comparisons of parent, index and position
    // below rely on that identity.
    EXPECT_EQ(list->child(1), row) << "one interface per row";
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("note 1 odd"));
    // Entry 1 of 3 was dated 3600 * (3 - 1) seconds back, which is two hours, and its 12.46 s are
    // rounded to 12.5.
    EXPECT_EQ(row->text(QAccessible::Description), QStringLiteral("2 hr ago · 12.5 s"));
    EXPECT_EQ(row->parent(), list);
    EXPECT_EQ(list->indexOfChild(row), 1);
    // Both the row's rectangle and the point given to childAt() are in screen coordinates, so the
    // centre can be passed on as it is.
    EXPECT_EQ(list->childAt(row->rect().center().x(), row->rect().center().y()), row);
    QAccessibleActionInterface *actions = row->actionInterface();
    ASSERT_NE(actions, nullptr);
    QStringList names;
    for (const QString &name : actions->actionNames())
        names << actions->localizedActionName(name);
    EXPECT_EQ(names, (QStringList{"Copy", "Delete"}));

    tab->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get(), 60000));
    view->setFocus();
    // The current row becomes the oldest entry while the actions held above still belong to row 1.
    view->setCurrentIndex(view->model()->index(2, 0));
    ASSERT_NE(list->focusChild(), nullptr);
    EXPECT_EQ(list->focusChild()->text(QAccessible::Name), QStringLiteral("note 0 even"));
    EXPECT_TRUE(list->focusChild()->state().focused);

    QGuiApplication::clipboard()->clear();
    // Copies "note 1 odd" although row 2 is current: an action works on the row it was taken from,
    // not on the selected one.
    actions->doAction(actions->actionNames().at(0));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("note 1 odd"));

    actions->doAction(actions->actionNames().at(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->entries().size() == 2; }, 2000));
    EXPECT_EQ(test::await(app->history().search({})).size(), 2) << "deleted from the store";
    EXPECT_EQ(list->childCount(), 2);
    // The former row 2 has moved up to index 1. The list is asked for it again, because the row
    // interface from before stood for the deleted entry.
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("note 0 even"));
}
