#pragma once
// List boxes and combo boxes. Indices count from 0, ListIndex -1 means no selection. A sorted
// list keeps its items in order without regard to case; an item equal to older ones goes after
// them. Setting ListIndex from code raises Click at once when the selection changes.
#include <string>

#include "core/strings.h"
#include "platform/control.h"

namespace quilm {

// Where a sorted list puts `text` among `count` items read by `item(i)`.
template <typename ItemAt>
int SortedInsertPosition(const std::string& text, int count, ItemAt item);

class ListBox : public Control {
 public:
  explicit ListBox(Control& parent, bool sorted = false);
  bool Sorted() const { return sorted_; }
  void setSorted(bool on) { sorted_ = on; }

  // Appends (or inserts in order when sorted); at an index, inserts there.
  void AddItem(const std::string& text, int index = -1);
  void RemoveItem(int index);
  void Clear();
  int ListCount() const;
  std::string List(int index) const;
  void setList(int index, const std::string& text);
  long ItemData(int index) const;
  void setItemData(int index, long value);
  // The index the last AddItem placed its item at.
  int NewIndex() const { return newIndex_; }
  int ListIndex() const;
  void setListIndex(int index);
  // The selected item's text, "" with no selection.
  std::string Text() const;
  bool Selected(int index) const;
  // Selects or deselects one item; with a single selection it selects only that one.
  void setSelected(int index, bool on);
  // 0 one item at a time, 1 every click toggles an item, 2 extended (Shift and Ctrl).
  int MultiSelect() const { return multiSelect_; }
  void setMultiSelect(int mode);
  int TopIndex() const;
  void setTopIndex(int index);
  // With integral height the list is no taller than whole rows fill: its height goes down to
  // the nearest whole number of rows (one at least), so that no row shows cut at its foot.
  void setIntegralHeight(bool on);
  // A row too long for the list's width goes on over further lines (broken between words where
  // it can, inside a word where it must), so that all of it shows; the list never scrolls
  // sideways.
  void setWrapLongRows(bool on);

 private:
  void SelectionChanged();
  bool sorted_;
  int multiSelect_ = 0;
  int newIndex_ = -1;
  int lastIndex_ = -1;
  int quiet_ = 0;
};

enum ComboStyle { vbComboDropdown = 0, vbComboSimple = 1, vbComboDropdownList = 2 };

class ComboBox : public Control {
 public:
  explicit ComboBox(Control& parent, int style = vbComboDropdown, bool sorted = false);
  int Style() const { return style_; }
  bool Sorted() const { return sorted_; }
  void setSorted(bool on) { sorted_ = on; }

  // The edit field's text; in a list-style box the selected item's text. Setting it in a list
  // style box selects the item with that text (without regard to case), if any.
  std::string Text() const;
  void setText(const std::string& text);
  void AddItem(const std::string& text, int index = -1);
  void RemoveItem(int index);
  void Clear();
  int ListCount() const;
  std::string List(int index) const;
  void setList(int index, const std::string& text);
  long ItemData(int index) const;
  void setItemData(int index, long value);
  int NewIndex() const { return newIndex_; }
  int ListIndex() const;
  void setListIndex(int index);
  int SelStart() const;
  void setSelStart(int start);
  int SelLength() const;
  void setSelLength(int length);
  std::string SelText() const;

  // Change: the edit field's text changed; Click: an item was selected.
  std::function<void()> onChange;
  std::function<void()> onDropDown;

 private:
  template <typename Edit>
  void Quietly(Edit edit);
  int style_;
  bool sorted_;
  int newIndex_ = -1;
  int lastIndex_ = -1;
  int quiet_ = 0;
};

template <typename ItemAt>
int SortedInsertPosition(const std::string& text, int count, ItemAt item) {
  // The items are in order already: a binary search reads only a few of them, so that a list
  // filled one item at a time fills in time linear in its length (up to a logarithm), however
  // long it grows.
  const std::string key = LCase(text);
  int low = 0;
  int high = count;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (LCase(item(mid)) > key)
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}

}  // namespace quilm
