/*
 * Draws a scrollable list of styled rows into the inner picture box Bx, while model_ keeps the
 * rows, their scroll positions and their layout. The model calls back for text widths and the row
 * height, which this class measures with Bx's font; each change of items, style or font goes to
 * the model and then to Redraw. Redraw gets the bar and box geometry from the model and applies it
 * with scroll events muted through syncing_, then paints the model's planned rows and their icons.
 * VS's tag is shared state: "1" marks a redraw or scroll asked for since the last paint pass
 * began, "0" a pass under way.
 */
#include "render/controls/owner_drawn_list.h"

#include <cmath>

#include "core/shared_state.h"
#include "platform/services/avatar_library.h"

namespace quilm {

// Bx carries the list's font, colours, measuring and mouse events; both scroll bars start hidden
// with an empty range until a layout shows them.
GList::GList(Control& parent) : PictureBox(parent), Bx(static_cast<Control&>(*this)), VS(*this), HS(*this) {
  setBorderStyle(0);
  setScaleMode(vbPixels);
  Bx.setBorderStyle(0);
  Bx.setScaleMode(vbPixels);
  Bx.setAutoRedraw(true);
  Bx.setFontTransparent(true);
  for (ScrollBar* bar : {static_cast<ScrollBar*>(&VS), static_cast<ScrollBar*>(&HS)}) {
    bar->setVisible(false);
    bar->setMin(0);
    bar->setMax(0);
    bar->setSmallChange(1);
  }
  VS.setTag("0");
  Bx.setTag("1234");

  // Widths depend on Bx's current font; the row height is the height of "Ag" in that font, and
  // each time it is asked for adds one to rowHeightsMeasured_.
  model_.setMeasure(
      [this](const std::string& text, bool bold, bool italic) { return Measure(text, bold, italic); });
  // Pictures are keyed by model element, so a removed element drops its picture as well.
  model_.onElementRemoved = [this](int element) { pictures_.erase(element); };
  model_.setRowHeightSource([this] {
    ++rowHeightsMeasured_;
    return static_cast<int>(std::lround(Bx.TextHeight("Ag")));
  });

  // A list newly placed on a window: "Arial" 11 points, the icon column 1 pixel wide.
  Bx.setFontName("Arial");
  Bx.setFontSize(11);
  PictureBox::setBackColor(model_.BackColor());
  Bx.setBackColor(model_.BackColor());
  model_.setXIndent(1);
  // FontChanged makes the model forget its row height and recompute widths before the first draw.
  FontChanged();

  VS.onChange = [this] { BarMoved(true); };
  VS.onScroll = [this] { BarMoved(true); };
  HS.onChange = [this] { BarMoved(false); };
  HS.onScroll = [this] { BarMoved(false); };
  // The list's own resize (the base picture box's event) keeps the bars and the box in place.
  onResize = [this] {
    ArrangeBars();
    Redraw();
  };

  Bx.onMouseDown = [this](int button, int shift, float x, float y) {
    bool changed = false;
    // MouseDown may change the selection; only then is the list repainted, before the caller hears
    // of the press.
    const int index = model_.MouseDown(y, &changed);
    if (changed) Redraw();
    if (onMouseDown) onMouseDown(index, button, shift, x, y);
  };
  Bx.onMouseMove = [this](int button, int shift, float x, float y) {
    // Bx's tag holds the last pointer x in whole pixels.
    Bx.setTag(std::to_string(static_cast<int>(x)));
    const int index = model_.MouseMove(x, y);
    if (onMouseMove) onMouseMove(index, button, shift, x, y);
  };
  Bx.onMouseUp = [this](int button, int shift, float x, float y) {
    if (onMouseUp) onMouseUp(model_.MouseUp(), button, shift, x, y);
  };
  Bx.onClick = [this] {
    if (onClick) onClick();
    // A click counts as a text click only when no icon row was hit.
    const int icon = model_.IconClickRow();
    if (icon >= 0) {
      if (onIconClick) onIconClick(icon);
    } else {
      const int text = model_.TextClickRow();
      if (text >= 0 && onTextClick) onTextClick(text);
    }
  };
  Bx.onDblClick = [this] {
    if (onDblClick) onDblClick();
  };
}

// Bold and italic are set just for the measurement and put back, so measuring leaves Bx's font as
// it found it.
int GList::Measure(const std::string& text, bool bold, bool italic) {
  const bool wasBold = Bx.FontBold(), wasItalic = Bx.FontItalic();
  Bx.setFontBold(bold);
  Bx.setFontItalic(italic);
  const int width = static_cast<int>(std::lround(Bx.TextWidth(text)));
  Bx.setFontBold(wasBold);
  Bx.setFontItalic(wasItalic);
  return width;
}

void GList::FontChanged() {
  model_.ForgetRowHeight();
  model_.ReCalcWidth();
  Redraw();
}

void GList::AddItem(const std::string& text) {
  // A full list takes nothing, and has nothing new to show.
  if (model_.AddItem(text) >= 0) Redraw();
}

// Redraw sets VS's tag to "1" even while drawing is off, so turning drawing back on repaints only
// when a redraw or scroll was asked for in the meantime.
void GList::ResumeDraw() {
  model_.setDraw(true);
  if (VS.Tag() == "1") Redraw();
}

void GList::InsertItem(const std::string& text, int index) {
  if (model_.InsertItem(text, index)) Redraw();
}

void GList::RemoveItem(int index) {
  if (model_.RemoveItem(index)) Redraw();
}

void GList::Clear() {
  model_.Clear();
  pictures_.clear();
  Redraw();
}

void GList::setXIndent(int pixels) {
  model_.setXIndent(pixels);
  Redraw();
}

void GList::setList(int index, const std::string& text) {
  model_.setList(index, text);
  Redraw();
}

void GList::setItemStyle(int index, std::uint8_t style) {
  model_.setItemStyle(index, style);
  Redraw();
}

void GList::SetBit(int index, std::uint8_t bit, bool on) {
  model_.setStyleBit(index, bit, on);
  Redraw();
}

void GList::setItemColor(int index, long color) {
  model_.setItemColor(index, color);
  Redraw();
}

void GList::setItemBColor(int index, long color) {
  model_.setItemBColor(index, color);
  Redraw();
}

void GList::setItemIcon(int index, std::int16_t icon) {
  model_.setItemIcon(index, icon);
  Redraw();
}

void GList::setCustomItemIcon(int index, const std::string& path) {
  // An empty path only detaches the icon, without a repaint.
  if (path.empty()) {
    model_.DetachCustomIcon(index);
    return;
  }
  const int element = model_.AttachCustomIcon(index);
  // An element of 0 means the model attached nothing, so no picture is stored.
  if (element == 0) return;
  // Only a picture of the avatars folder, by its bare name, is ever loaded for a row: the
  // names come from other users.
  std::string file = path;
  for (char& c : file)
    if (c == '\\') c = '/';
  // A path that fails the check still gets an entry, an empty picture, which Redraw skips.
  pictures_[element] = IsAvatarPicturePath(file, TheSession().AppDir) ? LoadPicture(file) : quilm::Picture();
  Redraw();
}

void GList::setBackColor(long color) {
  model_.setBackColor(color);
  Bx.setBackColor(color);
  PictureBox::setBackColor(color);
  Redraw();
}

void GList::setFontName(const std::string& name) {
  Bx.setFontName(name);
  FontChanged();
}

int GList::FontSize() const {
  return static_cast<int>(std::lround(Bx.FontSize()));
}

void GList::setFontSize(double points) {
  Bx.setFontSize(points);
  FontChanged();
}

void GList::ApplyGeometry(const GListGeometry& g) {
  // syncing_ counts nested applications; while it is above zero, BarMoved ignores the events
  // raised by setting the bars' max and value here.
  ++syncing_;
  VS.Move(g.vLeft, g.vTop, kBarThickness, g.vHeight);
  // A large change of 0 or less leaves the vertical bar's previous large change in place.
  if (g.vLarge > 0) VS.setLargeChange(g.vLarge);
  VS.setMax(g.vMax);
  VS.setValue(model_.VValue());
  VS.setVisible(g.vShown);
  HS.Move(g.hLeft, g.hTop, g.hWidth, kBarThickness);
  HS.setLargeChange(g.hLarge);
  HS.setMax(g.hMax);
  HS.setValue(model_.HValue());
  HS.setVisible(g.hShown);
  Bx.Move(0, 0, g.boxWidth, g.boxHeight);
  --syncing_;
}

void GList::ArrangeBars() {
  const int w = static_cast<int>(ScaleWidth()), h = static_cast<int>(ScaleHeight());
  ApplyGeometry(model_.Arrange(w, h, kBarThickness, kBarThickness));
}

void GList::BarMoved(bool vertical) {
  if (syncing_) return;
  // Setting the tag to "1" makes a paint pass still in its loop stop at its next row.
  VS.setTag("1");
  if (vertical) {
    model_.setVValue(VS.Value());
  } else {
    model_.setHValue(HS.Value());
  }
  Redraw();
}

void GList::Redraw() {
  VS.setTag("1");
  // With drawing off, the tag stays "1" so that ResumeDraw knows to repaint.
  if (!model_.Draw()) return;

  const int w = static_cast<int>(ScaleWidth()), h = static_cast<int>(ScaleHeight());
  const GListGeometry g = model_.Layout(w, h, kBarThickness, kBarThickness);
  ApplyGeometry(g);
  Bx.Cls();
  ++drawings_;

  // The tag turns "0" only now: a redraw or scroll raised during this pass sets it back to "1",
  // and the loop below stops.
  VS.setTag("0");
  // An empty list does not ask for a row height, so no measurement is made for it.
  const int rowHeight = model_.ListCount() > 0 ? model_.RowHeight() : 0;
  const bool wasBold = Bx.FontBold(), wasItalic = Bx.FontItalic();
  for (const GListRowPaint& row : model_.PlanRows(g.boxHeight)) {
    if (VS.Tag() == "1") break;  // a newer pass has started
    Bx.setFontBold(row.style & kItemBold);
    Bx.setFontItalic(row.style & kItemItalic);
    Bx.setFontUnderline(row.style & kItemUnderline);
    Bx.setFontStrikethru(row.style & kItemStrike);
    if (row.fill)
      Bx.Line(0, static_cast<float>(row.y), static_cast<float>(g.boxWidth),
              static_cast<float>(row.y + rowHeight - 1), row.fillColor, kFilledBox);
    Bx.setForeColor(row.textColor);
    Bx.setCurrentX(static_cast<float>(row.textX));
    Bx.setCurrentY(static_cast<float>(row.y));
    Bx.Print(model_.List(row.index), false);

    // Icons are drawn only for rows whose icon column is in view; a custom picture (element above
    // 0) is used in place of a library icon.
    if (!row.iconInView) continue;
    if (row.element > 0) {
      const auto it = pictures_.find(row.element);
      if (it != pictures_.end() && !it->second.Empty()) {
        const IconSpot at = PlaceIcon(model_.XIndent(), model_.HValue(), row.y, rowHeight, it->second.Width(),
                                      it->second.Height());
        Bx.PaintPicture(it->second, static_cast<float>(at.left), static_cast<float>(at.top));
      }
    } else if (row.libraryIcon) {
      int pw = 0, ph = 0;
      // A library icon whose size cannot be read is skipped.
      if (QMAGetDim(row.icon, pw, ph)) {
        const IconSpot at = PlaceIcon(model_.XIndent(), model_.HValue(), row.y, rowHeight, pw, ph);
        Bx.WithPainter([&](QPainter& painter) { QMAGet(row.icon, painter, at.left, at.top); });
      }
    }
  }
  // Bold and italic go back to what they were before the pass; underline and strike-through are
  // simply turned off.
  Bx.setFontBold(wasBold);
  Bx.setFontItalic(wasItalic);
  Bx.setFontUnderline(false);
  Bx.setFontStrikethru(false);
  Bx.setVisible(true);
}

}  // namespace quilm
