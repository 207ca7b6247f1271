// The transcript renderer and its neighbours, rendering into real rich-text boxes under Qt's
// offscreen platform and read back through their text and selection formats.
#include "render/transcript.h"
#include "render/media.h"
#include "render/transcript_box.h"

#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "markup/smiley_pic.h"
#include "markup/styles.h"
#include "platform/list_box.h"
#include "platform/richtext/rich_text_box.h"
#include "platform/richtext/rtf_reader.h"
#include "tests/markup/markup_fixture.h"
#include "tests/render/transcript_fixture.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/twips_at.h"

namespace quilm::test {
namespace {

TEST_F(Transcript, LinesAppendInStyleZeroAndTheChatFont) {
  TheSettings().DispStyles[0] = std::string("\x00\x80\x00\x01", 4);  // green, bold
  Show("first line\r\n");
  Show("second\r\n");
  EXPECT_EQ(target_->Text(), "first line\r\nsecond\r\n");
  const Look l = LookOf("second");
  EXPECT_EQ(l.bold, true);
  EXPECT_EQ(l.color, 128L * 256);
  EXPECT_EQ(l.font, "Arial");
  EXPECT_EQ(l.size, 10.0);
  // The first code turns the text black, whatever style 0 says.
  Show(E("1") + "hello\r\n");
  EXPECT_EQ(LookOf("hello").color, kBlack);
}

TEST_F(Transcript, AttributeCodesChangeTheFormat) {
  struct Case {
    std::string text;   // rendered alone
    std::string piece;  // looked at
    Look want;          // fields left empty are not checked
  };
  const std::vector<Case> cases = {
      {E("1") + "on" + E("x1") + "off", "on", {true, false, false, kBlack, {}, {}}},
      {E("1") + "on" + E("x1") + "off", "off", {false, {}, {}, {}, {}, {}}},
      {E("2") + "it" + E("4") + "ul", "it", {false, true, false, {}, {}, {}}},
      {E("2") + "it" + E("4") + "ul", "ul", {{}, true, true, {}, {}, {}}},
      {E("38") + "red", "red", {{}, {}, {}, kRed192, {}, {}}},
      {E("#ff00") + "green", "green", {{}, {}, {}, kGreen, {}, {}}},
      {E("0") + E("%") + "name", "name", {true, false, false, kNameRed, {}, {}}},
      {E("38") + E("%") + "keeps", "keeps", {true, {}, {}, kRed192, {}, {}}},
      {E("1") + "a" + E("X1") + "still", "still", {true, {}, {}, {}, {}, {}}},
      {E("^Times New Roman:12") + "face", "face", {{}, {}, {}, {}, "Times New Roman", 12.0}},
      {E("^:14") + "size", "size", {{}, {}, {}, {}, "Arial", 14.0}},
      {E("^Courier:") + "only", "only", {{}, {}, {}, {}, "Courier", 10.0}},
      {E("^Courier:20") + "a" + E("x^") + "back", "back", {{}, {}, {}, {}, "Arial", 10.0}},
      // The chat font returns at the first space behind "s0".
      {E("s0") + E("^Courier:9") + "nick said", "nick", {{}, {}, {}, {}, "Courier", 9.0}},
      {E("s0") + E("^Courier:9") + "nick said", " said", {{}, {}, {}, {}, "Arial", 10.0}},
      // "<#" + digits + ">" has red in its lowest byte; four digits or fewer are 16-bit.
      {"<#0000FF>raw", "raw", {{}, {}, {}, 255L, {}, {}}},
      {E("38") + "<#FFFF>neg", "neg", {{}, {}, {}, kRed192, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.piece);
    target_->setTextRTF("");
    Show(c.text);
    const Look l = LookOf(c.piece);
    auto check = [](const auto& got, const auto& want) {
      if (want) {
        EXPECT_EQ(got, want);
      }
    };
    check(l.bold, c.want.bold);
    check(l.italic, c.want.italic);
    check(l.underline, c.want.underline);
    check(l.color, c.want.color);
    check(l.font, c.want.font);
    check(l.size, c.want.size);
  }
}

TEST_F(Transcript, WhatIsShownOfCodesTagsAndOddBytes) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"\x1B[m"
       "abcmXYZ",
       "XYZ"},                   // ESC "[m" runs to the next "m"
      {"a\x1B[12", "a\x1B[12"},  // no "m": not a code
      {"a\x1B"
       "b",
       "a\x1B"
       "b"},                                           // a lone ESC
      {"x <b> y", "x <b> y"},                          // not a tag of ours
      {"<#>", "<#>"},                                  // nothing between "<#" and ">"
      {"<#12", "<#12"},                                // no ">"
      {"{\\rtf1 {\\b bold}}", "{\\rtf1 {\\b bold}}"},  // never read as RTF
      {"caf\xE9 \x80", "caf\xE9 \x80"},                // the code page's upper half
      {"one\r\ntwo", "one\r\ntwo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    target_->setTextRTF("");
    Show(c.text);
    EXPECT_EQ(target_->Text(), c.shown);
  }
  // The would-be RTF came in as text, in one plain format.
  target_->setTextRTF("");
  Show("{\\rtf1 {\\b bold}}");
  EXPECT_EQ(LookOf("bold").bold, false);
}

TEST_F(Transcript, NothingToShowChangesNothing) {
  TheSettings().OptD |= 0x40;  // time stamps
  Show("kept\r\n");
  const std::string before = target_->Text();
  Show("");
  Show(std::string(1, '\0'));
  EXPECT_EQ(target_->Text(), before);
}

TEST_F(Transcript, SmileysAreDrawnAsPictures) {
  TheSettings().OptB |= 0x2;
  Show("a :) b :-( c ;( :o d :)-e :D");
  // A picture reads as one space in the text.
  EXPECT_EQ(target_->Text(), "a   b   c ;( :o d  e  ");
  const std::vector<quilm::Run> pictures = PicturesIn(*target_);
  ASSERT_EQ(pictures.size(), 4u);
  EXPECT_EQ(pictures[0].picture.data, SmileyMetafile(1));
  EXPECT_EQ(pictures[1].picture.data, SmileyMetafile(7));
  EXPECT_EQ(pictures[2].picture.data, SmileyMetafile(1));
  EXPECT_EQ(pictures[3].picture.data, SmileyMetafile(3));
  EXPECT_NE(pictures[0].picture.header.find("wmetafile8"), std::string::npos);
  // Text behind a smiley is in the chat font.
  EXPECT_EQ(LookOf(" b").font, "Arial");
}

TEST_F(Transcript, SmileysStayTextWhenOffOrMarkedPlain) {
  struct Case {
    long optB;
    std::string text;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {0, "hi :) ;)", "hi :) ;)"},
      {0x2, std::string(1, '\0') + "hi :) " + E("1") + ":)", "hi :) :)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    TheSettings().OptB = c.optB;
    target_->setTextRTF("");
    Show(c.text);
    EXPECT_EQ(target_->Text(), c.shown);
    EXPECT_TRUE(PicturesIn(*target_).empty());
  }
}

TEST_F(Transcript, LinksGoIntoTheLinkListOnce) {
  TheSettings().OptB |= 0x2000;
  const std::string link = E("l") + "http://a.example/" + E("xl");
  Show("see " + link + " after\r\n");
  ASSERT_EQ(links_->ListCount(), 1);
  EXPECT_EQ(links_->List(0), "http://a.example/");
  EXPECT_EQ(links_->ListIndex(), 0);
  const Look l = LookOf("http://a.example/");
  EXPECT_EQ(l.underline, true);
  EXPECT_EQ(l.color, kLinkBlue);
  const Look after = LookOf(" after");
  EXPECT_EQ(after.underline, false);
  EXPECT_EQ(after.color, kBlack);

  // The same address in capitals selects the row it already has.
  Show(E("l") + "www.b.example" + E("xl") + "\r\n");
  links_->setListIndex(1);
  Show(E("l") + "HTTP://A.EXAMPLE/" + E("xl") + "\r\n");
  EXPECT_EQ(links_->ListCount(), 2);
  EXPECT_EQ(links_->ListIndex(), 0);

  // An address holding codes is compared with them and added without them, each time.
  Show(E("l") + "www." + E("1") + "c.example" + E("xl") + "\r\n");
  Show(E("l") + "www." + E("1") + "c.example" + E("xl") + "\r\n");
  ASSERT_EQ(links_->ListCount(), 4);
  EXPECT_EQ(links_->List(3), "www.c.example");

  // Without "Save URLs in URL list" a known address is still selected, a new one not added.
  TheSettings().OptB &= ~0x2000L;
  Show(E("l") + "www.b.example" + E("xl") + "\r\n");
  EXPECT_EQ(links_->ListIndex(), 1);
  Show(E("l") + "www.new.example" + E("xl") + "\r\n");
  EXPECT_EQ(links_->ListCount(), 4);
}

TEST_F(Transcript, TheLinkListKeepsTheNewest250) {
  TheSettings().OptB |= 0x2000;
  for (int i = 1; i <= 251; ++i)
    Show(E("l") + "www.site" + std::to_string(i) + ".example" + E("xl") + "\r\n");
  ASSERT_EQ(links_->ListCount(), 250);
  EXPECT_EQ(links_->List(0), "www.site2.example");
  EXPECT_EQ(links_->List(249), "www.site251.example");
  EXPECT_EQ(links_->ListIndex(), 249);
}

TEST_F(Transcript, SoundTagsPlayAndAreNotShown) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quilm-snd-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "ding.wav") << "RIFF";
  auto& s = TheSettings();
  s.SoundDir = dir.string();
  s.OptA |= 0x10;  // play sounds sent by others
  s.OptB |= 0x20;  // beep for ones I don't have
  const std::string ding = "play " + (dir / "ding.wav").string();
  struct Case {
    std::string text;
    std::string shown;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"<sound=ding>(ding)", "(ding)", {ding}},
      {"<SOUND= ding >(ding)", "(ding)", {ding}},
      {"<soundx=ding>!", "!", {ding}},  // the word is matched as a beginning
      {"<sound=gone>(gone)", "(gone)", {"beep"}},
      {"<sound=../ding>x", "x", {"beep"}},  // only bare names inside the sound folder
      {"<sound=/etc/passwd>x", "x", {"beep"}},
      {"<sound>rest", "rest", {"beep"}},  // no "=" anywhere after it
      {"<sound=ding", "<sound=ding", {}},
      // A text sounds once: its other tags are hidden and silent.
      {"<sound=ding>a<sound=gone>b<sound=ding>\r\n<sound>c", "ab\r\nc", {ding}},
      {"<sound=gone>a<sound=ding>", "a", {"beep"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    outlet_.calls.clear();
    target_->setTextRTF("");
    Show(c.text);
    EXPECT_EQ(target_->Text(), c.shown);
    EXPECT_EQ(outlet_.calls, c.calls);
  }
  // Sounds of others off: the tag still disappears, nothing plays.
  s.OptA &= ~0x10L;
  outlet_.calls.clear();
  target_->setTextRTF("");
  Show("<sound=ding>(ding)");
  EXPECT_EQ(target_->Text(), "(ding)");
  EXPECT_TRUE(outlet_.calls.empty());
  // A tag word with capitals never matches.
  s.OptA |= 0x10;
  s.SoundTag = "Sound";
  target_->setTextRTF("");
  Show("<sound=ding>");
  EXPECT_EQ(target_->Text(), "<sound=ding>");
  std::filesystem::remove_all(dir);
}

TEST_F(Transcript, BadWordsAreMasked) {
  TheSettings().OptA |= 0x8;
  TheSession().BadWords = "darn,,heck,";
  Show("DARNit and Heck\r\n");
  EXPECT_EQ(target_->Text(), "****it and ****\r\n");
}

TEST_F(Transcript, TimeStampsBeginTheLineInStyleZero) {
  TheSettings().DispStyles[0] = std::string("\x00\x00\x80\x02", 4);  // blue, italic
  TheSettings().OptD |= 0x40;
  SetClockForTests([] { return 9 * 3600 + 5 * 60 + 7.5; });
  Show(E("1") + "bold words\r\n");
  EXPECT_EQ(target_->Text(), "09:05  bold words\r\n");
  const Look stamp = LookOf("09:05  ");
  EXPECT_EQ(stamp.italic, true);
  EXPECT_EQ(stamp.bold, false);
  EXPECT_EQ(stamp.color, 128L * 65536);
}

TEST_F(Transcript, FollowingTargetShowsItsEnd) {
  std::string lines;
  for (int i = 0; i < 80; ++i) lines += "line " + std::to_string(i) + "\r\n";
  Show(lines);
  Show("last\r\n");
  // The caret goes one before the end: between the last CR and LF, which the box takes as the
  // end of the last line.
  EXPECT_EQ(target_->SelStart(), Len(target_->Text()) - 2);
  EXPECT_GT(target_->ScrollPos().y, 0);
}

TEST_F(Transcript, PausedTargetKeepsItsSelectionAndView) {
  std::string lines;
  for (int i = 0; i < 80; ++i) lines += "line " + std::to_string(i) + "\r\n";
  Show(lines);
  for (const std::string tag : {"1", "2", "", "x"}) {
    SCOPED_TRACE("tag \"" + tag + "\"");
    target_->setTag("0");
    target_->setSelStart(30);
    target_->setSelLength(12);
    target_->setScrollPos({0, 40});
    target_->setTag(tag);
    const long before = Len(target_->Text());
    Show("more text\r\n");
    EXPECT_EQ(Len(target_->Text()), before + 11);
    EXPECT_EQ(target_->SelStart(), 30);
    EXPECT_EQ(target_->SelLength(), 12);
    EXPECT_EQ(target_->ScrollPos().y, 40);
    EXPECT_TRUE(target_->Widget()->isVisible());
  }
}

TEST_F(Transcript, SameBoxWritesAtTheEndOfThatBox) {
  target_->setText("old ");
  target_->setSelStart(0);
  target_->setSelLength(3);
  Render(E("1") + "new", *target_, *target_);
  EXPECT_EQ(target_->Text(), "old new");
  EXPECT_EQ(LookOf("old").bold, false);
  EXPECT_EQ(LookOf("new").bold, true);
}

TEST_F(Transcript, AddChatGoesToTheFullViewWhileItIsShown) {
  RichTextBox full(&window_);
  full.setTag("0");
  outlet_.fullView = &full;
  AddChat("to full\r\n");
  EXPECT_EQ(full.Text(), "to full\r\n");
  EXPECT_EQ(target_->Text(), "");
  outlet_.fullView = nullptr;
  AddChat("to main\r\n");
  EXPECT_EQ(target_->Text(), "to main\r\n");
  EXPECT_EQ(full.Text(), "to full\r\n");
  RawAdd("YCHT");
  RawAdd("...");
  EXPECT_EQ(outlet_.raw, "YCHT...");
}

TEST_F(Transcript, TrimCutsTheOldestText) {
  std::string text;
  for (int i = 0; i < 700; ++i) text += "line " + std::to_string(1000 + i) + "\r\n";  // 11 characters each
  target_->setText(text);
  TrimTX(*target_);
  EXPECT_EQ(target_->Text(), text.substr(5000));
  target_->setText("short");
  TrimTX(*target_);
  EXPECT_EQ(target_->Text(), "");
  // A cut that falls inside or right in front of a line break takes the whole break.
  for (const int before : {4998, 4999, 5000}) {
    target_->setText(std::string(before, 'a') + "\r\nnext\r\n");
    TrimTX(*target_);
    EXPECT_EQ(target_->Text(), "next\r\n") << before;
  }
}

TEST_F(Transcript, TrimmingFromTheChangeHandlerBoundsTheTranscript) {
  const long limit = 20000;
  target_->onChange = [&] {
    if (Len(target_->TextRTF()) >= limit) TrimTX(*target_);
  };
  for (int i = 0; i < 300; ++i)
    Show(E("1") + "speaker: " + E("x1") + "line number " + std::to_string(i) + "\r\n");
  EXPECT_LT(Len(target_->TextRTF()), limit);
  EXPECT_EQ(Right(target_->Text(), 17), "line number 299\r\n");
  target_->onChange = nullptr;
}

// Lines in several formats, of lengths that bring the ends of 5000-character cuts onto every
// place in a line (its line break among them), some with a smiley's picture.
std::string FormattedLines(int count) {
  std::string chat;
  for (int i = 0; i < count; ++i) {
    chat += E("1") + "speaker" + std::to_string(i % 7) + ": " + E("x1") + (i % 3 == 0 ? E("38") : E("2")) +
            std::string(static_cast<std::size_t>(i % 13), 'w') + " line " + std::to_string(i) +
            (i % 5 == 0 ? " :)" : "") + "\r\n";
  }
  return chat;
}

// A second transcript beside the target, shown as it is: the font a box shows text without a
// format of its own in, which its rich text names, is the one it has once shown.
bool ShownLikeTheTarget(RichTextBox& box) {
  box.Move(0, 0, 400 * 15, 240 * 15);
  box.setTag("0");
  box.Widget()->show();
  return PumpUntil([&] { return box.Widget()->isVisible(); });
}

// The rich text's length once a start is cut away is measured without cutting it: the same as
// the length of a box that holds the same and has it cut.
TEST_F(Transcript, TheRichTextLengthAfterACutIsMeasuredWithoutIt) {
  TheSettings().OptB |= 0x2;
  const std::string chat = FormattedLines(40);
  Show(chat);
  const long length = target_->TextLength();
  const std::string text = target_->Text();
  const int secondLine = InStr(text, "\r\n") + 1;  // 0-based: where the second line starts
  ASSERT_EQ(InStr(text, ":)"), 0);                 // each a picture
  const int smiley = InStr(text, " line 5 ") + 7;  // 0-based: line 5's picture
  for (const long start : {0L, 1L, 7L, static_cast<long>(secondLine) - 1, static_cast<long>(secondLine),
                           static_cast<long>(smiley), static_cast<long>(smiley) + 1, length / 2, length - 3,
                           length - 2, length}) {
    SCOPED_TRACE(start);
    RichTextBox twin(&window_);
    ASSERT_TRUE(ShownLikeTheTarget(twin));
    Render(chat, *scratch_, twin);
    ASSERT_EQ(twin.Text(), text);
    // Measured before the cut, as a transcript is at every change: its tables then hold the
    // fonts and colours of what is cut too, and keep them.
    twin.TextRTFLength();
    twin.setSelStart(0);
    twin.setSelLength(start);
    twin.setSelText("");
    EXPECT_EQ(target_->TextRTFLengthFrom(start), start >= length ? 0 : twin.TextRTFLength());
  }
}

// Trimming to a limit makes the cuts that TrimTX makes one after another, up to the first that
// leaves the rich text short enough, as one change of the box: the same text in the same formats
// is left, with one change where there were several.
TEST_F(Transcript, TrimmingToALimitLeavesWhatCutAfterCutLeavesInOneChange) {
  TheSettings().OptB |= 0x2;
  const std::string chat = FormattedLines(900);
  RichTextBox twin(&window_);
  ASSERT_TRUE(ShownLikeTheTarget(twin));
  Render(chat, *scratch_, twin);
  Show(chat);
  const long full = target_->TextRTFLength();
  ASSERT_EQ(twin.TextRTFLength(), full);
  int mostCuts = 0;
  for (const long limit : {full + 1, full, full * 3 / 4, full / 2, full / 5, 10240L}) {
    SCOPED_TRACE(limit);
    if (limit != full + 1) {  // both full again, and measured as they grew
      for (RichTextBox* box : {&twin, target_.get()}) {
        box->setText("");
        Render(chat, *scratch_, *box);
        ASSERT_EQ(box->TextRTFLength(), full);
      }
    }
    int cuts = 0;
    const long twinChanges = twin.DocumentChangesForTests();
    while (twin.TextRTFLength() >= limit) {
      TrimTX(twin);
      ++cuts;
    }
    const long changes = target_->DocumentChangesForTests();
    TrimTX(*target_, limit);
    EXPECT_EQ(target_->Text(), twin.Text());
    EXPECT_EQ(target_->TextRTF(), twin.TextRTF());
    EXPECT_LT(target_->TextRTFLength(), limit);
    EXPECT_EQ(twin.DocumentChangesForTests() - twinChanges, cuts);
    EXPECT_EQ(target_->DocumentChangesForTests() - changes, cuts > 0 ? 1 : 0);
    mostCuts = std::max(mostCuts, cuts);
  }
  EXPECT_GT(mostCuts, 1);  // some limit takes several cuts
}

TEST_F(Transcript, WordUnderThePointer) {
  target_->setText("first \"nick\", x\r\n:cont y");
  struct Case {
    int qtPosition;
    std::string word;
    long end;
  };
  const std::vector<Case> cases = {{1, "first", 6}, {8, "nick", 13}, {17, "cont", 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const auto [x, y] = TwipsInside(*target_, c.qtPosition);
    long end = -1;
    EXPECT_EQ(WordAt(*target_, x, y, end), c.word);
    EXPECT_EQ(end, c.end);
  }
}

}  // namespace
}  // namespace quilm::test
