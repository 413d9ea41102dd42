/*
 * Makes sure the accessible interface is installed whenever a list is built.
 */
#include "ui/HistoryListView.h"

#include "ui/HistoryAccessibility.h"

namespace scrivo {

HistoryListView::HistoryListView(QWidget *parent) : QListView(parent) { installHistoryAccessibility(); }

} // namespace scrivo
