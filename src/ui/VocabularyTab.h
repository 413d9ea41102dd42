#pragma once

#include "base/TaskScope.h"
#include "vocabulary/Vocabulary.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace scrivo {

class VocabularyStore;

// Edits the vocabulary file: words and names (add, remove), replacements
// "spoken => written" (add, edit, remove), import of a text or CSV file and
// export. Every change is written at once; a change made by another editor
// shows up here when the file changes.
class VocabularyTab : public QWidget {
    Q_OBJECT
public:
    // No store: the tab says there is no vocabulary file.
    explicit VocabularyTab(VocabularyStore *store, QWidget *parent = nullptr);

    const Vocabulary &vocabulary() const { return m_vocabulary; }
    // Tests: the file dialogs' answers.
    QCoro::Task<void> importFile(QString file);
    QCoro::Task<void> exportFile(QString file);
    QCoro::Task<void> reload();

private:
    void show(const Vocabulary &vocabulary);
    void change(const Vocabulary &vocabulary);
    QCoro::Task<void> save(Vocabulary vocabulary);
    void addWord();
    void chooseImport();
    void chooseExport();

    VocabularyStore *m_store = nullptr;
    Vocabulary m_vocabulary;
    int m_edits = 0;        // a file read started before an edit is out of date
    bool m_showing = false; // filling the widgets: their change signals are not edits
    QLineEdit *m_newWord = nullptr;
    QListWidget *m_words = nullptr;
    QTableWidget *m_replacements = nullptr;
    QLabel *m_budget = nullptr;
    QLabel *m_problem = nullptr;
    TaskScope m_tasks; // last, so it goes first: the coroutines end with the view
};

} // namespace scrivo
