/*
 * Breaks each paragraph with a QTextLayout that wraps at word boundaries, or anywhere when a word
 * is too long, and collects the lines each layout makes.
 */
#include "platform/line_breaks.h"

#include <QTextLayout>
#include <QTextOption>

namespace quilm {

QStringList LinesInWidth(const QString& text, const QFont& font, int width) {
  const QStringList paragraphs = text.split(QLatin1Char('\n'));
  // Without room to wrap in, only the text's own "\n" breaks count.
  if (width <= 0) return paragraphs;
  QStringList lines;
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  for (const QString& paragraph : paragraphs) {
    if (paragraph.isEmpty()) {
      lines << paragraph;
      continue;
    }
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width must be set before the line's text range is read, since it decides where the
      // line ends.
      line.setLineWidth(width);
      // The blank a line was broken at is not part of what it shows.
      QString shown = paragraph.mid(line.textStart(), line.textLength());
      while (!shown.isEmpty() && shown.back().isSpace()) shown.chop(1);
      lines << shown;
    }
    layout.endLayout();
  }
  return lines;
}

}  // namespace quilm
