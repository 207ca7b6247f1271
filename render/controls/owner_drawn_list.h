#pragma once
// The owner-drawn list: rows with a picture in an icon column and a line of text, per-row
// styles, colours and tags, sorted between a fixed head and tail, scrolling by pixels, and mouse
// events that carry the row under the pointer. The items and all the arithmetic live in
// GListModel; this control draws them into its drawing box and wires the scroll bars.
//
// The control itself is a borderless picture box measuring in pixels, so a window places it in
// its own units like any other control. Its events are its own (declared here, hiding the base
// control's of the same name): the drawing box receives the mouse and the list reports it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/label.h"
#include "platform/picture_box.h"
#include "platform/scroll_bar.h"
#include "render/controls/owner_drawn_list_model.h"

namespace quilm {

class GList : public PictureBox {
 public:
  explicit GList(Control& parent);

  void AddItem(const std::string& text);
  void InsertItem(const std::string& text, int index);
  void RemoveItem(int index);
  void Clear();
  void ReCalcWidth() { model_.ReCalcWidth(); }
  void Redraw();

  // List state.
  int NewIndex() const { return model_.NewIndex(); }
  int ListCount() const { return model_.ListCount(); }
  int ListIndex() const { return model_.ListIndex(); }
  // A plain field write: no redraw.
  void setListIndex(int index) { model_.setListIndex(index); }
  bool Draw() const { return model_.Draw(); }
  void setDraw(bool on) { model_.setDraw(on); }
  // Turns drawing back on and draws the list once when a change asked for it meanwhile: many
  // changes made with drawing off cost one drawing.
  void ResumeDraw();
  // How many times the list has been drawn: what its changes cost, which tests count.
  long Drawings() const { return drawings_; }
  std::int16_t DefIcon() const { return model_.DefIcon(); }
  void setDefIcon(std::int16_t icon) { model_.setDefIcon(icon); }
  bool Sorted() const { return model_.Sorted(); }
  void setSorted(bool on) { model_.setSorted(on); }
  int SortTop() const { return model_.SortTop(); }
  void setSortTop(int n) { model_.setSortTop(n); }
  int SortBot() const { return model_.SortBot(); }
  void setSortBot(int n) { model_.setSortBot(n); }
  int XIndent() const { return model_.XIndent(); }
  void setXIndent(int pixels);
  int WidestText() const { return model_.WidestText(); }

  // Items (indexes outside 0..255 are ignored by writes and read as 0, false or empty).
  std::string List(int index) const { return model_.List(index); }
  std::string_view ListView(int index) const { return model_.ListView(index); }
  void setList(int index, const std::string& text);
  std::uint8_t ItemStyle(int index) const { return model_.ItemStyle(index); }
  void setItemStyle(int index, std::uint8_t style);
  bool ItemFontBold(int index) const { return model_.StyleBit(index, kItemBold); }
  void setItemFontBold(int index, bool on) { SetBit(index, kItemBold, on); }
  bool ItemFontItalic(int index) const { return model_.StyleBit(index, kItemItalic); }
  void setItemFontItalic(int index, bool on) { SetBit(index, kItemItalic, on); }
  bool ItemFontUnderline(int index) const { return model_.StyleBit(index, kItemUnderline); }
  void setItemFontUnderline(int index, bool on) { SetBit(index, kItemUnderline, on); }
  bool ItemFontStrikethru(int index) const { return model_.StyleBit(index, kItemStrike); }
  void setItemFontStrikethru(int index, bool on) { SetBit(index, kItemStrike, on); }
  long ItemColor(int index) const { return model_.ItemColor(index); }
  void setItemColor(int index, long color);
  long ItemBColor(int index) const { return model_.ItemBColor(index); }
  void setItemBColor(int index, long color);
  std::int32_t ItemTag(int index) const { return model_.ItemTag(index); }
  void setItemTag(int index, std::int32_t tag) { model_.setItemTag(index, tag); }
  std::int16_t ItemIcon(int index) const { return model_.ItemIcon(index); }
  void setItemIcon(int index, std::int16_t icon);
  // A picture file of the "Avatars" folder gives the item its own picture (a name outside that
  // folder, or a file that is not a picture, leaves the item with an empty one); an empty path
  // gives the item DefIcon back without redrawing.
  void setCustomItemIcon(int index, const std::string& path);

  // List look.
  void setBackColor(long color) override;
  std::string FontName() const { return Bx.FontName(); }
  void setFontName(const std::string& name);
  int FontSize() const;
  void setFontSize(double points);
  std::string ToolTip() const { return Bx.ToolTipText(); }
  void setToolTip(const std::string& text) { Bx.setToolTipText(text); }
  int RowHeight() const { return model_.RowHeight(); }
  // How often the row height was measured (each time a face of the list font is needed).
  long RowHeightsMeasuredForTests() const { return rowHeightsMeasured_; }

  // Events. MouseDown and MouseUp carry ListIndex, MouseMove the row under the pointer (or
  // ListIndex when that row holds no item); x and y are pixels in the drawing box.
  std::function<void()> onClick;
  std::function<void()> onDblClick;
  std::function<void(int index)> onIconClick;
  // After Click on an item's text (right of the icon column).
  std::function<void(int index)> onTextClick;
  std::function<void(int index, int button, int shift, float x, float y)> onMouseDown;
  std::function<void(int index, int button, int shift, float x, float y)> onMouseMove;
  std::function<void(int index, int button, int shift, float x, float y)> onMouseUp;

  // The parts, as windows and tests reach them.
  PictureBox Bx;  // the drawing box: pixels, persistent drawing, all mouse input
  VScrollBar VS;  // its Tag is the restart flag of a drawing pass
  HScrollBar HS;
  const GListModel& Model() const { return model_; }

  static constexpr int kBarThickness = 17;

 private:
  void SetBit(int index, std::uint8_t bit, bool on);
  void FontChanged();
  void ArrangeBars();
  void ApplyGeometry(const GListGeometry& g);
  void BarMoved(bool vertical);
  int Measure(const std::string& text, bool bold, bool italic);

  GListModel model_;
  std::map<int, quilm::Picture> pictures_;  // custom picture elements by number
  int syncing_ = 0;                         // bars being set from code
  long rowHeightsMeasured_ = 0;
  long drawings_ = 0;
};

}  // namespace quilm
