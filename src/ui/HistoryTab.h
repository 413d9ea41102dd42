#pragma once

#include "history/TranscriptEntry.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace scrivo {

class AppState;
class HistoryRow;

// "History": incognito, search as you type, Clear All, and the saved
// dictations newest first. Rows come a page at a time as the list scrolls, so
// a history of any size opens at once; every store call is off the GUI thread.
class HistoryTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageSize = 50;

    explicit HistoryTab(AppState &appState, QWidget *parent = nullptr);

    // The rows on screen (tests and the benchmark).
    QList<HistoryRow *> rows() const;
    bool isLoading() const { return m_loading; }
    QLineEdit *searchField() const { return m_search; }
    // The confirmation of "Clear All" while it is open.
    QMessageBox *clearConfirmation() const { return m_confirm; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload();
    QCoro::Task<void> loadMore();
    void loadMoreIfNearTheEnd();
    void showEmptyStateIfNeeded();
    void askToClearAll();
    QCoro::Task<void> clearAll();
    QCoro::Task<void> remove(TranscriptEntry entry);
    void showProblem();

    AppState &m_appState;
    QCheckBox *m_incognito = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_clearAll = nullptr;
    QLabel *m_problem = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_emptyState = nullptr;
    QMessageBox *m_confirm = nullptr;
    QTimer m_ageTicker;
    quint64 m_generation = 0;
    int m_loaded = 0;
    bool m_loading = false;
    bool m_exhausted = false;
};

} // namespace scrivo
