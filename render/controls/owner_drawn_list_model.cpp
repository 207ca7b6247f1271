/*
 * Keeps the items of the first ListCount slots of a fixed 256-slot table, shifting slots on insert
 * and remove while the selection follows its item, and tracks the widest text through the measure
 * callback. Layout decides which bars show and Arrange sets the scroll ranges and clamps the
 * scroll values; PlanRows, RowAt and the mouse methods then read those values, so a layout belongs
 * after content or size changes and before drawing. Custom picture numbers live ascending in
 * elements_, and each one that goes is reported through onElementRemoved.
 */
#include "render/controls/owner_drawn_list_model.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"

namespace quilm {

namespace {

// Division rounding toward negative infinity, unlike C++ truncation: FloorDiv(-3, 2) gives -2
// where -3 / 2 gives -1. b must not be zero.
int FloorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

GListModel::GListModel() = default;

// A cached 0 means the height is still to be measured; the floor of 1 keeps PlanRows and RowAt
// from dividing by zero.
int GListModel::RowHeight() const {
  if (rowHeight_ == 0) rowHeight_ = std::max(1, rowHeightSource_());
  return rowHeight_;
}

void GListModel::Place(int index, std::string_view text) {
  // Five fields are set; the tag keeps what the slot held, owners that use tags set it next.
  GListItem& item = items_[index];
  item.text = std::string(text);
  item.style = 0;
  item.color = kListWindowText;
  item.backColor = backColor_;
  item.icon = defIcon_;
  item.element = 0;
}

// Unsorted, or while fewer than sortTop_ items exist, the item goes at the end. Otherwise it goes
// before the first item of the sorted range whose lowercased text compares greater, so equal texts
// keep arrival order: with "head", "b", "d", "tail", sortTop_ 1 and sortBot_ 1, "c" lands at 2.
int GListModel::AddItem(std::string_view text) {
  if (listCount_ >= kSlots) {
    newIndex_ = -1;  // owners set the new item's properties through NewIndex: let those writes fall away
    return -1;
  }
  int at = listCount_;
  if (sorted_ && listCount_ >= sortTop_) {
    // The max keeps end at or above sortTop_ when the tail count exceeds the items: two items,
    // sortTop_ 1 and sortBot_ 3 give max(1, -1) = 1.
    const int end = std::max(sortTop_, listCount_ - sortBot_);  // one past the sorted range
    const std::string key = LCase(text);
    at = end;
    for (int i = sortTop_; i < end; ++i) {
      if (LCase(items_[i].text) > key) {
        at = i;
        break;
      }
    }
  }
  // Slot listCount_ is free here because the full-list case has already returned.
  for (int i = listCount_; i > at; --i) items_[i] = items_[i - 1];
  Place(at, text);
  newIndex_ = at;
  // The width only grows here, and Place has just cleared the style, so the plain face is
  // measured.
  if (measure_) widest_ = std::max(widest_, measure_(items_[at].text, false, false));
  // The selection follows its item when the new one lands above it.
  if (listIndex_ >= at) ++listIndex_;
  ++listCount_;
  return at;
}

// Ignores sorting and leaves NewIndex as it was; index equal to ListCount appends.
bool GListModel::InsertItem(std::string_view text, int index) {
  if (listCount_ >= kSlots || index < 0 || index > listCount_) return false;
  for (int i = listCount_; i > index; --i) items_[i] = items_[i - 1];
  Place(index, text);
  if (measure_) widest_ = std::max(widest_, measure_(items_[index].text, false, false));
  if (listIndex_ >= index) ++listIndex_;
  ++listCount_;
  return true;
}

bool GListModel::RemoveItem(int index) {
  if (index < 0 || index >= listCount_) return false;
  // Dropped before the shift so the callback reports the removed item's own picture and not its
  // neighbour's.
  DropElement(index);
  for (int i = index; i < listCount_ - 1; ++i) items_[i] = items_[i + 1];
  // The vacated last slot keeps its old contents apart from the element, which has moved up.
  items_[listCount_ - 1].element = 0;
  // Removing the selected item clears the selection instead of moving it to a neighbour.
  if (listIndex_ == index) {
    listIndex_ = -1;
  } else if (listIndex_ > index) {
    --listIndex_;  // keep the selection on the same item
  }
  --listCount_;
  // A full recount, since the removed item may have been the widest.
  ReCalcWidth();
  return true;
}

void GListModel::Clear() {
  // The list is emptied before any removal is reported, so the callback sees the model already
  // cleared. Every slot is reset, tags included; NewIndex is kept.
  const std::vector<int> gone = elements_;
  elements_.clear();
  for (auto& item : items_) item = GListItem{};
  listCount_ = 0;
  listIndex_ = -1;
  widest_ = 0;
  if (onElementRemoved)
    for (int e : gone) onElementRemoved(e);
}

bool GListModel::setListIndex(int index) {
  // With three items, 7 or -5 clear the selection; when it was already -1 the result is false.
  const int next = (index >= 0 && index < listCount_) ? index : -1;
  if (next == listIndex_) return false;
  listIndex_ = next;
  return true;
}

// Reads check the 256 slots, not ListCount, so a slot past the last item still yields whatever it
// holds.
std::string GListModel::List(int index) const {
  return InRange(index) ? items_[index].text : std::string();
}

std::string_view GListModel::ListView(int index) const {
  return InRange(index) ? std::string_view(items_[index].text) : std::string_view();
}

void GListModel::setList(int index, std::string_view text) {
  if (!InRange(index)) return;
  items_[index].text = std::string(text);
  ReCalcWidth();
}

std::uint8_t GListModel::ItemStyle(int index) const {
  return InRange(index) ? items_[index].style : 0;
}

void GListModel::setItemStyle(int index, std::uint8_t style) {
  if (!InRange(index)) return;
  items_[index].style = style;
  ReCalcWidth();
}

void GListModel::setStyleBit(int index, std::uint8_t bit, bool on) {
  if (!InRange(index)) return;
  const std::uint8_t before = items_[index].style;
  items_[index].style = on ? (before | bit) : (before & ~bit);
  // Bold and italic change the width of the text; keep the horizontal range honest.
  if ((bit & (kItemBold | kItemItalic)) && before != items_[index].style) ReCalcWidth();
}

ListColor GListModel::ItemColor(int index) const {
  return InRange(index) ? items_[index].color : 0;
}

void GListModel::setItemColor(int index, ListColor color) {
  if (InRange(index)) items_[index].color = color;
}

ListColor GListModel::ItemBColor(int index) const {
  return InRange(index) ? items_[index].backColor : 0;
}

void GListModel::setItemBColor(int index, ListColor color) {
  if (InRange(index)) items_[index].backColor = color;
}

std::int32_t GListModel::ItemTag(int index) const {
  return InRange(index) ? items_[index].tag : 0;
}

void GListModel::setItemTag(int index, std::int32_t tag) {
  if (InRange(index)) items_[index].tag = tag;
}

std::int16_t GListModel::ItemIcon(int index) const {
  return InRange(index) ? items_[index].icon : 0;
}

int GListModel::ItemElement(int index) const {
  return InRange(index) ? items_[index].element : 0;
}

void GListModel::setItemIcon(int index, std::int16_t icon) {
  if (!InRange(index)) return;
  // A new icon number replaces the custom picture, so the element is released and reported first.
  DropElement(index);
  items_[index].icon = icon;
}

void GListModel::DropElement(int index) {
  GListItem& item = items_[index];
  // A number of zero or less means the item holds no element.
  if (item.element <= 0) return;
  const int gone = item.element;
  item.element = 0;
  elements_.erase(std::remove(elements_.begin(), elements_.end(), gone), elements_.end());
  if (onElementRemoved) onElementRemoved(gone);
}

int GListModel::AttachCustomIcon(int index) {
  if (!InRange(index)) return 0;
  GListItem& item = items_[index];
  if (item.element <= 0) {
    // The lowest free number; elements_ is kept ascending.
    int n = 1;
    for (int e : elements_) {
      if (e != n) break;
      ++n;
    }
    elements_.insert(std::lower_bound(elements_.begin(), elements_.end(), n), n);
    item.element = n;
  }
  // The icon holds the negated number, so element 3 gives icon -3, which PlanRows matches back to
  // the element.
  item.icon = static_cast<std::int16_t>(-item.element);
  return item.element;
}

void GListModel::DetachCustomIcon(int index) {
  if (!InRange(index)) return;
  DropElement(index);
  items_[index].icon = defIcon_;
}

void GListModel::setBackColor(ListColor color) {
  // An item whose background equals the old list colour follows the new one, even when it was set
  // to that colour on purpose; an item on another colour keeps it.
  for (auto& item : items_)
    if (item.backColor == backColor_) item.backColor = color;
  backColor_ = color;
}

void GListModel::ReCalcWidth() {
  int widest = 0;
  if (measure_) {
    for (int i = 0; i < listCount_; ++i) {
      const GListItem& item = items_[i];
      // Each item is measured with its own bold and italic, unlike the plain measure in AddItem
      // and InsertItem; without a measure callback the width is 0.
      widest = std::max(widest, measure_(item.text, item.style & kItemBold, item.style & kItemItalic));
    }
  }
  widest_ = std::min(widest, 32767);
}

void GListModel::ClampScroll() {
  vValue_ = std::clamp(vValue_, 0, vMax_);
  hValue_ = std::clamp(hValue_, 0, hMax_);
}

void GListModel::setVValue(int v) {
  vValue_ = std::clamp(v, 0, vMax_);
}

void GListModel::setHValue(int v) {
  hValue_ = std::clamp(v, 0, hMax_);
}

GListGeometry GListModel::Layout(int w, int h, int vBarWidth, int hBarHeight) {
  // Twice over, so that each bar sees the other's final state.
  for (int pass = 0; pass < 2; ++pass) {
    // Example: h 100, bar height 17, six rows of 16 is 96. Pass one, with no horizontal bar yet,
    // hides the vertical bar; if the text is then too wide, pass two sees 96 > 83 and shows it,
    // and the width test reruns with the vertical bar's width taken off.
    vShown_ = (listCount_ > 0 ? listCount_ * RowHeight() : 0) > h - (hShown_ ? hBarHeight : 0);
    hShown_ = widest_ + xIndent_ > w - (vShown_ ? vBarWidth : 0);
  }
  return Arrange(w, h, vBarWidth, hBarHeight);
}

GListGeometry GListModel::Arrange(int w, int h, int vBarWidth, int hBarHeight) {
  GListGeometry g;
  g.vShown = vShown_;
  g.hShown = hShown_;
  const int hh = hShown_ ? hBarHeight : 0;
  const int vw = vShown_ ? vBarWidth : 0;
  // Both bars get positions whether shown or not; only the shown flags say whether they appear.
  g.vLeft = w - vBarWidth;
  g.vTop = 0;
  g.vHeight = std::max(0, h - hh);
  // The short-circuit skips RowHeight, and so any measuring, when the list is empty and the height
  // not measured; the page is one row less than the visible height.
  g.vLarge = listCount_ > 0 || rowHeight_ > 0 ? std::max(1, g.vHeight - RowHeight()) : 0;
  g.hLeft = 0;
  g.hTop = h - hBarHeight;
  g.hWidth = std::max(0, w - vw);
  g.hLarge = std::max(1, g.hWidth - 15);
  // Content height minus visible height: ten rows of 16 with h 100 and a horizontal bar give 160 -
  // 100 + 17 = 77.
  g.vMax = std::max(0, (listCount_ > 0 ? listCount_ * RowHeight() : 0) - h + hh);
  g.hMax = std::max(0, widest_ + xIndent_ - w + vw);
  g.boxWidth = g.hWidth;
  g.boxHeight = g.vHeight;
  vMax_ = g.vMax;
  hMax_ = g.hMax;
  // The new ranges may have shrunk, so the current scroll values are clamped into them.
  ClampScroll();
  return g;
}

std::vector<GListRowPaint> GListModel::PlanRows(int boxHeight) const {
  std::vector<GListRowPaint> rows;
  if (listCount_ == 0) return rows;
  const int rowHeight = RowHeight();
  // Example: row height 16 and vValue 40 give first row 2 at y = 32 - 40 = -8, partly above the
  // box.
  const int first = vValue_ / rowHeight;
  int y = first * rowHeight - vValue_;
  for (int i = first; i < listCount_; ++i) {
    const GListItem& item = items_[i];
    GListRowPaint row;
    row.index = i;
    row.y = y;
    row.style = item.style;
    // The selected row ignores its item colours and always takes the highlight.
    if (i == listIndex_) {
      row.textColor = kListHighlightText;
      row.fill = true;
      row.fillColor = kListHighlight;
    } else {
      row.textColor = item.color;
      // Only items on a colour other than the list's get a fill.
      row.fill = item.backColor != backColor_;
      row.fillColor = item.backColor;
    }
    row.textX = xIndent_ - hValue_;
    // The icon column is partly visible while the horizontal scroll is less than the indent.
    row.iconInView = hValue_ < xIndent_;
    row.icon = item.icon;
    // A negative icon shows only the item's own element: a default of -1 means no picture and
    // never borrows another item's custom picture.
    row.element = item.icon < 0 && item.element == -item.icon ? item.element : 0;
    row.libraryIcon = item.icon >= 0;
    rows.push_back(row);
    y += rowHeight;
    // The pass ends once a row's bottom passes the box height.
    if (y > boxHeight) break;
  }
  return rows;
}

int GListModel::RowAt(float y) const {
  // Floor keeps points above the content negative, which HoldsItem rejects: y 10 with vValue 40
  // and height 16 gives 50 / 16, row 3.
  const int row =
      static_cast<int>(std::floor((y + static_cast<float>(vValue_)) / static_cast<float>(RowHeight())));
  return row < kSlots ? row : -1;
}

int GListModel::MouseDown(float y, bool* changed) {
  const int row = RowAt(y);
  bool moved = false;
  // A press on empty space or on the selected row leaves the selection alone and reports no
  // change.
  if (HoldsItem(row) && row != listIndex_) {
    listIndex_ = row;
    moved = true;
  }
  if (changed) *changed = moved;
  return listIndex_;
}

int GListModel::MouseMove(float x, float y) {
  // The x and row are kept for IconClickRow and TextClickRow, which read them after a click.
  lastX_ = x;
  moved_ = true;
  hoverRow_ = RowAt(y);
  if (HoldsItem(hoverRow_)) return hoverRow_;
  // Off the items this reports the selection, or the raw row, possibly -1 or past ListCount, when
  // nothing is selected.
  return listIndex_ >= 0 ? listIndex_ : hoverRow_;
}

int GListModel::IconClickRow() const {
  // lastX_ starts at 1234, right of any indent (at most 255), so no icon click is due before the
  // first move.
  return lastX_ < static_cast<float>(xIndent_) && HoldsItem(hoverRow_) ? hoverRow_ : -1;
}

int GListModel::TextClickRow() const {
  return moved_ && lastX_ >= static_cast<float>(xIndent_) && HoldsItem(hoverRow_) ? hoverRow_ : -1;
}

bool IsAvatarPicturePath(std::string_view path, std::string_view appDir) {
  // Example: appDir "C:\App" becomes "C:/App/Avatars/"; ".../Avatars/cat.png" passes,
  // ".../Avatars/sub/cat.png" fails on "/", and the folder alone fails the size test. The prefix
  // match is case-sensitive, and only the path is checked, not the file's contents.
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  std::string folder(appDir);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += "Avatars/";
  if (p.size() <= folder.size() || p.compare(0, folder.size(), folder) != 0) return false;
  const std::string name = p.substr(folder.size());
  // Any "..", even inside a name such as "a..png", is refused.
  if (name == "." || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == ':') return false;
  return true;
}

IconSpot PlaceIcon(int xIndent, int hValue, int rowY, int rowHeight, int picW, int picH) {
  // Example: indent 32, picture 20 x 20, row at 16 of height 16: left 6, top 16 + FloorDiv(-4, 2)
  // = 14, so a picture taller than the row overhangs equally.
  return {FloorDiv(xIndent - picW, 2) - hValue, rowY + FloorDiv(rowHeight - picH, 2)};
}

}  // namespace quilm
