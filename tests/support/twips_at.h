#pragma once
// Where to point in a rich-text box to hit a character: the twips, relative to the box, of a
// point inside the character at a document position (counted from 0, a line break as one).
#include <QTextCursor>
#include <QTextEdit>
#include <utility>

#include "platform/richtext/rich_text_box.h"

namespace quilm::test {

inline std::pair<float, float> TwipsInside(RichTextBox& box, int position) {
  auto* edit = static_cast<QTextEdit*>(box.Widget());
  QTextCursor c(edit->document());
  c.setPosition(position);
  const QRect left = edit->cursorRect(c);
  c.setPosition(position + 1);
  const QRect right = edit->cursorRect(c);
  const QPoint p = edit->viewport()->mapTo(edit, QPoint((left.x() + right.x()) / 2, left.center().y()));
  return {p.x() * 15.0f, p.y() * 15.0f};
}

}  // namespace quilm::test
