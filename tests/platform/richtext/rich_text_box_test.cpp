// The rich-text box under Qt's offscreen platform: positions, formats, RTF through real boxes,
// events, files and the view.
#include "platform/richtext/rich_text_box.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include "core/strings.h"
#include "platform/faces.h"
#include "platform/files.h"
#include "platform/qt_text.h"
#include "platform/richtext/rtf_reader.h"
#include "tests/platform/richtext/metafile_builder.h"
#include "tests/support/pump.h"

namespace quilm {
namespace {

QTextEdit* EditOf(RichTextBox& box) {
  return static_cast<QTextEdit*>(box.Widget());
}

void Select(RichTextBox& box, long start, long length) {
  box.setSelStart(start);
  box.setSelLength(length);
}

// Appends text at the end in one format, as the transcript renderer writes its runs.
void Append(RichTextBox& box, const std::string& text, bool bold = false, long color = 0) {
  box.setSelStart(Len(box.Text()));
  box.setSelBold(bold);
  box.setSelColor(color);
  box.setSelText(text);
}

// The renderer's last step: the scratch box's RTF, with its closing "\par }" stripped when the
// RTF holds no "\par \plain", inserted at the end of the target.
void Transfer(RichTextBox& from, RichTextBox& to) {
  std::string rtf = from.TextRTF();
  if (InStr(rtf, "\\par \\plain") == 0) rtf = Replace(rtf, "\\par }", "}");
  to.setSelStart(Len(to.Text()));
  to.setSelRTF(rtf);
}

// A right click in a locked box, like the transcript's, is one MouseDown for the program (which
// pops up its own menu on it) and brings no menu of the toolkit's own.
TEST(RichTextBox, ARightClickIsOneMouseDownAndNoMenuOfItsOwn) {
  QWidget window;
  RichTextBox box(&window);
  box.setLocked(true);
  box.setText("line one\r\nline two");
  window.resize(300, 200);
  box.Widget()->setGeometry(0, 0, 300, 200);
  window.show();
  ASSERT_TRUE(test::PumpUntil([&] { return box.Widget()->isVisible(); }));
  QWidget* viewport = static_cast<QTextEdit*>(box.Widget())->viewport();
  int downs = 0, ups = 0;
  box.onMouseDown = [&](int button, int, float, float) { downs += button == 2 ? 1 : 100; };
  box.onMouseUp = [&](int button, int, float, float) { ups += button == 2 ? 1 : 100; };
  const QPoint at(20, 10);
  const QPointF global = viewport->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);

  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &menu);
  test::PumpPosted();
  QWidget* popup = QApplication::activePopupWidget();
  EXPECT_EQ(popup, nullptr);
  if (popup) popup->close();
}

TEST(RichTextBox, LineBreaksCountAsTwoCharacters) {
  RichTextBox box;
  box.setText("ab\r\ncd\r\n\r\nef");
  EXPECT_EQ(box.Text(), "ab\r\ncd\r\n\r\nef");
  EXPECT_EQ(Len(box.Text()), 12);
  const struct {
    long start, length;
    std::string text;
  } cases[] = {
      {0, 2, "ab"},
      {2, 2, "\r\n"},
      {4, 2, "cd"},
      {1, 4, "b\r\nc"},
      {6, 4, "\r\n\r\n"},
      {10, 2, "ef"},
      {0, 12, "ab\r\ncd\r\n\r\nef"},
      {10, 99, "ef"},
      {12, 5, ""},
      {-3, 2, "ab"},  // cut to the content
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    Select(box, c.start, c.length);
    EXPECT_EQ(box.SelText(), c.text);
    EXPECT_EQ(box.SelStart(), std::clamp(c.start, 0L, 12L));
    EXPECT_EQ(box.SelLength(), Len(c.text));
  }
  // A caret between the CR and the LF of a break sits at the end of the line.
  box.setSelStart(3);
  EXPECT_EQ(box.SelStart(), 2);
  // Replacing across lines keeps the arithmetic.
  Select(box, 1, 4);
  box.setSelText("X");
  EXPECT_EQ(box.Text(), "aXd\r\n\r\nef");
  EXPECT_EQ(box.SelStart(), 2);
  box.setSelStart(Len(box.Text()));
  box.setSelText("\r\nlast\nlf\rcr");
  EXPECT_EQ(box.Text(), "aXd\r\n\r\nef\r\nlast\nlf\rcr");
}

