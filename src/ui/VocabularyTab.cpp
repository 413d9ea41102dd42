/*
 * Edits a copy of the vocabulary, m_vocabulary, and redraws the widgets from it. An edit alters a
 * further copy and hands it to change(), which counts the edit, shows the result and starts the
 * save without waiting for it. In the other direction the store's changed signal starts reload(),
 * which shows what it read unless an edit came in between. The file work runs in coroutines
 * through m_tasks; its OwnerGone exception is passed on, so that they stop before they touch the
 * widgets.
 */
#include "ui/VocabularyTab.h"

#include "base/Error.h"
#include "vocabulary/VocabularyStore.h"
#include "ui/ScrollingPage.h"
#include "ui/ThemeColours.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>

namespace scrivo {

VocabularyTab::VocabularyTab(VocabularyStore *store, QWidget *parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("vocabularyTab"));
    QVBoxLayout *column = scrollingColumn(this);

    auto *intro = new QLabel(tr("Names, jargon and product names you use. The speech model is told to expect "
                                "them, and AI cleanup spells them as written here."),
                             this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    auto *fileRow = new QHBoxLayout;
    auto *importButton = new QPushButton(tr("Import…"), this);
    importButton->setObjectName(QStringLiteral("importVocabulary"));
    auto *exportButton = new QPushButton(tr("Export…"), this);
    exportButton->setObjectName(QStringLiteral("exportVocabulary"));
    fileRow->addWidget(importButton);
    fileRow->addWidget(exportButton);
    fileRow->addStretch();
    column->addLayout(fileRow);

    auto *wordsBox = new QGroupBox(tr("Words and Names"), this);
    auto *words = new QVBoxLayout(wordsBox);
    auto *addRow = new QHBoxLayout;
    m_newWord = new QLineEdit(wordsBox);
    m_newWord->setObjectName(QStringLiteral("newWord"));
    m_newWord->setPlaceholderText(tr("A word or phrase, e.g. Kubernetes"));
    auto *add = new QPushButton(tr("Add"), wordsBox);
    add->setObjectName(QStringLiteral("addWord"));
    addRow->addWidget(m_newWord, 1);
    addRow->addWidget(add);
    words->addLayout(addRow);
    m_words = new QListWidget(wordsBox);
    m_words->setObjectName(QStringLiteral("words"));
    m_words->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_words->setMinimumHeight(90);
    m_words->setMaximumHeight(110);
    words->addWidget(m_words);
    auto *wordButtons = new QHBoxLayout;
    auto *remove = new QPushButton(tr("Remove"), wordsBox);
    remove->setObjectName(QStringLiteral("removeWord"));
    wordButtons->addWidget(remove);
    wordButtons->addStretch();
    words->addLayout(wordButtons);
    m_budget = new QLabel(wordsBox);
    m_budget->setObjectName(QStringLiteral("vocabularyBudget"));
    m_budget->setWordWrap(true);
    ThemeColours::useSecondaryText(m_budget);
    words->addWidget(m_budget);
    column->addWidget(wordsBox);

    auto *replacementsBox = new QGroupBox(tr("Replacements"), this);
    auto *replacements = new QVBoxLayout(replacementsBox);
    auto *explain = new QLabel(tr("What you say on the left is pasted as written on the right: whole words only, "
                                  "in any letter case."),
                               replacementsBox);
    explain->setWordWrap(true);
    replacements->addWidget(explain);
    m_replacements = new QTableWidget(0, 2, replacementsBox);
    m_replacements->setObjectName(QStringLiteral("replacements"));
    m_replacements->setHorizontalHeaderLabels({tr("Spoken"), tr("Written")});
    m_replacements->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_replacements->verticalHeader()->hide();
    m_replacements->setMinimumHeight(90);
    m_replacements->setMaximumHeight(110);
    replacements->addWidget(m_replacements);
    auto *replacementButtons = new QHBoxLayout;
    auto *addReplacement = new QPushButton(tr("Add Replacement"), replacementsBox);
    addReplacement->setObjectName(QStringLiteral("addReplacement"));
    auto *removeReplacement = new QPushButton(tr("Remove"), replacementsBox);
    removeReplacement->setObjectName(QStringLiteral("removeReplacement"));
    replacementButtons->addWidget(addReplacement);
    replacementButtons->addWidget(removeReplacement);
    replacementButtons->addStretch();
    replacements->addLayout(replacementButtons);
    column->addWidget(replacementsBox);

    auto *where = new QLabel(m_store ? tr("Kept in %1; edits made there apply to the next dictation.").arg(m_store->path())
                                     : tr("No vocabulary file in this session."),
                             this);
    where->setWordWrap(true);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ThemeColours::useSecondaryText(where);
    column->addWidget(where);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("vocabularyProblem"));
    m_problem->setWordWrap(true);
    ThemeColours::useTextColour(m_problem, ThemeColours::negative(palette()));
    m_problem->hide();
    column->addWidget(m_problem);
    column->addStretch();

