#pragma once
// The selection of a list widget as the list controls report it: the selected row, not Qt's
// "current" row, so that focusing a list never selects its first item.
class QListWidget;

namespace quilm {

// The selected row, or -1.
int SelectedRow(const QListWidget* list);
// Selects `row` (-1: nothing); `scroll` brings it into view.
void SelectRow(QListWidget* list, int row, bool scroll = false);

}  // namespace quilm