// Only a CR LF pair is a line break; a lone CR or LF that code inserts is one character of
// plain text, so what a caller counts is what the box counts.
TEST(RichTextBox, LoneCrOrLfIsOneCharacter) {
  const struct {
    std::string text;
    long length;
  } cases[] = {
      {"a\rb", 3},   {"a\nb", 3},     {"\r", 1},         {"\n\n", 2},
      {"a\r\nb", 4}, {"x\r\r\ny", 5}, {"x\n\r\ny\n", 6}, {"\n\r", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    RichTextBox box;
    Append(box, "<");
    Append(box, c.text, true);
    Append(box, ">");
    const std::string want = "<" + c.text + ">";
    EXPECT_EQ(box.Text(), want);
    EXPECT_EQ(box.TextLength(), c.length + 2);
    EXPECT_EQ(box.TextRTFLength(), Len(box.TextRTF()));
    EXPECT_EQ(box.SelStart(), c.length + 2);
    Select(box, 1, c.length);
    EXPECT_EQ(box.SelText(), c.text);
    EXPECT_EQ(box.SelBold(), std::optional<bool>(true));
    // Through RTF into another box, as the renderer hands its lines over, and through a file.
    RichTextBox target;
    Append(target, "T");
    Transfer(box, target);
    EXPECT_EQ(target.Text(), "T" + want);
    RichTextBox whole;
    whole.setTextRTF(box.TextRTF());
    EXPECT_EQ(whole.Text(), want);
    box.setText(c.text);
    EXPECT_EQ(box.Text(), c.text);
  }
}

TEST(RichTextBox, InsertionFormatSetOnEmptySelection) {
  RichTextBox box;
  box.setText("plain");
  box.setSelStart(5);
  box.setSelBold(true);
  box.setSelColor(0x0000FF);
  box.setSelFontName("Courier New");
  box.setSelFontSize(14);
  box.setSelStart(5);  // moving to where the caret already is keeps the pending format
  box.setSelText("BOLD");
  Select(box, 5, 4);
  EXPECT_EQ(box.SelBold(), true);
  EXPECT_EQ(box.SelColor(), 0x0000FF);
  EXPECT_EQ(box.SelFontName(), "Courier New");
  EXPECT_EQ(box.SelFontSize(), 14);
  Select(box, 0, 5);
  EXPECT_EQ(box.SelBold(), false);

  // Moving the caret elsewhere drops a pending format.
  box.setSelStart(2);
  box.setSelItalic(true);
  box.setSelStart(0);
  box.setSelStart(2);
  box.setSelText("n");
  Select(box, 2, 1);
  EXPECT_EQ(box.SelItalic(), false);

  // An empty selection reports the character before the caret.
  box.setSelStart(Len(box.Text()));
  EXPECT_EQ(box.SelBold(), true);
  EXPECT_EQ(box.SelColor(), 0x0000FF);
  box.setSelStart(1);
  EXPECT_EQ(box.SelBold(), false);
}

TEST(RichTextBox, WindowsFacesAreMadeUnderTheInstalledFaceAndReadBackAsGiven) {
  RichTextBox box;
  box.setFontName("Arial");
  box.setText("plain serif sans");
  auto familyAt = [&box](int position) {
    QTextCursor c(static_cast<QTextEdit*>(box.Widget())->document());
    c.setPosition(position);
    return c.charFormat().fontFamilies().toStringList().value(0);
  };
  Select(box, 0, 5);
  EXPECT_EQ(box.SelFontName(), "Arial") << "text in the box's own font";
  Select(box, 6, 5);
  box.setSelFontName("Times New Roman");
  EXPECT_EQ(familyAt(8), "Liberation Serif") << "the toolkit is asked for the installed face";
  Select(box, 12, 4);
  box.setSelFontName("Courier New");
  box.setSelFontName("DejaVu Sans");  // a face of its own after a Windows face
  EXPECT_EQ(familyAt(14), "DejaVu Sans");
  Select(box, 6, 5);
  EXPECT_EQ(box.SelFontName(), "Times New Roman");
  Select(box, 12, 4);
  EXPECT_EQ(box.SelFontName(), "DejaVu Sans");
  // The RTF names the faces as given, and reads back the same.
  const std::string rtf = box.TextRTF();
  EXPECT_GT(InStr(rtf, "Arial"), 0);
  EXPECT_GT(InStr(rtf, "Times New Roman"), 0);
  EXPECT_EQ(InStr(rtf, "Liberation"), 0) << rtf;
  RichTextBox copy;
  copy.setTextRTF(rtf);
  Select(copy, 6, 5);
  EXPECT_EQ(copy.SelFontName(), "Times New Roman");
  // Another face given to the box itself is written as the default from then on.
  box.setFontName("MS Sans Serif");
  EXPECT_GT(InStr(box.TextRTF(), "MS Sans Serif"), 0);
}

// The default face is kept between lines (every transcript line asks for it) but follows every
// face given to the box or its window, and a move to another window.
TEST(RichTextBox, TheTypingFaceFollowsTheFacesGiven) {
  QWidget window;
  RichTextBox box(&window);
  box.setFontName("Arial");
  EXPECT_EQ(box.EmptyTypingFormat().fontName, "Arial");
  box.setFontName("Courier New");
  EXPECT_EQ(box.EmptyTypingFormat().fontName, "Courier New");
  // The rest of the box's font too.
  box.setFontSize(14);
  box.setFontBold(true);
  box.setFontItalic(true);
  const CharFormat changed = box.EmptyTypingFormat();
  EXPECT_EQ(changed.fontSize, 14);
  EXPECT_TRUE(changed.bold);
  EXPECT_TRUE(changed.italic);
  EXPECT_FALSE(changed.underline);
  box.setFontBold(false);
  EXPECT_FALSE(box.EmptyTypingFormat().bold);
  RichTextBox plain(&window);  // never given a face: its window's
  GiveFace(window, "Times New Roman");
  EXPECT_EQ(plain.EmptyTypingFormat().fontName, "Times New Roman");
  QWidget other;
  GiveFace(other, "Arial");
  plain.Widget()->setParent(&other);
  EXPECT_EQ(plain.EmptyTypingFormat().fontName, "Arial");
}

TEST(RichTextBox, MixedSelectionHasNoValue) {
  RichTextBox box;
  box.setText("aaaa");
  const struct {
    const char* name;
    std::function<void(RichTextBox&)> set;
    std::function<bool(RichTextBox&)> hasValue;
  } cases[] = {
      {"bold", [](RichTextBox& b) { b.setSelBold(true); },
       [](RichTextBox& b) { return b.SelBold().has_value(); }},
      {"italic", [](RichTextBox& b) { b.setSelItalic(true); },
       [](RichTextBox& b) { return b.SelItalic().has_value(); }},
      {"underline", [](RichTextBox& b) { b.setSelUnderline(true); },
       [](RichTextBox& b) { return b.SelUnderline().has_value(); }},
      {"colour", [](RichTextBox& b) { b.setSelColor(0x123456); },
       [](RichTextBox& b) { return b.SelColor().has_value(); }},
      {"font", [](RichTextBox& b) { b.setSelFontName("Courier New"); },
       [](RichTextBox& b) { return b.SelFontName().has_value(); }},
      {"size", [](RichTextBox& b) { b.setSelFontSize(20); },
       [](RichTextBox& b) { return b.SelFontSize().has_value(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box.setText("aaaa");
    Select(box, 1, 1);
    c.set(box);
    Select(box, 0, 2);
    EXPECT_FALSE(c.hasValue(box));
    Select(box, 1, 1);
    EXPECT_TRUE(c.hasValue(box));
    Select(box, 2, 2);
    EXPECT_TRUE(c.hasValue(box));
  }
  // Line breaks in a selection do not make it mixed.
  box.setText("a\r\nb");
  Select(box, 0, 4);
  box.setSelColor(0xFF);
  EXPECT_EQ(box.SelColor(), 0xFF);
}

void FillSample(RichTextBox& box, const std::string& smileyRtf) {
  box.setText("");
  Append(box, "Plain {brace} \\ back\xE9\x80\xFF ", false, 0);
  Append(box, "bold red", true, 0x0000FF);
  box.setSelStart(Len(box.Text()));
  box.setSelRTF(smileyRtf);
  box.setSelItalic(true);
  box.setSelUnderline(true);
  box.setSelFontName("Courier New");
  box.setSelFontSize(15);
  box.setSelText(" after\r\n");
  Append(box, "second line", false, 0x00C000);
}

// Each character's format, read the way the editor reads it: caret right behind the character.
std::vector<std::string> FormatsOf(RichTextBox& box) {
  std::vector<std::string> out;
  const long n = Len(box.Text());
  for (long i = 1; i <= n; ++i) {
    box.setSelStart(i);
    out.push_back(std::to_string(box.SelBold().value_or(2)) + std::to_string(box.SelItalic().value_or(2)) +
                  std::to_string(box.SelUnderline().value_or(2)) + "/" +
                  std::to_string(box.SelColor().value_or(-1)) + "/" + box.SelFontName().value_or("?") + "/" +
                  std::to_string(box.SelFontSize().value_or(-1)));
  }
  return out;
}

TEST(RichTextBox, TextRtfRoundTripKeepsTextFormatsAndPictures) {
  const std::string metafile = test::SmileyMetafile();
  RichTextBox a;
  FillSample(a, test::SmileyRtf(metafile));
  const std::string text = a.Text();
  EXPECT_EQ(
      text,
      "Plain {brace} \\ back\xE9\x80\xFF bold red  after\r\nsecond line");  // the picture reads as one space
  const std::string rtf = a.TextRTF();
  EXPECT_NE(rtf.find("{\\pict\\wmetafile8\\picw312\\pich312"), std::string::npos);
  const RunList runs = ReadRtf(rtf);
  const auto pic = std::find_if(runs.begin(), runs.end(), [](const quilm::Run& r) { return r.isPicture; });
  ASSERT_NE(pic, runs.end());
  EXPECT_EQ(pic->picture.data, metafile);  // written back unchanged

  // The picture is shown decoded, at its size.
  QTextDocument* doc = EditOf(a)->document();
  QImage shown;
  for (QTextBlock blk = doc->begin(); blk.isValid(); blk = blk.next())
    for (auto it = blk.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) {
        const QTextImageFormat img = it.fragment().charFormat().toImageFormat();
        EXPECT_EQ(img.width(), 12);
        shown = doc->resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
      }
  ASSERT_EQ(shown.size(), QSize(12, 12));
  EXPECT_EQ(shown.pixel(5, 5), 0xFFFFFF00u);

  RichTextBox b;
  b.setTextRTF(rtf);
  EXPECT_EQ(b.Text(), text);
  EXPECT_EQ(FormatsOf(b), FormatsOf(a));
  EXPECT_EQ(b.TextRTF(), rtf);

  b.setTextRTF("");
  EXPECT_EQ(b.Text(), "");
}

TEST(RichTextBox, BoxToBoxTransferAddsNoLineBreak) {
  const std::string smiley = test::SmileyRtf(test::SmileyMetafile());
  const struct {
    const char* name;
    std::function<void(RichTextBox&)> fill;
    std::string text;
  } cases[] = {
      {"a line", [](RichTextBox& b) { Append(b, "hello\r\n"); }, "hello\r\n"},
      {"no line end", [](RichTextBox& b) { Append(b, "hello"); }, "hello"},
      {"format reset after the line end",
       [](RichTextBox& b) {
         Append(b, "red\r\n", true, 0xFF);
         b.setSelBold(false);
         b.setSelColor(0);
       },
       "red\r\n"},
      {"two lines in two formats",
       [](RichTextBox& b) {
         Append(b, "one\r\n", true);
         Append(b, "two\r\n", false, 0xFF00);
       },
       "one\r\ntwo\r\n"},
      {"empty lines", [](RichTextBox& b) { Append(b, "\r\n\r\n"); }, "\r\n\r\n"},
      {"smiley mid-line",
       [&](RichTextBox& b) {
         Append(b, "hi ");
         b.setSelRTF(smiley);
         Append(b, " there\r\n");
       },
       "hi   there\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RichTextBox scratch;
    RichTextBox target;
    target.setText("old\r\n");
    c.fill(scratch);
    EXPECT_EQ(scratch.Text(), c.text);
    Transfer(scratch, target);
    EXPECT_EQ(target.Text(), "old\r\n" + c.text);
    Transfer(scratch, target);
    EXPECT_EQ(target.Text(), "old\r\n" + c.text + c.text);
  }
}

TEST(RichTextBox, ChangeFiresInsideInsertionsAndMayTrim) {
  RichTextBox box;
  int changes = 0;
  box.onChange = [&] { ++changes; };
  box.setSelText("one");
  EXPECT_EQ(changes, 1);
  box.setSelRTF("{\\rtf1 two}");
  EXPECT_EQ(changes, 2);
  Select(box, 0, 3);
  box.setSelBold(true);  // a format alone is not a change of the text
  box.setSelStart(1);
  EXPECT_EQ(changes, 2);
  box.setText("three");
  EXPECT_EQ(changes, 3);

  // A handler that trims the box from inside the insertion, as the transcript does: it runs
  // again for its own deletion until the RTF is under the limit.
  const std::size_t limit = 3000;
  int trims = 0;
  box.onChange = [&] {
    if (box.TextRTF().size() >= limit) {
      ++trims;
      Select(box, 0, 500);
      box.setSelText("");
    }
  };
  for (int i = 0; i < 100; ++i)
    Append(box, "line " + std::to_string(i) + " of the transcript\r\n", i % 2, i * 997);
  EXPECT_GT(trims, 0);
  EXPECT_LT(box.TextRTF().size(), limit);
  EXPECT_NE(box.Text().find("line 99 of the transcript\r\n"), std::string::npos);

  // The user's typing fires it too.
  box.onChange = [&] { ++changes; };
  changes = 0;
  box.SetFocus();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(EditOf(box), &key);
  EXPECT_EQ(changes, 1);
}

TEST(RichTextBox, SelChangeFires) {
  RichTextBox box;
  box.setText("hello world");
  int changes = 0;
  box.onSelChange = [&] { ++changes; };
  box.setSelStart(3);
  EXPECT_EQ(changes, 1);
  box.setSelLength(2);
  EXPECT_EQ(changes, 2);
  box.setSelLength(2);
  EXPECT_EQ(changes, 2);
}

TEST(RichTextBox, MeasuringTheRtfOfAGrowingTranscriptStaysCheap) {
  RichTextBox box;
  long before = 0;
  for (int i = 0; i < 300; ++i) {
    Append(box, "line " + std::to_string(i) + "\r\n", i % 3 == 0, i);
    before = box.ParagraphsEncodedForTests();
    const long measured = box.TextRTFLength();
    // Only the paragraphs the append touched are written again, not the whole transcript.
    EXPECT_LE(box.ParagraphsEncodedForTests() - before, 3) << "line " << i;
    if (i % 50 == 0) {
      EXPECT_EQ(measured, Len(box.TextRTF())) << "line " << i;
      EXPECT_EQ(box.TextLength(), Len(box.Text())) << "line " << i;
    }
  }
  // Edits in the middle are seen: the changed paragraphs are written again.
  Select(box, 50, 10);
  box.setSelText("EDIT");
  Select(box, 100, 5);
  box.setSelBold(true);
  box.setSelColor(0x0A0B0C);
  const std::string rtf = box.TextRTF();
  RichTextBox fresh;
  fresh.setTextRTF(rtf);
  EXPECT_EQ(fresh.Text(), box.Text());
  // Same content; the tables may list their entries in another order.
  const RunList want = ReadRtf(rtf);
  const RunList got = ReadRtf(fresh.TextRTF());
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].text, want[i].text);
    EXPECT_EQ(got[i].format, want[i].format);
  }
  Select(fresh, 100, 5);
  EXPECT_EQ(fresh.SelBold(), true);
  EXPECT_EQ(fresh.SelColor(), 0x0A0B0C);
}

// An independent reader sees the same text, the formats and the picture we wrote.
TEST(RichTextBox, RtfOpensInAnotherReader) {
  const QString unrtf = QStandardPaths::findExecutable("unrtf");
  if (unrtf.isEmpty()) GTEST_SKIP() << "unrtf is not installed";
  QTemporaryDir dir;
  auto run = [&](RichTextBox& box, const char* mode) {
    const std::string path = FromQString(dir.filePath("out.rtf"));
    EXPECT_TRUE(box.SaveFile(path, rtfRTF));
    QProcess p;
    p.setWorkingDirectory(dir.path());  // it writes the pictures it finds into its folder
    p.start(unrtf, {mode, dir.filePath("out.rtf")});
    EXPECT_TRUE(p.waitForFinished(20000));
    return p.readAllStandardOutput();
  };

  // Its text output knows Latin-1 only, so the text check keeps to that.
  RichTextBox box;
  Append(box, "Plain {brace} \\ back\xE9\xFF\r\n");
  Append(box, "bold red", true, 0x0000FF);
  Append(box, "\r\n\r\nlast line\r\n", false, 0x00C000);
  QByteArray text = run(box, "--text");
  const qsizetype bodyAt = text.indexOf("-----------------\n");
  ASSERT_GE(bodyAt, 0);
  text = text.mid(bodyAt + 18);
  EXPECT_EQ(std::string(text.constData(), static_cast<std::size_t>(text.size())),
            "Plain {brace} \\ back\xE9\xFF\nbold red\n\nlast line\n\n");

  RichTextBox sample;
  FillSample(sample, test::SmileyRtf(test::SmileyMetafile()));
  const QByteArray html = run(sample, "--html");
  EXPECT_TRUE(html.contains("back&eacute;&euro;&yuml;")) << html.constData();
  EXPECT_TRUE(html.contains("<b><font color=\"#ff0000\">bold red"));
  EXPECT_TRUE(html.contains("WMF type is MM_ANISOTROPIC, picture dimensions are 312 by 312"));
  EXPECT_TRUE(html.contains("<font face=\"Courier New\"><span style=\"font-size:15pt\"><b><i><u>"));
  EXPECT_TRUE(html.contains("<font color=\"#00c000\">second line"));
}

// A saved box is a conversation: its file is the box's RTF or text, readable by the owner alone,
// also when it replaces a file that everybody could read.
TEST(RichTextBox, SavedFilesHoldTheBoxAndAreTheOwnersAlone) {
  QTemporaryDir dir;
  const std::string rtfPath = FromQString(dir.filePath("t.rtf"));
  const std::string txtPath = FromQString(dir.filePath("t.txt"));
  RichTextBox box;
  Append(box, "caf\xE9 line\r\n", true, 0xFF);
  Append(box, "two");
  ASSERT_TRUE(QFile(dir.filePath("t.txt")).open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile::setPermissions(
      dir.filePath("t.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  ASSERT_TRUE(box.SaveFile(rtfPath, rtfRTF));
  ASSERT_TRUE(box.SaveFile(txtPath, rtfText));
  const auto contents = [](const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(path, bytes, 1 << 20)) << path;
    return bytes;
  };
  EXPECT_EQ(contents(txtPath), "caf\xE9 line\r\ntwo");
  for (const std::string& path : {rtfPath, txtPath}) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
  }

  RichTextBox other;
  other.setTextRTF(contents(rtfPath));
  EXPECT_EQ(other.Text(), box.Text());
  Select(other, 0, 3);
  EXPECT_EQ(other.SelBold(), true);

  // A failure is reported and leaves the old file.
  EXPECT_FALSE(box.SaveFile(FromQString(dir.filePath("no/such/folder/t.rtf")), rtfRTF));
  ASSERT_TRUE(QDir(dir.path()).mkdir("t.dir"));
  EXPECT_FALSE(box.SaveFile(FromQString(dir.filePath("t.dir")), rtfRTF));
  EXPECT_TRUE(QFileInfo(dir.filePath("t.dir")).isDir());
}

TEST(RichTextBox, PasteComesInAsPlainTextWithTheCaretFormat) {
  RichTextBox box;
  box.setSelBold(true);
  int changes = 0;
  box.onChange = [&] { ++changes; };
  auto* mime = new QMimeData;
  mime->setHtml("<i>html</i>");
  mime->setText("pasted\nline");
  QApplication::clipboard()->setMimeData(mime);
  EditOf(box)->paste();
  EXPECT_EQ(box.Text(), "pasted\r\nline");
  Select(box, 0, 6);
  EXPECT_EQ(box.SelBold(), true);
  EXPECT_EQ(box.SelItalic(), false);
  EXPECT_EQ(changes, 1);
}

class RichTextBoxView : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(400, 300);
    box_ = std::make_unique<RichTextBox>(&window_);
    box_->Move(0, 0, 300 * 15, 200 * 15);
    window_.show();
    ASSERT_TRUE(test::PumpUntil([&] { return box_->Widget()->isVisible(); }));
  }
  void FillLines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\r\n";
    box_->setText(text);
  }
  QWidget window_;
  std::unique_ptr<RichTextBox> box_;
};

