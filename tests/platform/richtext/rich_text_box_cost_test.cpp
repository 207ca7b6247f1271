// What writing into a rich-text box costs, counted rather than timed: a hidden box written run
// by run leaves the widget's caret (and the layout it needs) alone until the widget needs it, and
// then hands it over whole; paragraphs that keep their shapes are not shaped again.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWidget>
#include <cmath>
#include <functional>
#include <limits>

#include "core/strings.h"
#include "platform/richtext/rich_text_box.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_writer.h"
#include "tests/platform/richtext/metafile_builder.h"
#include "tests/support/counting_new.h"
#include "tests/support/pump.h"

namespace quilm {
namespace {

constexpr long kEnd = std::numeric_limits<long>::max();

QTextEdit* EditOf(RichTextBox& box) {
  return static_cast<QTextEdit*>(box.Widget());
}

void Select(RichTextBox& box, long start, long length) {
  box.setSelStart(start);
  box.setSelLength(length);
}

TEST(RichTextBoxCost, WritingRunByRunIntoAHiddenBoxLeavesTheWidgetCaretAlone) {
  const std::string smiley = test::SmileyRtf(test::SmileyMetafile());
  RichTextBox box;  // never shown, like the renderer's scratch box
  const long before = box.CaretUpdatesForTests();
  std::string want;
  for (int i = 0; i < 600; ++i) {
    box.setSelStart(kEnd);
    box.setSelBold(i % 2 == 1);
    box.setSelColor(i);
    box.setSelText("ab");
    box.setSelRTF(smiley);
    want += "ab ";  // a picture reads as one space
  }
  // Once per visit of the event loop at most, not once per run.
  EXPECT_LE(box.CaretUpdatesForTests() - before, 1);

  EXPECT_EQ(box.Text(), want);
  Select(box, 3 * 5, 2);
  EXPECT_EQ(box.SelBold(), true);
  EXPECT_EQ(box.SelColor(), 5);
  Select(box, 3 * 8, 3);  // a picture takes the format at the caret
  EXPECT_EQ(box.SelBold(), false);
  EXPECT_EQ(box.SelColor(), 8);

  // The same picture is decoded once and shown by every smiley.
  QSet<QString> names;
  int pictures = 0;
  QTextDocument* doc = EditOf(box)->document();
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) {
        pictures += it.fragment().length();
        names.insert(it.fragment().charFormat().toImageFormat().name());
      }
  EXPECT_EQ(pictures, 600);
  EXPECT_EQ(names.size(), 1);
}

// The same pieces written into a hidden box set up as the renderer's boxes are (no undo), and
// into one that writes each piece at once (undo on): the first gathers them into one edit, and
// is read the same at its caret on the way and in its text and RTF at the end.
TEST(RichTextBoxCost, PiecesAtAHiddenEndGoInAsOneEditAndReadTheSame) {
  const std::string smiley = test::SmileyRtf(test::SmileyMetafile());
  RichTextBox gathers, direct;
  gathers.setUndoLimit(0);
  for (RichTextBox* box : {&gathers, &direct}) box->setSelText("start");
  const long before = gathers.DocumentChangesForTests();
  const long directBefore = direct.DocumentChangesForTests();
  constexpr int kLines = 200;
  for (int i = 0; i < kLines; ++i) {
    for (RichTextBox* box : {&gathers, &direct}) {
      box->setSelStart(kEnd);
      box->setSelBold(i % 2 == 1);
      box->setSelColor(i);
      box->setSelText("\r\nab");
      box->setSelItalic(i % 3 == 0);
      box->setSelRTF(smiley);
      box->setSelText(i % 5 == 0 ? "c\rd\n" : "cd");  // lone breaks set the caret's format
      box->setSelFontName(i % 4 == 0 ? "Courier New" : "Arial");
    }
    if (i % 50 == 49) {
      SCOPED_TRACE(i);
      EXPECT_EQ(gathers.SelStart(), direct.SelStart());
      EXPECT_EQ(gathers.SelLength(), 0);
      EXPECT_EQ(gathers.SelBold(), direct.SelBold());
      EXPECT_EQ(gathers.SelItalic(), direct.SelItalic());
      EXPECT_EQ(gathers.SelColor(), direct.SelColor());
      EXPECT_EQ(gathers.SelFontName(), direct.SelFontName());
      EXPECT_EQ(gathers.SelFontSize(), direct.SelFontSize());
    }
  }
  // Nothing has been read that needs the document yet.
  EXPECT_EQ(gathers.DocumentChangesForTests(), before);
  EXPECT_GE(direct.DocumentChangesForTests() - directBefore, 3 * kLines);
  EXPECT_EQ(gathers.Text(), direct.Text());
  EXPECT_EQ(gathers.DocumentChangesForTests() - before, 1);
  EXPECT_EQ(gathers.TextRTF(), direct.TextRTF());
  EXPECT_EQ(gathers.TextLength(), direct.TextLength());
  // Typing goes on in the format the caret was left in.
  for (RichTextBox* box : {&gathers, &direct}) box->setSelText("z");
  EXPECT_EQ(gathers.TextRTF(), direct.TextRTF());
}

// Text is gathered only where nobody can see it go in piece by piece: a box whose changes are
// watched, or whose edits are undo steps, or whose caret is not at its end, takes each piece at
// once; and gathered text is in the document by the next turn of the event loop.
TEST(RichTextBoxCost, GatheringNeverHidesAChangeSomebodyCouldSee) {
  int changes = 0;
  int selections = 0;
  const struct {
    const char* name;
    std::function<void(RichTextBox&)> setUp;
    int perPiece;
    const char* text;
  } cases[] = {
      {"a hidden box", [](RichTextBox&) {}, 0, "abcxxx"},
      {"changes watched", [&](RichTextBox& box) { box.onChange = [&] { ++changes; }; }, 1, "abcxxx"},
      {"selection watched", [&](RichTextBox& box) { box.onSelChange = [&] { ++selections; }; }, 1, "abcxxx"},
      {"undo on", [](RichTextBox& box) { box.setUndoLimit(1); }, 1, "abcxxx"},
      {"caret inside the text", [](RichTextBox& box) { box.setSelStart(2); }, 1, "abxxxc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    changes = selections = 0;
    RichTextBox box;
    box.setUndoLimit(0);
    box.setSelText("abc");
    c.setUp(box);
    const long before = box.DocumentChangesForTests();
    for (int i = 0; i < 3; ++i) {
      box.setSelBold(i % 2 == 0);
      box.setSelText("x");
    }
    EXPECT_EQ(box.DocumentChangesForTests() - before, 3 * c.perPiece);
    // Each change reported to whoever watches it, as it was made.
    EXPECT_EQ(changes + selections, box.onChange || box.onSelChange ? 3 : 0);
    if (c.perPiece == 0) {
      test::PumpPosted();
      EXPECT_EQ(box.DocumentChangesForTests() - before, 1);
    }
    EXPECT_EQ(box.Text(), c.text);
  }
}

TEST(RichTextBoxCost, APictureOnManyLinesIsTurnedIntoDigitsOnce) {
  const std::string smiley = test::SmileyRtf(test::SmileyMetafile());
  const RunList alone = ReadRtf(smiley);
  ASSERT_EQ(alone.size(), 1u);
  RichTextBox box;
  for (int i = 0; i < 200; ++i) {
    box.setSelStart(kEnd);
    box.setSelText(i == 0 ? "a" : "\r\na");
    box.setSelRTF(smiley);
  }
  const long before = box.PicturesEncodedForTests();
  const std::string rtf = box.TextRTF();
  EXPECT_EQ(box.PicturesEncodedForTests() - before, 1);
  EXPECT_EQ(box.TextRTFLength(), Len(rtf));
  // Every line still carries the whole picture.
  int pictures = 0;
  for (const quilm::Run& run : ReadRtf(rtf)) {
    if (!run.isPicture) continue;
    ++pictures;
    EXPECT_EQ(run.picture, alone.front().picture);
  }
  EXPECT_EQ(pictures, 200);
  EXPECT_EQ(box.PicturesEncodedForTests() - before, 1);
}

TEST(RichTextBoxCost, TheWidgetTakesOverTheSelectionBeforeItNeedsIt) {
  const struct {
    const char* name;
    std::function<void(RichTextBox&, QWidget&)> trigger;
    int caret;  // where the widget's caret is afterwards
    std::string text;
  } cases[] = {
      {"a key",
       [](RichTextBox& box, QWidget&) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
         QApplication::sendEvent(EditOf(box), &key);
       },
       6, "hellox world"},
      {"showing",
       [](RichTextBox& box, QWidget& window) {
         window.show();
         ASSERT_TRUE(test::PumpUntil([&] { return box.Widget()->isVisible(); }));
       },
       5, "hello world"},
      {"the scroll position", [](RichTextBox& box, QWidget&) { (void)box.ScrollPos(); }, 5, "hello world"},
      {"the next visit of the event loop",
       [](RichTextBox& box, QWidget&) {
         EXPECT_TRUE(test::PumpUntil([&] { return EditOf(box)->textCursor().position() == 5; }));
       },
       5, "hello world"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    RichTextBox box(&window);
    box.setText("hello world");
    box.setSelStart(5);
    box.setSelBold(true);  // a pending insertion format goes along with the caret
    c.trigger(box, window);
    const QTextCursor widgetCaret = EditOf(box)->textCursor();
    EXPECT_EQ(widgetCaret.position(), c.caret);
    EXPECT_FALSE(widgetCaret.hasSelection());
    EXPECT_EQ(widgetCaret.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(box.Text(), c.text);
    EXPECT_EQ(box.SelStart(), c.caret);
  }
}

TEST(RichTextBoxCost, TheSameRtfAgainTakesTheFormatAtTheNewCaret) {
  RichTextBox box;
  const std::string rtf = "{\\rtf1 one}";
  box.setSelRTF(rtf);
  box.setSelBold(true);
  box.setSelRTF(rtf);
  box.setSelColor(0xFF);
  box.setSelRTF(rtf);
  ASSERT_EQ(box.Text(), "oneoneone");
  const struct {
    long start;
    bool bold;
    long color;
  } cases[] = {{0, false, 0}, {3, true, 0}, {6, true, 0xFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    Select(box, c.start, 3);
    EXPECT_EQ(box.SelBold(), c.bold);
    EXPECT_EQ(box.SelColor(), c.color);
  }
}

TEST(RichTextBoxCost, FormatChangesAtAHiddenCaretWaitWithoutAllocating) {
  RichTextBox box;  // never shown, like the renderer's scratch box
  const std::string font = "Courier New";
  // A line's style set field by field, as the renderer sets it at every line and code.
  auto style = [&](int i) {
    box.setSelBold(i % 2 == 1);
    box.setSelUnderline(i % 2 == 0);
    box.setSelItalic(i % 3 == 0);
    box.setSelColor(i % 4);
    box.setSelFontName(font);
    box.setSelFontSize(12);
  };
  box.setSelStart(kEnd);
  box.setSelText("a");
  for (int i = 0; i < 4; ++i) style(i);  // every change made once
  box.setSelText("b");
  const test::Allocations waiting = test::AllocationsOf([&] {
    for (int i = 0; i < 100; ++i) style(i);
  });
  EXPECT_EQ(waiting.count, 0u);
  // The text that follows takes the last value of each field.
  box.setSelText("c");
  Select(box, 2, 1);
  EXPECT_EQ(box.SelBold(), true);
  EXPECT_EQ(box.SelUnderline(), false);
  EXPECT_EQ(box.SelItalic(), true);
  EXPECT_EQ(box.SelColor(), 3);
  EXPECT_EQ(box.SelFontName(), font);
  EXPECT_EQ(box.SelFontSize(), 12);
}

TEST(RichTextBoxCost, MeasuringPictureLinesAllocatesAFewTimesALine) {
  const std::string smiley = test::SmileyRtf(test::SmileyMetafile());
  RichTextBox box;
  constexpr int kLines = 200;
  for (int i = 0; i < kLines; ++i) {
    box.setSelStart(kEnd);
    box.setSelText(i > 0 ? "\r\nab" : "ab");
    box.setSelBold(true);
    box.setSelRTF(smiley);
    box.setSelText("cd");
  }
  long length = 0;
  const test::Allocations made = test::AllocationsOf([&] { length = box.TextRTFLength(); });
  EXPECT_EQ(length, Len(box.TextRTF()));
  // Each line's record and kept RTF: no list for its one picture.
  EXPECT_LE(made.count, 2u * kLines + 50);
}

TEST(RichTextBoxCost, TheTextOfManyLinesIsBuiltInOneString) {
  RichTextBox box;
  std::string want;
  for (int i = 0; i < 2000; ++i) want += "line " + std::to_string(i) + (i % 7 == 0 ? "\n" : "\r\n");
  box.setSelText(want);
  std::string text;
  const test::Allocations made = test::AllocationsOf([&] { text = box.Text(); });
  EXPECT_EQ(text, want);
  // Sized once for what it holds, not grown step by step.
  EXPECT_EQ(made.count, 1u);
  EXPECT_LE(made.bytes, want.size() + 1);
}

TEST(RichTextBoxCost, ALongTextInOneFormatIsReadWithoutDoublingItsRoom) {
  std::string rtf = "{\\rtf1 ";
  std::string want;
  for (int i = 0; i < 20000; ++i) {
    rtf += "line of text \\'e9\\par\r\n";
    want += "line of text \xE9\r\n";
  }
  rtf += "}";
  RunList runs;
  const test::Allocations made = test::AllocationsOf([&] { runs = ReadRtf(rtf); });
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, want.substr(0, want.size() - 2));  // the last mark closes the text
  // Growing by doubling alone allocates about three times the text.
  EXPECT_LT(made.bytes, want.size() * 2);
}

TEST(RichTextBoxCost, ALongTranscriptTakesRoomForTheTextItWillHave) {
  // Lines as our writer writes them and as a word processor does, each resetting its format.
  const struct {
    const char* name;
    const char* line;
  } forms[] = {
      {"ours", "line of transcript text \\'e9\\'80\\par\r\n"},
      {"foreign", "\\plain\\f0\\fs20 line of transcript text \\'e9\\u8364?\\par\r\n"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\plain\\f0\\fs20 ";
    for (int i = 0; i < 20000; ++i) rtf += form.line;
    rtf += "}";
    RunList runs;
    const test::Allocations made = test::AllocationsOf([&] { runs = ReadRtf(rtf); });
    ASSERT_EQ(runs.size(), 1u);
    const std::size_t text = runs[0].text.size();
    EXPECT_EQ(text, 20000u * 28 - 2);
    // The run's room is taken for the text the rest of the input is expected to bring, once it
    // is long, rather than grown again and again by fixed factors (which allocates two to three
    // times the text).
    EXPECT_LT(made.bytes, text * 7 / 4);
    EXPECT_LE(made.count, 16u);
  }
}

TEST(RichTextBoxCost, WrittenRtfIsAllocatedOnceWhateverItsEscapes) {
  // Text that grows the most when written: breaks, braces, tabs and bytes written as hex.
  auto rtfOf = [](int repeats) {
    RunList runs(1);
    runs[0].format.fontName = "Arial";
    for (int i = 0; i < repeats; ++i) runs[0].text += "a\xE9{}\\\t\r\n";
    std::string out;
    const test::Allocations made = test::AllocationsOf([&] { out = WriteRtf(runs); });
    EXPECT_EQ(ReadRtf(out).front().text, runs[0].text);
    return made.count;
  };
  EXPECT_EQ(rtfOf(10000), rtfOf(1));
}

// A shown transcript with the lazy layout: lines in batches of 100, one edit each, with a pass
// of the event loop after each, as a flood of reads brings them.
struct LazyTranscript {
  QWidget window;
  RichTextBox box{&window};

  // frameMs, when given, is how long a paint holds the next ones back: 0 lays the view out after
  // every batch, whatever the time between batches, so that what is counted does not depend on how
  // fast the machine brings them.
  explicit LazyTranscript(int lines, const std::string& text = "a line of the flood", int frameMs = -1) {
    window.resize(300, 200);
    box.Widget()->setGeometry(0, 0, 300, 200);
    box.setLazyLayout();
    if (frameMs >= 0) box.setFrameForTests(frameMs);
    box.setStickToEnd(true);
    window.show();
    EXPECT_TRUE(test::PumpUntil([&] { return box.Widget()->isVisible(); }));
    std::string batch;
    for (int i = 0; i < lines; ++i) {
      batch += (i > 0 ? "\r\n" : "") + std::to_string(i) + " " + text;
      if (i % 100 != 99 && i + 1 < lines) continue;
      box.setSelStart(kEnd);
      box.setSelText(batch);
      batch.clear();
      test::PumpPosted();
    }
    Settle();
  }
  // Past the end of any frame a paint held, with that frame's work done.
  static void Settle() { EXPECT_TRUE(test::PumpTimerTicks(20, 2)); }
  // The paragraph under a point of the box, read from its text.
  std::string LineAt(int x, int y) {
    const long at = box.CharFromPos(x, y);
    const std::string all = box.Text();
    const std::size_t start = all.rfind("\r\n", static_cast<std::size_t>(std::max(0L, at - 1)));
    const std::size_t from = start == std::string::npos || at == 0 ? 0 : start + 2;
    return all.substr(from, all.find("\r\n", from) - from);
  }
};

TEST(RichTextBoxCost, ALazyTranscriptLaysOutOnlyWhatIsShown) {
  for (const std::string& text : {std::string("a line of the flood"), std::string(120, 'w') + " wraps"}) {
    SCOPED_TRACE(text.size());
    // Every batch is laid out as it comes (no paint is held back), the most this can cost.
    LazyTranscript t(2000, text, 0);
    // At most two views of lines for each of the 20 batches (the view, what the estimates of the
    // lines above it may shift into it, and the line a batch continues), and the empty box's line
    // when first shown: not the 2,000 that went through it.
    const double lineHeight = QFontMetricsF(EditOf(t.box)->document()->defaultFont()).height();
    const long perBatch = static_cast<long>(std::ceil(2.0 * 200 / lineHeight)) + 1;
    EXPECT_LE(t.box.LayoutsForTests(), 20 * perBatch + 1);
    EXPECT_TRUE(t.box.AtEnd());
    // The view shows the true end: the last line is at its bottom, whatever the estimates of
    // the lines above said.
    EXPECT_EQ(t.LineAt(5, 190).substr(0, 5), "1999 ");

    // Scrolled to the top, the first lines are laid out and found where they are drawn.
    t.box.setScrollPos({0, 0});
    t.Settle();
    EXPECT_EQ(t.LineAt(5, 2).substr(0, 2), "0 ");
    // Reading back lays the rest out, once: scrolling on costs nothing more.
    const long readBack = t.box.LayoutsForTests();
    EXPECT_LE(readBack, 2000 + 20 * perBatch + 1);
    t.box.ScrollToEnd();
    t.Settle();
    EXPECT_EQ(t.LineAt(5, 190).substr(0, 5), "1999 ");
    t.box.setScrollPos({0, 0});
    t.Settle();
    EXPECT_EQ(t.box.LayoutsForTests(), readBack);
  }
}

// A window that takes its size in steps as it shows (normal, then maximized by the window system)
// lays its transcript out once, at the size it is first drawn at, not at each step.
TEST(RichTextBoxCost, AShownTranscriptIsLaidOutAtItsFirstDrawingNotAtEachSizeBefore) {
  QWidget window;
  RichTextBox box{&window};
  window.resize(300, 200);
  box.Widget()->setGeometry(0, 0, 300, 200);
  box.setLazyLayout();
  box.setSelText("Quilm, a chat client\r\n-====-\r\nhttp://example.org/\r\n-====-\r\n");
  const long before = box.LayoutsForTests();
  window.show();
  for (const int width : {320, 640, 800}) {
    window.resize(width, 300);
    box.Widget()->setGeometry(0, 0, width, 300);
  }
  // The caret's paragraph alone, where the view places the caret.
  EXPECT_LE(box.LayoutsForTests(), before + 1) << "laid out before it was drawn";
  ASSERT_TRUE(test::PumpUntil([&] { return box.PaintsForTests() > 0; }));
  test::PumpPosted();
  EXPECT_LE(box.LayoutsForTests(), before + 1 + EditOf(box)->document()->blockCount());
}

TEST(RichTextBoxCost, TheSameRightMarginAgainLaysNothingOut) {
  LazyTranscript t(200);
  t.box.setRightMargin(3000);
  t.Settle();
  const long laidOut = t.box.LayoutsForTests();
  // A window laid out again at the same width sets the same margin each time.
  for (int i = 0; i < 5; ++i) t.box.setRightMargin(3000);
  t.Settle();
  EXPECT_EQ(t.box.LayoutsForTests(), laidOut);
  EXPECT_EQ(EditOf(t.box)->lineWrapColumnOrWidth(), 200);
  t.box.setRightMargin(0);
  EXPECT_EQ(EditOf(t.box)->lineWrapMode(), QTextEdit::WidgetWidth);
}

TEST(RichTextBoxCost, ALazyTranscriptDrawsAtMostOnceAFrame) {
  LazyTranscript t(1);
  // A frame that lasts until the test ends it: the loop below takes as long as it takes.
  t.box.setFrameForTests(std::numeric_limits<int>::max());
  t.box.Widget()->repaint();
  const long paints = t.box.PaintsForTests();
  const long held = t.box.FramesHeldForTests();
  // A line a pass of the event loop, each pass free to paint: the first change holds the
  // paints to the end of its frame, and the others fall within it.
  for (int i = 0; i < 40; ++i) {
    t.box.setSelStart(kEnd);
    t.box.setSelText("\r\none more line " + std::to_string(i));
    test::PumpPosted();
  }
  EXPECT_EQ(t.box.PaintsForTests(), paints);
  EXPECT_EQ(t.box.FramesHeldForTests() - held, 1);
  t.box.setFrameForTests(0);
  ASSERT_TRUE(test::PumpUntil([&] { return t.box.PaintsForTests() > paints; }));
  t.Settle();
  EXPECT_EQ(t.LineAt(5, 190), "one more line 39");
}

TEST(RichTextBoxCost, AFloodIsDrawnOnceEveryThreeFrames) {
  LazyTranscript t(1);
  // Frames that last until the test ends them.
  constexpr int kFrame = 1000000;
  t.box.setFrameForTests(kFrame);
  t.box.Widget()->repaint();
  const long paints = t.box.PaintsForTests();
  auto addLine = [&](int i) {
    t.box.setSelStart(kEnd);
    t.box.setSelText("\r\none more line " + std::to_string(i));
    test::PumpPosted();
  };
  // A change after a quiet time holds the drawing for the rest of one frame.
  addLine(1);
  EXPECT_GT(t.box.HeldFrameForTests(), 0);
  EXPECT_LE(t.box.HeldFrameForTests(), kFrame);
  t.box.setFrameForTests(0);
  ASSERT_TRUE(test::PumpUntil([&] { return t.box.PaintsForTests() > paints; }));
  // The lines go on coming right after that frame's drawing: the next one is three frames long.
  t.box.setFrameForTests(kFrame);
  addLine(2);
  EXPECT_GT(t.box.HeldFrameForTests(), 2 * kFrame);
  EXPECT_LE(t.box.HeldFrameForTests(), 3 * kFrame);
  t.box.setFrameForTests(0);
  t.Settle();
  EXPECT_EQ(t.LineAt(5, 190), "one more line 2");
}

TEST(RichTextBoxCost, ALazyTranscriptKeepsPicturesTheirSize) {
  LazyTranscript t(3);
  t.box.setSelStart(kEnd);
  t.box.setSelText("\r\nsmile ");
  t.box.setSelRTF(test::SmileyRtf(test::SmileyMetafile()));
  t.Settle();
  QTextDocument* doc = EditOf(t.box)->document();
  const QRectF plain = doc->documentLayout()->blockBoundingRect(doc->firstBlock());
  const QRectF pictured = doc->documentLayout()->blockBoundingRect(doc->lastBlock());
  EXPECT_GT(pictured.height(), plain.height());
  EXPECT_GE(pictured.top(), plain.bottom() * 3 - 1);  // below the three plain lines
  EXPECT_EQ(t.box.Text().substr(t.box.Text().size() - 7), "smile  ");
}

// Every line rendered into a transcript asks for the format of text without one of its own: asked
// again it is not read anew from the box's font.
TEST(RichTextBoxCost, TheEmptyFormatIsReadOnceWhileTheFontStays) {
  QWidget window;
  RichTextBox box(&window);
  box.setFontName("Arial");
  const CharFormat first = box.EmptyTypingFormat();
  const long before = box.FormatsReadForTests();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(box.EmptyTypingFormat(), first);
  EXPECT_EQ(box.FormatsReadForTests(), before);
}

// Paragraphs written while the box keeps shapes keep them, and lay out exactly as paragraphs
// shaped afresh, also after later changes to their text and formats.
TEST(RichTextBoxCost, KeptShapesAreReusedButNeverStale) {
  RunList runs;
  CharFormat format = RichTextBox().EmptyTypingFormat();
  for (int i = 0; i < 12; ++i) {
    format.color = i * 0x102030;
    AppendText(runs, format, i == 6 ? "new line\r\nand more " : "coloured words of chat ");
  }
  const struct {
    const char* name;
    std::function<void(RichTextBox&)> change;
  } cases[] = {{"none", [](RichTextBox&) {}},
               {"a bigger size",
                [](RichTextBox& box) {
                  Select(box, 5, 30);
                  box.setSelFontSize(20);
                }},
               {"bold",
                [](RichTextBox& box) {
                  Select(box, 40, 200);
                  box.setSelBold(true);
                }},
               {"typing",
                [](RichTextBox& box) {
                  Select(box, 10, 0);
                  box.setSelText("WWWW");
                }},
               {"deleting", [](RichTextBox& box) {
                  Select(box, 3, 50);
                  box.setSelText("");
                }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(300, 400);
    RichTextBox kept(&window);
    RichTextBox fresh(&window);
    for (RichTextBox* box : {&kept, &fresh}) box->Widget()->setGeometry(0, 0, 280, 400);
    window.show();
    ASSERT_TRUE(test::PumpUntil([&] { return kept.Widget()->isVisible(); }));
    kept.setKeepShapes(true);
    kept.setSelRuns(runs);
    kept.setKeepShapes(false);
    fresh.setSelRuns(runs);
    QTextDocument* doc = EditOf(kept)->document();
    ASSERT_EQ(doc->blockCount(), 2);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) EXPECT_TRUE(b.layout()->cacheEnabled());
    EXPECT_FALSE(EditOf(fresh)->document()->begin().layout()->cacheEnabled());

    c.change(kept);
    c.change(fresh);
    ASSERT_EQ(kept.TextRTF(), fresh.TextRTF());
    for (int q = 0; q < doc->characterCount(); ++q) {
      QTextCursor a(doc);
      QTextCursor b(EditOf(fresh)->document());
      a.setPosition(q);
      b.setPosition(q);
      ASSERT_EQ(EditOf(kept)->cursorRect(a), EditOf(fresh)->cursorRect(b)) << q;
    }
  }
}

// Runs handed over together go into the document as one insertion, with a change of format for
// each run in a format other than most: each insertion of its own cost the document a round of
// bookkeeping, and a transcript's line is a few runs. The document must come out as writing the
// runs one by one leaves it: the text, each character's format (paragraph breaks included), the
// paragraphs, and the format typing goes on in, written at the end and in the middle, with runs
// that take the old way (a picture, a lone CR or LF) between stretches.
TEST(RichTextBoxCost, RunsHandedOverTogetherAreOneInsertion) {
  CharFormat name{"Arial", 10, true, false, false, 0x0000C0};
  CharFormat plain{"Arial", 10, false, false, false, 0};
  CharFormat said{"Courier New", 12, false, true, true, 0x008000};
  CharFormat bare{"", 9.5, false, false, false, 0x123456};
  const RunList picture = ReadRtf(test::SmileyRtf(test::SmileyMetafile()), plain);
  ASSERT_EQ(picture.size(), 1u);
  auto text = [](const CharFormat& f, std::string t) {
    quilm::Run r;
    r.format = f;
    r.text = std::move(t);
    return r;
  };
  constexpr int kLines = 300;
  RunList flood;
  for (int i = 0; i < kLines; ++i) {
    flood.push_back(text(name, "flooder" + std::to_string(i % 10)));
    flood.push_back(text(plain, " says, \""));
    flood.push_back(text(said, "line " + std::to_string(i) + (i % 7 == 0 ? "\r\nwith a break" : "")));
    flood.push_back(text(plain, "\"\r\n"));
  }
  RunList mixed = {text(bare, "\r\n\r\nbreaks first"),
                   text(name, "x"),
                   picture.front(),
                   text(said, "a\rlone cr"),
                   text(plain, "y\r\n"),
                   text(bare, "z"),
                   text(name, "\r\n"),
                   text(said, "a\nlone lf"),
                   text(plain, "end")};
  RunList noBreakAtEnd = {text(name, "one"), text(plain, "two\r\nthree"), text(said, "four")};
  struct Case {
    const char* name;
    const RunList* runs;
    long at;  // where they are written: -1 at the end
  };
  const Case cases[] = {{"flood", &flood, -1},
                        {"mixed", &mixed, -1},
                        {"no break at the end", &noBreakAtEnd, -1},
                        {"in the middle", &flood, 7},
                        {"mixed in the middle", &mixed, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(400, 300);
    RichTextBox together(&window);
    RichTextBox oneByOne(&window);
    for (RichTextBox* box : {&together, &oneByOne}) {
      box->Widget()->setGeometry(0, 0, 380, 140);
      box->setUndoLimit(0);
    }
    window.show();
    ASSERT_TRUE(test::PumpUntil([&] { return together.Widget()->isVisible(); }));
    for (RichTextBox* box : {&together, &oneByOne}) {
      box->setSelStart(kEnd);
      box->setSelRuns({text(said, "before\r\nthe runs")});
      box->setSelStart(c.at < 0 ? kEnd : c.at);
    }
    const long before = together.DocumentOperationsForTests();
    together.setSelRuns(*c.runs);
    const long operations = together.DocumentOperationsForTests() - before;
    const long oneBefore = oneByOne.DocumentOperationsForTests();
    for (const quilm::Run& r : *c.runs) oneByOne.setSelRuns({r});
    if (c.runs == &flood) {
      EXPECT_EQ(oneByOne.DocumentOperationsForTests() - oneBefore, 4 * kLines);
      EXPECT_LE(operations, 2 * kLines + 1) << operations;  // the names and the talk in their formats
    }

    ASSERT_EQ(together.Text(), oneByOne.Text());
    ASSERT_EQ(together.TextRTF(), oneByOne.TextRTF());
    ASSERT_EQ(together.SelStart(), oneByOne.SelStart());
    // The format typing goes on in.
    EXPECT_EQ(together.SelBold(), oneByOne.SelBold());
    EXPECT_EQ(together.SelItalic(), oneByOne.SelItalic());
    EXPECT_EQ(together.SelColor(), oneByOne.SelColor());
    EXPECT_EQ(together.SelFontName(), oneByOne.SelFontName());
    EXPECT_EQ(together.SelFontSize(), oneByOne.SelFontSize());
    // Every character's format as the document holds it, the paragraphs' breaks too.
    QTextDocument* a = EditOf(together)->document();
    QTextDocument* b = EditOf(oneByOne)->document();
    ASSERT_EQ(a->characterCount(), b->characterCount());
    ASSERT_EQ(a->blockCount(), b->blockCount());
    for (int q = 0; q < a->characterCount() - 1; ++q) {
      QTextCursor x(a);
      QTextCursor y(b);
      x.setPosition(q);
      y.setPosition(q);
      x.setPosition(q + 1, QTextCursor::KeepAnchor);
      y.setPosition(q + 1, QTextCursor::KeepAnchor);
      ASSERT_EQ(x.charFormat().properties(), y.charFormat().properties()) << q;
    }
    for (QTextBlock x = a->begin(), y = b->begin(); x.isValid(); x = x.next(), y = y.next()) {
      ASSERT_EQ(x.charFormat().properties(), y.charFormat().properties()) << x.blockNumber();
      ASSERT_EQ(x.blockFormat().properties(), y.blockFormat().properties()) << x.blockNumber();
    }
  }
}

// The room a large write took goes back on request; what the box shows, where its caret is,
// and text still gathered behind it in a hidden box stay.
TEST(RichTextBoxCost, ScratchRoomGoesBackAndKeepsTheText) {
  RichTextBox box;
  box.setUndoLimit(0);
  box.setSelText("start\r\n");
  const std::string flood(32 * 1024, 'x');
  box.setSelText(flood);
  ASSERT_EQ(box.Text(), "start\r\n" + flood);  // written into the document
  box.setSelText("gathered");                  // a hidden box gathers this behind the flood
  const std::size_t room = box.ScratchRoomForTests();
  EXPECT_GE(room, 32u * 1024);
  box.ReleaseScratch();
  EXPECT_LT(box.ScratchRoomForTests(), 1024u);
  EXPECT_EQ(box.Text(), "start\r\n" + flood + "gathered");
  EXPECT_EQ(box.SelStart(), static_cast<long>(box.Text().size()));
  box.setSelText("!");
  EXPECT_EQ(box.Text(), "start\r\n" + flood + "gathered!");
}

}  // namespace
}  // namespace quilm
