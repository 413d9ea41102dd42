/*
 * Presents the rows of a HistoryListView to assistive technology as list items with a text, a
 * state and two actions. Once the factory is installed, Qt gets a ListAccessible for such a view,
 * which creates a RowAccessible when a row is first asked for and remembers its id in m_rows.
 * Actions on a row are passed on as signals of the row delegate. A row's interface is deleted when
 * the row leaves, the model is reset or replaced, or the list's own interface goes.
 */
#include "ui/HistoryAccessibility.h"

#include "ui/HistoryListModel.h"
#include "ui/HistoryListView.h"
#include "ui/HistoryRowDelegate.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWindow>

namespace scrivo {

namespace {

// Fixed identifiers that doAction compares; the words for the user come from localizedActionName.
const QString copyAction = QStringLiteral("copy");
const QString deleteAction = QStringLiteral("delete");

// Null for a missing view or a delegate of another class, in which case doAction does nothing.
HistoryRowDelegate *rowDelegate(const QListView *view)
{
    return view ? qobject_cast<HistoryRowDelegate *>(view->itemDelegate()) : nullptr;
}

// One row of the list. It holds a guarded pointer and a persistent index, so a client that still
// has it after the view or row is gone finds it invalid instead of reading freed memory.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(QListView *view, const QModelIndex &index) : m_view(view), m_index(index) {}

    bool isValid() const override { return m_view && m_index.isValid(); }
    // A row is no QObject, so its interface is registered and deleted by id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}
    int row() const { return m_index.row(); }

    // The transcript is the name and the details are the description; other kinds of text are
    // empty.
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const auto entry = m_index.data(HistoryListModel::EntryRole).value<TranscriptEntry>();
        if (kind == QAccessible::Name)
            return entry.displayText();
        if (kind == QAccessible::Description)
            return HistoryRowDelegate::detailsText(entry);
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect counts from the viewport, not from the view with its frame, so the viewport
        // does the conversion to screen coordinates.
        const QRect local = m_view->visualRect(m_index);
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = state.selectable = true;
        // A view without a model may have no selection model.
        state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(m_index);
        state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        // A row scrolled out of sight still exists for a screen reader but is marked: in a
        // viewport 400 pixels high, a row starting at 450 does not intersect it.
        if (!m_view->viewport()->rect().intersects(m_view->visualRect(m_index)))
            state.offscreen = state.invisible = true;
        return state;
    }

    // Qt finds the actions through this cast; for any other interface the answer is null.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {copyAction, deleteAction}; }
    QString localizedActionName(const QString &name) const override
    {
        // Translated through the delegate, so the words are looked up among that class's
        // translations.
        if (name == copyAction)
            return HistoryRowDelegate::tr("Copy");
        if (name == deleteAction)
            return HistoryRowDelegate::tr("Delete");
        return QAccessibleActionInterface::localizedActionName(name);
    }
    QString localizedActionDescription(const QString &name) const override
    {
        if (name == copyAction)
            return HistoryRowDelegate::tr("Copies this dictation to the clipboard");
        if (name == deleteAction)
            return HistoryRowDelegate::tr("Deletes this dictation from the history");
        return QAccessibleActionInterface::localizedActionDescription(name);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == copyAction)
            return {QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText)};
        if (name == deleteAction)
            return {QKeySequence(QKeySequence::Delete).toString(QKeySequence::NativeText)};
        return {};
    }
    void doAction(const QString &name) override
    {
        HistoryRowDelegate *delegate = rowDelegate(m_view);
        if (!isValid() || !delegate)
            return;
        // A copy, taken before the signal: a slot that deletes the entry may remove the row, and
        // forget() then deletes this very object. Nothing here may touch a member after the emit.
        const auto entry = m_index.data(HistoryListModel::EntryRole).value<TranscriptEntry>();
        if (name == copyAction)
            emit delegate->copyRequested(entry);
        else if (name == deleteAction)
            emit delegate->deleteRequested(entry);
    }

private:
    QPointer<QListView> m_view;
    QPersistentModelIndex m_index;
};

