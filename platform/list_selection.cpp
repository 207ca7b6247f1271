/*
 * Reads and sets a list widget's selected row through its selection model, moving the current row
 * along with the selection.
 */
#include "platform/list_selection.h"

#include <QListWidget>

namespace quilm {

int SelectedRow(const QListWidget* list) {
  if (!list) return -1;
  const auto selected = list->selectionModel()->selectedIndexes();
  // With several rows selected, this is the row of the first selected index.
  return selected.isEmpty() ? -1 : selected.first().row();
}

void SelectRow(QListWidget* list, int row, bool scroll) {
  if (!list || row < -1 || row >= list->count()) return;
  if (row < 0) {
    list->clearSelection();
    // Clearing the current row as well leaves no row current.
    list->setCurrentRow(-1, QItemSelectionModel::Clear);
    return;
  }
  list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  if (scroll) list->scrollToItem(list->item(row));
}

}  // namespace quilm
