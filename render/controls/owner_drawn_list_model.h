#pragma once
// The owner-drawn list's data and arithmetic, kept apart from any window: the 256-slot item
// table, sorted insertion, selection, custom picture elements, the scroll bars' geometry, which
// rows a pass draws and where, and what the mouse hits. The control in owner_drawn_list.h draws from it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// Colours as the platform's 32-bit values: 0x00BBGGRR, or 0x80000000 + index for a system colour.
using ListColor = long;
constexpr ListColor kListWindowBack = 0x80000005L;
constexpr ListColor kListWindowText = 0x80000008L;
constexpr ListColor kListHighlight = 0x8000000DL;
constexpr ListColor kListHighlightText = 0x8000000EL;

// Style byte bits.
enum GListStyle : std::uint8_t { kItemBold = 1, kItemItalic = 2, kItemUnderline = 4, kItemStrike = 8 };

struct GListItem {
  std::string text;
  std::uint8_t style = 0;
  ListColor color = 0;
  ListColor backColor = 0;
  std::int32_t tag = 0;
  std::int16_t icon = 0;  // 0 and up: avatar library picture; negative: a custom picture element
  int element = 0;        // the item's own custom picture element, 0 for none
};

// Where the scroll bars and the drawing box go; all in pixels.
struct GListGeometry {
  bool vShown = false, hShown = false;
  // vLarge 0: the list is empty and its row height not measured yet; the bar keeps its page.
  int vLeft = 0, vTop = 0, vHeight = 0, vLarge = 1, vMax = 0;
  int hLeft = 0, hTop = 0, hWidth = 0, hLarge = 1, hMax = 0;
  int boxWidth = 0, boxHeight = 0;
};

// One row of a drawing pass.
struct GListRowPaint {
  int index = 0;
  int y = 0;  // top of the row in the drawing box
  std::uint8_t style = 0;
  ListColor textColor = 0;
  bool fill = false;  // fill the row's background with fillColor first
  ListColor fillColor = 0;
  int textX = 0;
  bool iconInView = false;  // some of the icon column is in view
  std::int16_t icon = 0;
  int element = 0;           // custom picture element to show, 0 for none
  bool libraryIcon = false;  // draw avatar library picture `icon`
};

class GListModel {
 public:
  static constexpr int kSlots = 256;

  // Width in pixels of a text in the list font with the given bold and italic.
  using Measure = std::function<int(const std::string& text, bool bold, bool italic)>;

  GListModel();

  void setMeasure(Measure measure) { measure_ = std::move(measure); }
  int RowHeight() const;
  void setRowHeight(int pixels) { rowHeight_ = pixels > 0 ? pixels : 1; }
  // The row height measured when it is first needed after a font change (ForgetRowHeight): an
  // empty list never needs it, and measuring loads the font's face.
  void setRowHeightSource(std::function<int()> source) {
    rowHeightSource_ = std::move(source);
    rowHeight_ = 0;
  }
  void ForgetRowHeight() {
    if (rowHeightSource_) rowHeight_ = 0;
  }

  // A custom picture element that disappears (removed item, new icon, cleared list) is reported
  // here so the control can drop its picture.
  std::function<void(int element)> onElementRemoved;

  // Items. Indexes outside 0..255 are ignored by writes and read as 0, false or empty.
  // Returns the index the item went to, -1 when the list is full.
  int AddItem(std::string_view text);
  // false when the list is full or index > ListCount.
  bool InsertItem(std::string_view text, int index);
  // false when index names no item.
  bool RemoveItem(int index);
  void Clear();

  int NewIndex() const { return newIndex_; }
  int ListCount() const { return listCount_; }
  int ListIndex() const { return listIndex_; }
  // Any value that names no item clears the selection. Returns true when it changed.
  bool setListIndex(int index);

  std::string List(int index) const;
  // The item's text without a copy, valid until the list changes.
  std::string_view ListView(int index) const;
  void setList(int index, std::string_view text);
  std::uint8_t ItemStyle(int index) const;
  void setItemStyle(int index, std::uint8_t style);
  bool StyleBit(int index, std::uint8_t bit) const { return (ItemStyle(index) & bit) != 0; }
  void setStyleBit(int index, std::uint8_t bit, bool on);
  ListColor ItemColor(int index) const;
  void setItemColor(int index, ListColor color);
  ListColor ItemBColor(int index) const;
  void setItemBColor(int index, ListColor color);
  std::int32_t ItemTag(int index) const;
  void setItemTag(int index, std::int32_t tag);
  std::int16_t ItemIcon(int index) const;
  // Drops the item's custom picture element, then stores the number.
  void setItemIcon(int index, std::int16_t icon);
  int ItemElement(int index) const;