    connect(add, &QPushButton::clicked, this, &VocabularyTab::addWord);
    connect(m_newWord, &QLineEdit::returnPressed, this, &VocabularyTab::addWord);
    connect(remove, &QPushButton::clicked, this, [this] {
        Vocabulary next = m_vocabulary;
        QList<int> rows;
        for (const QListWidgetItem *item : m_words->selectedItems())
            rows << m_words->row(item);
        // Highest row first, since each removal moves the later ones up: with rows 1 and 3
        // selected, removing 1 first would make 3 mean the former row 4. List rows serve as entry
        // indexes because show() adds the entries in order.
        std::sort(rows.rbegin(), rows.rend());
        for (int row : rows)
            next.removeEntry(row);
        change(next);
    });
    connect(addReplacement, &QPushButton::clicked, this, [this] {
        // A new row to fill in; it is written once it has a spoken side.
        m_showing = true;
        const int row = m_replacements->rowCount();
        // Setting the items emits itemChanged, which m_showing makes the handler below ignore.
        // Until it has a spoken side the row exists only in the table, after the stored
        // replacements, and the next show() drops it.
        m_replacements->insertRow(row);
        m_replacements->setItem(row, 0, new QTableWidgetItem);
        m_replacements->setItem(row, 1, new QTableWidgetItem);
        m_showing = false;
        m_replacements->setCurrentCell(row, 0);
        m_replacements->editItem(m_replacements->item(row, 0));
    });
    connect(removeReplacement, &QPushButton::clicked, this, [this] {
        const int row = m_replacements->currentRow();
        // No cell is current, as in an empty table.
        if (row < 0)
            return;
        Vocabulary next = m_vocabulary;
        next.removeReplacement(row);
        change(next);
    });
    connect(m_replacements, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_showing)
            return;
        const int row = item->row();
        const auto text = [this, row](int at) {
            // A cell that was never given an item yields null, which counts as empty text.
            const QTableWidgetItem *cell = m_replacements->item(row, at);
            return cell ? cell->text() : QString();
        };
        const Replacement edited{text(0), text(1)};
        Vocabulary next = m_vocabulary;
        // Rows below the stored count are existing replacements, later ones are new. With three
        // stored, an edit in row 2 changes the third, and one in row 3 adds a fourth.
        if (row < qsizetype(next.replacements().size()))
            next.setReplacement(row, edited);
        else if (!edited.spoken.trimmed().isEmpty())
            next.addReplacement(edited);
        else
            return; // an empty new row: nothing to keep yet
        // This rebuilds the table and deletes its items, the one passed to this handler included,
        // so `item` must not be used afterwards.
        change(next);
    });
    connect(importButton, &QPushButton::clicked, this, &VocabularyTab::chooseImport);
    connect(exportButton, &QPushButton::clicked, this, &VocabularyTab::chooseExport);
    if (m_store)
        connect(m_store, &VocabularyStore::changed, this, [this] { reload(); });
    // Without a store the whole page is disabled, and the coroutines return before they use the
    // null pointer.
    setEnabled(m_store != nullptr);
    // Drawn once before the read, because reload() redraws only when the content differs: if the
    // file holds the same as the starting vocabulary, the budget label would otherwise stay blank.
    show(m_vocabulary);
    reload();
}

// Makes `vocabulary` the current one and rebuilds both lists, which loses the selection and a new
// row not yet filled in. It does not save; edits go through change(). Inside this class the name
// hides QWidget::show().
void VocabularyTab::show(const Vocabulary &vocabulary)
{
    m_vocabulary = vocabulary;
    // Stays set until the last cell is filled. Otherwise the first cell would count as a user's
    // edit and start a save of a half-built table.
    m_showing = true;
    m_words->clear();
    m_words->addItems(vocabulary.entries());
    m_replacements->setRowCount(0);
    for (const Replacement &r : vocabulary.replacements()) {
        const int row = m_replacements->rowCount();
        m_replacements->insertRow(row);
        m_replacements->setItem(row, 0, new QTableWidgetItem(r.spoken));
        m_replacements->setItem(row, 1, new QTableWidgetItem(r.written));
    }
    m_showing = false;
    const qsizetype all = vocabulary.entries().size();
    const qsizetype told = vocabulary.entriesInDecoderPrompt();
    // The order of the cases matters: equal counts are compared only from two words on, so the
    // plural text fits. With 50 words of which 30 fit the prompt, the last case names the first 30
    // of 50.
    if (all == 0)
        m_budget->setText(tr("No words yet: dictation and cleanup work as usual."));
    else if (all == 1)
        m_budget->setText(tr("The word goes to the speech model and to AI cleanup."));
    else if (told == all)
        m_budget->setText(tr("All %1 words go to the speech model and to AI cleanup.").arg(all));
    else
        m_budget->setText(tr("The speech model can take the first %1 of %2 words (its prompt is short): put the "
                             "most important first. AI cleanup gets all of them.")
                              .arg(told)
                              .arg(all));
}

