#pragma once
// Text set in a box of a fixed width, broken into lines the way the box would draw them, except
// that a word too long for the width is broken too: a long name shows whole over two lines
// rather than cut at the box's edges.
#include <QFont>
#include <QString>
#include <QStringList>

namespace quilm {

// The lines of `text` in `font` at most `width` pixels wide: broken between words where it can
// and inside a word where it must, each "\n" of the text starting a new line. A width of 0 or
// less leaves the text's own lines as they are.
QStringList LinesInWidth(const QString& text, const QFont& font, int width);

}  // namespace quilm
