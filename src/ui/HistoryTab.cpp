/*
 * Runs the history page: a toolbar, a problem line, and either the list or a placeholder. A
 * changed search, a showing of the tab and a finished clearing all go through reload, which
 * empties the model and has loadMore fetch the first page; scrolling reaches loadMore through the
 * model's fetcher. m_loading holds back a second load for the same query, and m_generation lets an
 * outdated load recognise itself after its wait. Copy and delete arrive as delegate signals, from
 * painted buttons and list actions alike.
 */
#include "ui/HistoryTab.h"

#include "ui/ThemedIcon.h"
#include "ui/ThemeColours.h"
#include "appstate/AppState.h"
#include "ui/HistoryListModel.h"
#include "ui/HistoryListView.h"
#include "ui/HistoryRowDelegate.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QListView>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace scrivo {

namespace {

QWidget *emptyStateView(QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(view);
    column->addStretch();
    auto *icon = new QLabel(view);
    icon->setPixmap(themedIcon(QStringLiteral("document-open-recent")).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *title = new QLabel(HistoryTab::tr("No Local Transcripts"), view);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *description = new QLabel(HistoryTab::tr("Your dictated transcripts stay 100% local on this computer."), view);
    ThemeColours::useSecondaryText(description);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    column->addWidget(description);
    column->addStretch();
    return view;
}

} // namespace

HistoryTab::HistoryTab(AppState &appState, HistoryModel &history, QWidget *parent)
    : QWidget(parent), m_appState(appState), m_history(history)
{
    setObjectName(QStringLiteral("historyTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 10, 12, 10);
    m_incognito = new QCheckBox(tr("&Incognito Mode (Skip History)"), this);
    m_incognito->setObjectName(QStringLiteral("incognito"));
    // Set before the connection below, so that showing the stored value does not write it back.
    m_incognito->setChecked(appState.incognitoMode());
    connect(m_incognito, &QCheckBox::toggled, this, [this](bool on) { m_appState.setIncognitoMode(on); });
    appState.settings().incognitoMode.onChange(m_incognito, [this] {
        // Without the blocker, taking over a change made elsewhere would fire toggled and write
        // the setting again.
        const QSignalBlocker quiet(m_incognito);
        m_incognito->setChecked(m_appState.incognitoMode());
    });
    toolbar->addWidget(m_incognito);
    toolbar->addStretch();
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(tr("Search dictations…"));
    m_search->setAccessibleName(tr("Search dictations"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(m_search->fontMetrics().averageCharWidth() * 24);
    connect(m_search, &QLineEdit::textChanged, this, &HistoryTab::reload);
    toolbar->addWidget(m_search, 1);
    m_clearAll = new QPushButton(themedIcon(QStringLiteral("edit-clear-history")), tr("C&lear All…"), this);
    m_clearAll->setObjectName(QStringLiteral("clearAll"));
    connect(m_clearAll, &QPushButton::clicked, this, &HistoryTab::askToClearAll);
    toolbar->addWidget(m_clearAll);
    column->addLayout(toolbar);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("historyProblem"));
    m_problem->setWordWrap(true);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setContentsMargins(12, 0, 12, 8);
    column->addWidget(m_problem);
    connect(&m_history, &HistoryModel::problemChanged, this, &HistoryTab::showProblem);
    // A problem may already be there before the signal is connected, so it is read once here.
    showProblem();

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    m_model = new HistoryListModel(this);
    // Starts the load without waiting for it: fetchMore returns to the view, and the rows follow
    // later through append.
    m_model->setFetcher([this] { loadMore(); });
    m_list = new HistoryListView(this);
    m_list->setObjectName(QStringLiteral("historyList"));
    m_list->setAccessibleName(tr("Saved dictations"));
    m_list->setFrameShape(QFrame::NoFrame);
    // The delegate's sizeHint takes this spacing off the row width on both sides.
    m_list->setSpacing(6);
    // Lays the rows out again when the view is resized, since their wrapped height depends on the
    // width.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMouseTracking(true);
    m_list->setModel(m_model);
    m_delegate = new HistoryRowDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    column->addWidget(m_list, 1);
    connect(m_delegate, &HistoryRowDelegate::copyRequested, this, &HistoryTab::copy);
    connect(m_delegate, &HistoryRowDelegate::deleteRequested, this, [this](const TranscriptEntry &e) { remove(e); });
    // The keyboard and the context menu reach what the row's buttons do.
    const auto rowAction = [this](const QString &text, const QIcon &icon, QKeySequence::StandardKey key,
                                  void (HistoryRowDelegate::*signal)(const TranscriptEntry &)) {
        auto *action = new QAction(icon, text, m_list);
        action->setShortcut(key);
        // The shortcut works only while the list itself has the focus, so Copy and Delete in the
        // search field keep editing its text.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, [this, signal] {
            // Emits the signal on the delegate's behalf, so an action ends in the same slots as a
            // click. Without a current row, as after a model reset, nothing happens.
            if (const QModelIndex current = m_list->currentIndex(); current.isValid())
                emit (m_delegate->*signal)(current.data(HistoryListModel::EntryRole).value<TranscriptEntry>());
        });
        m_list->addAction(action);
    };
    rowAction(tr("&Copy"), themedIcon(QStringLiteral("edit-copy")), QKeySequence::Copy, &HistoryRowDelegate::copyRequested);
    rowAction(tr("&Delete"), themedIcon(QStringLiteral("edit-delete")), QKeySequence::Delete, &HistoryRowDelegate::deleteRequested);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_emptyState = emptyStateView(this);
    column->addWidget(m_emptyState, 1);
    // No rows are loaded yet, so the tab starts out with the placeholder in the list's place.
    m_list->hide();
    m_clearAll->hide();

    // The ages keep counting while the tab is open.
    m_ageTicker.setInterval(30'000);
    // The rows are painted on the viewport, so that is the widget to update; updating the list
    // itself would not redraw them.
    connect(&m_ageTicker, &QTimer::timeout, m_list->viewport(), qOverload<>(&QWidget::update));
    m_ageTicker.start();
}

const QList<TranscriptEntry> &HistoryTab::entries() const { return m_model->entries(); }

// Starts over at each showing, so entries saved while the tab was hidden turn up.
void HistoryTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reload();
}

void HistoryTab::showProblem()
{
    m_problem->setText(m_history.problem());
    // An empty text hides the label, so it takes no room between toolbar and divider.
    m_problem->setVisible(!m_problem->text().isEmpty());
}

// The new generation makes a load that is still waiting drop its page. That load then returns
// without touching m_loading, so the flag is cleared here, or loadMore would refuse to start. The
// model is emptied first because loadMore takes its starting row from the number of rows held.
void HistoryTab::reload()
{
    ++m_generation;
    m_model->clear();
    m_loading = false;
    loadMore();
}

// Fetches the page that follows the rows on hand: with 100 loaded, it asks for up to 50 starting
// at 100. A call during a running load does nothing.
QCoro::Task<void> HistoryTab::loadMore()
{
    if (m_loading)
        co_return;
    // Copied before the wait, because reload may raise the member while this coroutine is
    // suspended.
    const quint64 generation = m_generation;
    m_loading = true;
    QCoro::Task<std::optional<QList<TranscriptEntry>>> fetch =
        m_tasks(m_history.searchPage(m_search->text(), int(m_model->entries().size()), pageSize));
    const std::optional<QList<TranscriptEntry>> page = co_await fetch;
    if (generation != m_generation)
        co_return; // the query changed meanwhile; its own load is under way
    // Cleared only after the generation check, since an outdated load must not reset a flag that
    // now belongs to a newer one.
    m_loading = false;
    // Without a result, the rows on screen stay as they are. The model's "has more" flag is
    // already off by now, so scrolling asks for nothing further until a reload brings a page.
    if (!page)
        co_return;
    m_model->append(*page);
    // A full page is taken as a sign of more: 50 rows keep the list asking, 37 end it. With
    // exactly 50 entries in all, one further fetch comes back empty, and append ignores it.
    m_model->setHasMore(page->size() == pageSize);
    showEmptyStateIfNeeded();
    emit pageShown();
}

void HistoryTab::showEmptyStateIfNeeded()
{
    // Exactly one of list and placeholder is visible, as both claim the same stretch of the
    // column.
    const bool empty = m_model->entries().isEmpty();
    m_list->setVisible(!empty);
    m_emptyState->setVisible(empty);
    m_clearAll->setVisible(!empty);
}

void HistoryTab::copy(const TranscriptEntry &entry) { QGuiApplication::clipboard()->setText(entry.displayText()); }

// Takes the entry by value, because the coroutine goes on after the emitting call has returned and
// a reference could by then be dangling.
QCoro::Task<void> HistoryTab::remove(TranscriptEntry entry)
{
    QCoro::Task<bool> removing = m_tasks(m_history.remove(entry)); // also refreshes the popover's list
    const bool removed = co_await removing;
    if (!removed)
        co_return;
    // If a reload has meanwhile dropped the row, the model finds no match and leaves its list
    // alone.
    m_model->remove(entry); // the next page then starts one row earlier
    showEmptyStateIfNeeded();
}

void HistoryTab::askToClearAll()
{
    m_confirm = new QMessageBox(QMessageBox::Warning, tr("Clear History"),
                                tr("Clear all local transcript history?"), QMessageBox::NoButton, this);
    m_confirm->setObjectName(QStringLiteral("clearConfirmation"));
    QPushButton *confirm = m_confirm->addButton(tr("Clear All"), QMessageBox::DestructiveRole);
    m_confirm->addButton(QMessageBox::Cancel);
    // Enter then cancels, so clearing takes a deliberate choice.
    m_confirm->setDefaultButton(QMessageBox::Cancel);
    m_confirm->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_confirm, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton *button) {
        if (button == confirm)
            clearAll();
    });
    // The box deletes itself on closing; resetting the pointer keeps clearConfirmation from
    // handing out a deleted box.
    connect(m_confirm, &QObject::destroyed, this, [this] { m_confirm = nullptr; });
    // Returns at once, so the answer arrives through buttonClicked.
    m_confirm->open();
}

QCoro::Task<void> HistoryTab::clearAll()
{
    QCoro::Task<bool> clearing = m_tasks(m_history.clearAll()); // every entry, not only the matches
    co_await clearing;
    // Runs whatever the outcome, so the list shows what the store holds now.
    reload();
}

} // namespace scrivo