TEST_F(RichTextBoxView, ScrollPositionCaretAndHiding) {
  FillLines(200);
  box_->setSelStart(0);
  EXPECT_EQ(box_->ScrollPos(), (ScrollPoint{0, 0}));
  EXPECT_EQ(box_->ThumbPos(), 0);
  box_->setSelStart(Len(box_->Text()) - 1);  // brings the end into view
  const ScrollPoint end = box_->ScrollPos();
  EXPECT_GT(end.y, 0);
  EXPECT_EQ(box_->ThumbPos(), end.y);

  box_->setScrollPos({0, end.y / 2});
  EXPECT_EQ(box_->ScrollPos().y, end.y / 2);
  Select(*box_, 100, 7);
  box_->setScrollPos({0, 40});
  box_->setVisible(false);
  box_->setSelStart(Len(box_->Text()));
  box_->setSelText("more\r\n");
  Select(*box_, 100, 7);
  box_->setScrollPos({0, 40});
  box_->setVisible(true);
  ASSERT_TRUE(test::PumpTimerTicks(1, 5));  // the box is laid out and shown meanwhile
  EXPECT_EQ(box_->SelStart(), 100);
  EXPECT_EQ(box_->SelLength(), 7);
  EXPECT_EQ(box_->ScrollPos().y, 40);

  box_->setSelStart(0);
  box_->setScrollPos({0, end.y});
  box_->ScrollCaret();
  EXPECT_EQ(box_->ThumbPos(), 0);
}

