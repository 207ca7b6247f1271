#pragma once
// The rich-text box: formatted text (font, size, bold, italic, underline, colour) and inline
// pictures, with the selection API and RTF access the windows use. Positions count a line break as
// two characters, as `Text` reports it (CR LF). All text in and out is 8-bit Windows-1252.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/richtext/rtf_document.h"

namespace quilm {

enum RtfFileFormat { rtfRTF = 0, rtfText = 1 };

struct ScrollPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScrollPoint&) const = default;
};

class RichTextBox : public Control {
 public:
  // A box inside a form or frame, measured in its container's units.
  explicit RichTextBox(Control& parent);
  // A free-standing box (or one inside a plain widget).
  explicit RichTextBox(QWidget* parent = nullptr);
  ~RichTextBox() override;

  // The whole content. Setting Text keeps the format of the first character; setting TextRTF to ""
  // empties the box.
  std::string Text() const;
  // The characters shown that the code page does not have (Text gives "?" for each), each once.
  std::vector<char32_t> CharsOutsideCodePage() const;
  // Mid(Text(), start + 1, length), read from the paragraphs it lies in only.
  std::string TextAt(long start, long length) const;
  void setText(const std::string& text);
  std::string TextRTF() const;
  void setTextRTF(const std::string& rtf);
  // The lengths of Text and of TextRTF, counted without building either.
  long TextLength() const;
  long TextRTFLength() const;
  // TextRTFLength as it would be once the first `start` characters were cut away (0 when nothing
  // would be left), counted without cutting them.
  long TextRTFLengthFrom(long start) const;

  // The selection. Setting SelStart collapses the selection there; lengths beyond the end are cut.
  long SelStart() const;
  void setSelStart(long start);
  long SelLength() const;
  void setSelLength(long length);
  std::string SelText() const;
  // Replaces the selection; the text takes the insertion format (one set on the empty selection
  // just before, else that of the character before the caret, or of the first replaced one).
  void setSelText(const std::string& text);
  std::string SelRTF() const;
  void setSelRTF(const std::string& rtf);
  // Replaces the selection with runs, as setSelRTF does with the RTF that holds them, without
  // writing and reading that RTF.
  void setSelRuns(const RunList& runs);
  // The format that typing starts in once the box has been emptied.
  CharFormat EmptyTypingFormat() const;

  // Formats of the selection: no value when the selection mixes values; with an empty selection,
  // the format that typing there would give. Setting one on an empty selection sets the insertion
  // format.
  std::optional<bool> SelBold() const;
  void setSelBold(bool on);
  std::optional<bool> SelItalic() const;
  void setSelItalic(bool on);
  std::optional<bool> SelUnderline() const;
  void setSelUnderline(bool on);
  std::optional<long> SelColor() const;  // red + 256 * green + 65536 * blue
  void setSelColor(long color);
  std::optional<std::string> SelFontName() const;
  void setSelFontName(const std::string& name);
  std::optional<double> SelFontSize() const;
  void setSelFontSize(double points);

  // Saved through the file layer's replacing save, readable by the owner only; the old file
  // stays when a save fails.
  bool SaveFile(const std::string& path, int format = rtfRTF) const;

  // The view. Scroll positions and points are in pixels.
  ScrollPoint ScrollPos() const;
  void setScrollPos(ScrollPoint point);
  // Whether the view shows the end of the content.
  bool AtEnd() const;
  void ScrollToEnd();
  // While on, a view that shows the end keeps showing it when the content or the box's size
  // changes (a transcript that follows its chat).
  void setStickToEnd(bool on);
  int ThumbPos() const;  // the vertical scroll box's position; 0 at the top
  void ScrollCaret();
  // The position of the character under a point of the box (pixels from its top-left corner).
  long CharFromPos(int x, int y) const;
  void setUndoLimit(int limit);  // 0 turns undo off
  // setSelRTF remembers the runs of the last RTF it read up to this size (64 kB), for a smiley's
  // picture group that comes again and again; longer RTF is read each time.
  void setReadMemoLimit(std::size_t bytes);
  int RightMargin() const;  // twips; 0 wraps at the box's width
  void setRightMargin(int twips);
  bool Locked() const;
  void setLocked(bool locked);
  void setRedraw(bool on);
  // Lays out only the paragraphs that are shown (and those at the end that a view following the
  // text shows), and redraws at most once a frame: for transcripts that take in floods of lines.
  void setLazyLayout();
  // While on, the paragraphs that change keep their shaped text once laid out, so that bringing
  // the caret into view and painting them do not shape it all again. The shapes take memory for
  // as long as the paragraph lives: for edits of a paragraph or a few, not for a transcript.
  void setKeepShapes(bool on);
  // Gives back the room kept for text on its way into the document, which the largest write since
  // sized (a flood's slice); the next write takes what it needs again. Nothing shown changes.
  void ReleaseScratch();

  // Fired synchronously inside every change of the text, by the user or by code.
  std::function<void()> onChange;
  std::function<void()> onSelChange;
  // Fired when the user scrolls the view (the wheel, the scroll bar), with the view already at
  // its new place; never when code scrolls it.
  std::function<void()> onScroll;

  // How many paragraphs have been turned into RTF since the box was made: TextRTF reuses the RTF of
  // paragraphs that did not change, which keeps measuring a growing transcript cheap.
  long ParagraphsEncodedForTests() const;
  // How many times a picture's bytes have been turned into the digits its RTF carries: once per
  // picture the box holds, however many lines show it.
  long PicturesEncodedForTests() const;
  // How many times the widget's own caret has been moved and brought into view since the box was
  // made: each time lays out the caret's paragraph. A hidden box keeps its selection to itself
  // and hands it to the widget only when the widget needs it, so that writing a long line run by
  // run into a hidden scratch box costs no more than the line's length.
  long CaretUpdatesForTests() const;
  // How many changes the document has reported since the box was made (one per edit, however
  // many pieces it wrote). Text written at the end of a hidden box is gathered and goes in as
  // one edit when the box is next read or otherwise used, so that a line written piece by piece
  // costs the document one change, not one a piece.
  long DocumentChangesForTests() const;
  // How many operations writing text has asked of the document since the box was made: each
  // insertion of text or a picture and each change of a stretch's format. Runs handed over
  // together go in as one insertion, with a change for each run in a format other than most.
  long DocumentOperationsForTests() const;
  // How many of the document's formats have been read into the box's own form since the box was
  // made: every line rendered into a transcript asks for the format of text without one.
  long FormatsReadForTests() const;
  // Bytes of room kept for text on its way into the document.
  std::size_t ScratchRoomForTests() const;
  // With the lazy layout: how many paragraphs it has laid out, how many times the box has been
  // painted, and how many times a change has held its painting to the end of a frame.
  long LayoutsForTests() const;
  long PaintsForTests() const;
  long FramesHeldForTests() const;
  // How long the frame being held has still to go when it was last held, in ms; 0 while none is.
  int HeldFrameForTests() const;
  // The length of a frame. A frame being held then ends that long from now: a test holds a frame
  // open for as long as its changes take, however slow the machine, and ends it with 0.
  void setFrameForTests(int ms);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace quilm
