#pragma once
// The mouse over the owner-drawn list's rows, as the user points at them: the point is in the
// middle of a row's text, as the list scrolls now.
#include <algorithm>

#include "render/controls/owner_drawn_list.h"
#include "tests/support/user.h"

namespace quilm::test {

inline float RowX(const GList& list) {
  return static_cast<float>(std::min(list.XIndent() + 8, std::max(list.Bx.Widget()->width() - 2, 0)));
}
inline float RowY(const GList& list, int row) {
  const int h = list.RowHeight();
  return static_cast<float>(row * h - list.Model().VValue() + h / 2);
}
inline bool ClickRow(GList& list, int row, Qt::MouseButton button = Qt::LeftButton,
                     Qt::KeyboardModifiers mods = Qt::NoModifier) {
  return ClickAt(list.Bx, RowX(list), RowY(list, row), button, mods);
}
// A click on the row's picture, in the icon column left of the text.
inline bool ClickRowIcon(GList& list, int row) {
  return ClickAt(list.Bx, static_cast<float>(std::max(list.XIndent() / 2, 1)), RowY(list, row));
}
inline bool HoverRow(GList& list, int row) {
  return MoveTo(list.Bx, RowX(list), RowY(list, row));
}

}  // namespace quilm::test
