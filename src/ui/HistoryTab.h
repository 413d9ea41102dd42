#pragma once

#include "base/TaskScope.h"
#include "history/TranscriptEntry.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QMessageBox;
class QPushButton;

namespace scrivo {

class AppState;
class HistoryModel;
class HistoryListModel;
class HistoryRowDelegate;

// "History": incognito, search as you type, Clear All, and the saved
// dictations newest first. Rows come a page at a time as the list scrolls and
// are painted rather than built from widgets, so a history of any size opens
// at once and typing stays smooth; every store call is off the GUI thread.
class HistoryTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageSize = 50;

    HistoryTab(AppState &appState, HistoryModel &history, QWidget *parent = nullptr);

    // The rows loaded so far (tests and the benchmark).
    const QList<TranscriptEntry> &entries() const;
    QListView *listView() const { return m_list; }
    HistoryRowDelegate *rowDelegate() const { return m_delegate; }
    bool isLoading() const { return m_loading; }
    QLineEdit *searchField() const { return m_search; }
    // The confirmation of "Clear All" while it is open.
    QMessageBox *clearConfirmation() const { return m_confirm; }

signals:
    // A page of the current search is on screen (also an empty first page).
    void pageShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload();
    QCoro::Task<void> loadMore();
    void showEmptyStateIfNeeded();
    void copy(const TranscriptEntry &entry);
    void askToClearAll();
    QCoro::Task<void> clearAll();
    QCoro::Task<void> remove(TranscriptEntry entry);
    void showProblem();

    AppState &m_appState;
    HistoryModel &m_history;
    QCheckBox *m_incognito = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_clearAll = nullptr;
    QLabel *m_problem = nullptr;
    QListView *m_list = nullptr;
    HistoryListModel *m_model = nullptr;
    HistoryRowDelegate *m_delegate = nullptr;
    QWidget *m_emptyState = nullptr;
    QMessageBox *m_confirm = nullptr;
    QTimer m_ageTicker;
    quint64 m_generation = 0;
    bool m_loading = false;
    TaskScope m_tasks; // last, so it goes first: the coroutines end with the view
};

} // namespace scrivo