void VocabularyTab::change(const Vocabulary &vocabulary)
{
    // Counted before the save starts, so that a reload() still waiting for the file finds another
    // number and drops what it read.
    ++m_edits;
    show(vocabulary);
    save(vocabulary);
}

void VocabularyTab::addWord()
{
    // Trims the ends and folds inner white space: "  New   York " becomes "New York", and a field
    // of blanks becomes empty and is ignored.
    const QString word = m_newWord->text().simplified();
    if (word.isEmpty())
        return;
    Vocabulary next = m_vocabulary;
    if (word.contains(QLatin1String(Vocabulary::replacementArrow)))
        next.merge(Vocabulary::parse(word)); // "spoken => written" typed here is a replacement
    else
        next.addEntry(word);
    m_newWord->clear();
    change(next);
}

QCoro::Task<void> VocabularyTab::reload()
{
    if (!m_store)
        co_return;
    // Remembers the count before the wait. If it is 4 here and a word is added while the file is
    // read, it is 5 afterwards, and the older content must not replace the newer edit.
    const int edits = m_edits;
    QCoro::Task<Vocabulary> reading = m_tasks(m_store->current());
    const Vocabulary current = co_await reading;
    // The comparison also spares a redraw when the signal brings nothing new, so the selection and
    // an open cell editor survive.
    if (edits == m_edits && current != m_vocabulary)
        show(current);
}

// Takes the vocabulary by value: the coroutine can go on after change() has returned, when a
// reference to the caller's local would dangle.
QCoro::Task<void> VocabularyTab::save(Vocabulary vocabulary)
{
    if (!m_store)
        co_return;
    QString problem;
    try {
        QCoro::Task<void> writing = m_tasks(m_store->save(std::move(vocabulary)));
        co_await writing;
    } catch (const TaskScope::OwnerGone &) {
        // The view is going away, so this has to leave the coroutine before m_problem is touched
        // below; the general handler would swallow it.
        throw;
    } catch (...) {
        problem = describeError(std::current_exception());
    }
    // Success clears the label, also of an earlier import or export problem. After a failure the
    // edit stays in m_vocabulary, so the next change tries to write it again with everything else.
    m_problem->setText(problem.isEmpty() ? QString() : tr("The vocabulary was not saved: %1").arg(problem));
    m_problem->setVisible(!problem.isEmpty());
}

QCoro::Task<void> VocabularyTab::importFile(QString file)
{
    if (!m_store)
        co_return;
    QString problem;
    Vocabulary imported;
    try {
        QCoro::Task<Vocabulary> reading = m_tasks(m_store->importFrom(file));
        imported = co_await reading;
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (...) {
        problem = describeError(std::current_exception());
    }
    // A failed read ends here, with the vocabulary and the edit count as they were.
    if (!problem.isEmpty()) {
        m_problem->setText(tr("Nothing was imported: %1").arg(problem));
        m_problem->show();
        co_return;
    }
    // Copied only after the wait, so words added while the file was being read are kept in the
    // merge.
    Vocabulary next = m_vocabulary;
    next.merge(imported);
    change(next);
}

QCoro::Task<void> VocabularyTab::exportFile(QString file)
{
    if (!m_store)
        co_return;
    QString problem;
    try {
        // Exports what the tab holds, not what the file holds, so edits whose save failed are
        // included.
        QCoro::Task<void> writing = m_tasks(m_store->exportTo(m_vocabulary, file));
        co_await writing;
    } catch (const TaskScope::OwnerGone &) {
        throw;
    } catch (...) {
        problem = describeError(std::current_exception());
    }
    m_problem->setText(problem.isEmpty() ? QString() : tr("The vocabulary was not exported: %1").arg(problem));
    m_problem->setVisible(!problem.isEmpty());
}

// open() returns at once and the dialog deletes itself when closed. The answer arrives through
// fileSelected; cancelling does not emit it, so nothing happens then.
void VocabularyTab::chooseImport()
{
    auto *dialog = new QFileDialog(this, tr("Import Words"), QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                                   tr("Word lists (*.txt *.csv);;All files (*)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // importFile() has its own copy of the name, since the signal's argument need not last until
    // the coroutine ends.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) { importFile(file); });
    dialog->open();
}

void VocabularyTab::chooseExport()
{
    auto *dialog = new QFileDialog(this, tr("Export Words"),
                                   QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + QStringLiteral("/vocabulary.txt"),
                                   tr("Text files (*.txt)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Makes it a save dialog, which accepts a name that does not exist yet and by default asks
    // before replacing a file.
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) { exportFile(file); });
    dialog->open();
}

} // namespace scrivo