  // Gives the item its own picture element (the lowest free number, or the one it already has)
  // and returns that number; 0 when the index is out of range. The picture itself is the
  // control's business.
  int AttachCustomIcon(int index);
  // Removes the item's element; its icon becomes DefIcon.
  void DetachCustomIcon(int index);
  const std::vector<int>& Elements() const { return elements_; }

  // List settings.
  ListColor BackColor() const { return backColor_; }
  // Items that used the old list colour follow the new one.
  void setBackColor(ListColor color);
  bool Sorted() const { return sorted_; }
  void setSorted(bool sorted) { sorted_ = sorted; }
  int XIndent() const { return xIndent_; }
  void setXIndent(int pixels) { xIndent_ = pixels & 0xFF; }
  int SortTop() const { return sortTop_; }
  void setSortTop(int n) { sortTop_ = n & 0xFF; }
  int SortBot() const { return sortBot_; }
  void setSortBot(int n) { sortBot_ = n & 0xFF; }
  std::int16_t DefIcon() const { return defIcon_; }
  void setDefIcon(std::int16_t icon) { defIcon_ = icon; }
  bool Draw() const { return draw_; }
  void setDraw(bool draw) { draw_ = draw; }

  int WidestText() const { return widest_; }
  void ReCalcWidth();

  // Scrolling. The values are kept within the ranges the last layout gave.
  int VValue() const { return vValue_; }
  int HValue() const { return hValue_; }
  void setVValue(int v);
  void setHValue(int v);

  // Decides which bars show for a control of w x h pixels (each decision seeing the other's
  // final state), places them, sets the ranges and keeps the scroll values inside them.
  GListGeometry Layout(int w, int h, int vBarWidth, int hBarHeight);
  // Places the bars as they are now shown, without deciding again.
  GListGeometry Arrange(int w, int h, int vBarWidth, int hBarHeight);
  bool VShown() const { return vShown_; }
  bool HShown() const { return hShown_; }

  // The rows a pass draws into a box of the given height, top to bottom.
  std::vector<GListRowPaint> PlanRows(int boxHeight) const;

  // Row under a point of the drawing box, -1 past the 256 slots.
  int RowAt(float y) const;
  bool HoldsItem(int row) const { return row >= 0 && row < listCount_; }

  // Mouse input. Each returns the index the matching event reports.
  // A press on an item selects it; `changed` tells whether a redraw is due.
  int MouseDown(float y, bool* changed);
  int MouseMove(float x, float y);
  int MouseUp() const { return listIndex_; }
  // After Click: the row for IconClick, or -1 when none is due.
  int IconClickRow() const;
  // After Click: the row for TextClick (the pointer last on an item right of the icon column),
  // or -1.
  int TextClickRow() const;
  float LastMouseX() const { return lastX_; }

 private:
  bool InRange(int index) const { return index >= 0 && index < kSlots; }
  void Place(int index, std::string_view text);
  void DropElement(int index);
  void ClampScroll();

  std::array<GListItem, kSlots> items_{};
  std::vector<int> elements_;  // custom picture elements that exist, ascending
  Measure measure_;
  std::function<int()> rowHeightSource_;
  mutable int rowHeight_ = 16;  // 0: to be measured

  int newIndex_ = -1;
  int listCount_ = 0;
  int listIndex_ = -1;
  bool draw_ = true;
  std::int16_t defIcon_ = -1;
  bool sorted_ = false;
  int widest_ = 0;
  int xIndent_ = 1;
  int sortTop_ = 0;
  int sortBot_ = 0;
  ListColor backColor_ = kListWindowBack;
  int vValue_ = 0, hValue_ = 0;
  int vMax_ = 0, hMax_ = 0;
  bool vShown_ = false, hShown_ = false;
  float lastX_ = 1234;  // x of the last mouse move; far right until the first move
  int hoverRow_ = -1;
  bool moved_ = false;
};

// Whether `path` names a picture directly inside the folder "Avatars" of `appDir` (which ends
// in "/"): a bare file name there, with no folder parts, "..", ":" or control bytes of its own.
// A "\" counts as "/".
bool IsAvatarPicturePath(std::string_view path, std::string_view appDir);

// Where a picture of picW x picH goes, centred in the icon column and in the row at y.
struct IconSpot {
  int left, top;
};
IconSpot PlaceIcon(int xIndent, int hValue, int rowY, int rowHeight, int picW, int picH);

}  // namespace quilm