TEST_F(RichTextBoxView, CharacterUnderAPoint) {
  box_->setText("abc def\r\nxyz");
  QTextEdit* edit = EditOf(*box_);
  // The middle of the character at a position, in the box's own pixels.
  auto pointOf = [&](long ours, double fraction) {
    QTextCursor c(edit->document());
    const int q = static_cast<int>(ours > 7 ? ours - 1 : ours);
    c.setPosition(q);
    const QRect left = edit->cursorRect(c);
    c.setPosition(q + 1);
    const QRect right = edit->cursorRect(c);
    const double x = left.x() + (right.x() - left.x()) * fraction;
    return edit->viewport()->mapTo(edit, QPoint(static_cast<int>(x), left.center().y()));
  };
  for (long pos : {0L, 2L, 3L, 4L, 6L, 9L, 11L}) {
    for (double f : {0.2, 0.8}) {
      SCOPED_TRACE(std::to_string(pos) + " at " + std::to_string(f));
      const QPoint p = pointOf(pos, f);
      EXPECT_EQ(box_->CharFromPos(p.x(), p.y()), pos);
    }
  }
  // Right of a line's end: that line's end.
  const QPoint beyond = pointOf(6, 0.5) + QPoint(150, 0);
  EXPECT_EQ(box_->CharFromPos(beyond.x(), beyond.y()), 7);
}

