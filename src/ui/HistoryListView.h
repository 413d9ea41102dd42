#pragma once

#include <QListView>

namespace scrivo {

// The history's list. Its rows are painted by a HistoryRowDelegate, so
// screen readers get an interface of its own (ui/HistoryAccessibility): each
// row a list item, named by its text, described by its age and length, with
// "Copy" and "Delete" as actions.
class HistoryListView : public QListView {
    Q_OBJECT
public:
    explicit HistoryListView(QWidget *parent = nullptr);
};

} // namespace scrivo
