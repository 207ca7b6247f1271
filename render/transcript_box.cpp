#include "render/transcript_box.h"

#include "core/numbers.h"
#include "core/strings.h"
#include "markup/transcript_rules.h"
#include "platform/control.h"
#include "platform/richtext/rich_text_box.h"

namespace quilm {

namespace {

// A transcript is cut by this many characters at a time.
constexpr long kTrimLength = 5000;

// The length of the cut TrimTX makes in the text from `from` on. A cut that ends inside a line
// break, or right in front of one, takes the whole break, so the transcript never begins with an
// empty line. Only the three characters at the end of the cut are read: a cut is made every few
// lines of a flood.
long CutLength(const RichTextBox& box, long from) {
  const std::string end = box.TextAt(from + kTrimLength - 1, 3);
  if (Mid(end, 1, 2) == kCrLf) return kTrimLength + 1;
  if (Mid(end, 2, 2) == kCrLf) return kTrimLength + 2;
  return kTrimLength;
}

void Cut(RichTextBox& box, long length) {
  box.setRedraw(false);
  box.setSelStart(0);
  box.setSelLength(length);
  box.setSelText("");
  // At the top of the view, the caret (now at the start) is brought into view.
  if (box.ThumbPos() == 0) box.ScrollCaret();
  box.setRedraw(true);
}

}  // namespace

void TrimTX(RichTextBox& box) {
  Cut(box, CutLength(box, 0));
}

void TrimTX(RichTextBox& box, long limit) {
  // The cuts that TrimTX made one after another until the rich text was short enough, each a
  // change of the box with its own selection, measure and cut, are found first and made as one:
  // a read of a flood needed several.
  const long length = box.TextLength();
  long cut = 0;
  while (cut < length && box.TextRTFLengthFrom(cut) >= limit) cut += CutLength(box, cut);
  if (cut > 0) Cut(box, cut);
}

std::string WordAt(RichTextBox& box, float x, float y, long& end) {
  const long perPixel = kTwipsPerPixel;
  const long px = CLng(x) / perPixel;
  const long py = CLng(y) / perPixel;
  const long p = box.CharFromPos(static_cast<int>(px), static_cast<int>(py)) + 1;
  std::string word;
  if (p < 1) return word;
  WordAtPosition(box.Text(), p, word, end);
  return word;
}

}  // namespace quilm