// The list: its rows as children. A row's interface lives as long as its row;
// the accessibility cache owns it by id.
class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(QListView *view) : QAccessibleWidget(view, QAccessible::List) {}
    // The connections go first, because their lambdas hold this object's bare pointer and the view
    // can live longer than its interface.
    ~ListAccessible() override
    {
        for (const QMetaObject::Connection &c : std::as_const(m_connections))
            QObject::disconnect(c);
        forget(0, std::numeric_limits<int>::max());
    }

    // The cast holds because the constructor accepts nothing but a QListView.
    QListView *view() const { return static_cast<QListView *>(widget()); }
    int childCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }

    QAccessibleInterface *child(int index) const override
    {
        QAbstractItemModel *model = view()->model();
        if (!model || index < 0 || index >= model->rowCount())
            return nullptr;
        // Must come before the lookup: after a change of model it empties m_rows, so no row of the
        // old model is found.
        watch(model);
        const QModelIndex modelIndex = model->index(index, 0);
        // An id whose interface is no longer registered falls through, and the new one replaces it
        // in the map.
        if (const auto known = m_rows.constFind(modelIndex); known != m_rows.cend())
            if (QAccessibleInterface *row = QAccessible::accessibleInterface(*known))
                return row;
        auto *row = new RowAccessible(view(), modelIndex);
        // Registering hands the interface to Qt's cache, so it is released through the cache in
        // forget() and not with delete.
        m_rows.insert(QPersistentModelIndex(modelIndex), QAccessible::registerAccessibleInterface(row));
        return row;
    }

    // Finds only rows that child() has already created. The persistent key gives the present
    // position: a row created at 3 answers 4 after an insertion above it.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key().row();
        return -1;
    }

    // The point comes in screen coordinates; one below the last row hits no index and gives null.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

private:
    // Rows leave with their interfaces (the view may get its model after this interface exists).
    void watch(QAbstractItemModel *model) const
    {
        // child() calls this each time, so the usual case has to cost nothing.
        if (model == m_watched)
            return;
        for (const QMetaObject::Connection &c : std::as_const(m_connections))
            QObject::disconnect(c);
        m_connections.clear();
        // child() is const, but the lambdas have to call forget(), which is not.
        auto *self = const_cast<ListAccessible *>(this);
        self->forget(0, std::numeric_limits<int>::max());
        m_watched = model;
        // The signal before the removal is needed: the indexes still have their row numbers then,
        // so first and last can be matched against them.
        m_connections << QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, view(),
                                          [self](const QModelIndex &, int first, int last) { self->forget(first, last); });
        m_connections << QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, view(),
                                          [self] { self->forget(0, std::numeric_limits<int>::max()); });
    }

    // Drops the rows from first to last, both included, and also those whose index has become
    // invalid; the latter report row -1 and would fit no range.
    void forget(int first, int last)
    {
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            const int row = it.key().row();
            if (!it.key().isValid() || (row >= first && row <= last)) {
                QAccessible::deleteAccessibleInterface(it.value());
                // erase returns the next entry, so the iterator moves on by itself only in the
                // other branch.
                it = m_rows.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Persistent keys follow their rows through insertions and moves, so an interface stays with
    // its entry.
    mutable QHash<QPersistentModelIndex, QAccessible::Id> m_rows;
    mutable QList<QMetaObject::Connection> m_connections;
    // Becomes null when the model is deleted, so a new model at the same address is not mistaken
    // for the old one.
    mutable QPointer<QAbstractItemModel> m_watched;
};

QAccessibleInterface *historyListFactory(const QString &className, QObject *object)
{
    // Asked once per class of the object's ancestry; ours answers for its own.
    auto *view = qobject_cast<HistoryListView *>(object);
    // Null tells Qt to go on asking, with other factories or the next base class.
    if (!view || className != QLatin1String(HistoryListView::staticMetaObject.className()))
        return nullptr;
    return new ListAccessible(view);
}

} // namespace

void installHistoryAccessibility()
{
    // A static local is initialised once, so repeated calls install the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(historyListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace scrivo