TEST_F(RichTextBoxView, MouseAndKeyEventsReachTheControl) {
  box_->setText("text");
  box_->setSelStart(4);
  std::vector<int> keys;
  box_->onKeyDown = [&](int& code, int shift) { keys.push_back(code * 10 + shift); };
  int button = 0;
  float x = -1;
  box_->onMouseDown = [&](int b, int, float px, float) {
    button = b;
    x = px;
  };
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
  QApplication::sendEvent(EditOf(*box_), &enter);
  QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
  QApplication::sendEvent(EditOf(*box_), &f9);
  EXPECT_EQ(keys, (std::vector<int>{131, 1200}));
  EXPECT_EQ(box_->Text(), "text\r\n");  // Shift+Enter starts a paragraph like Enter
  box_->setBackColor(0x00FFFF);         // the box's own colour: yellow
  EXPECT_EQ(EditOf(*box_)->palette().color(QPalette::Base), QColor(255, 255, 0));

  QWidget* viewport = EditOf(*box_)->viewport();
  const QPoint local(10, 5);
  QMouseEvent press(QEvent::MouseButtonPress, local, viewport->mapToGlobal(local), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  EXPECT_EQ(button, kRightButton);
  EXPECT_EQ(x, static_cast<float>(viewport->mapTo(box_->Widget(), local).x() * 15));
}

}  // namespace
}  // namespace quilm
