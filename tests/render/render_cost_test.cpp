// One hostile received line must not freeze the chat: rendering it costs the boxes a bounded
// amount of caret work, however many runs and smileys the line holds. Counted, not timed.
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "markup/tags.h"
#include "platform/richtext/rich_text_box.h"
#include "platform/richtext/rtf_reader.h"
#include "render/transcript.h"
#include "render/transcript_box.h"
#include "tests/render/transcript_fixture.h"
#include "tests/support/counting_new.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"

namespace quilm::test {
namespace {

class RenderCost : public RenderBoxes {
 protected:
  void SetUp() override {
    RenderBoxes::SetUp();
    TheSettings().OptB |= 0x2;  // smileys as pictures
  }
};

TEST_F(RenderCost, AHostileLineCostsAFewCaretUpdates) {
  std::string smileys;
  for (int i = 0; i < 1000; ++i) smileys += ":)";
  std::string styled;
  for (int i = 0; i < 500; ++i)
    styled += E(i % 2 ? "x1" : "1") + E(i % 3 ? "38" : "#00ff00") + "w" + std::to_string(i);
  const struct {
    const char* name;
    std::string line;
    int pictures;
  } cases[] = {{"a thousand smileys", smileys, 1000}, {"a thousand format changes", styled, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    target_->setTextRTF("");
    const long scratchBefore = scratch_->CaretUpdatesForTests();
    const long targetBefore = target_->CaretUpdatesForTests();
    Render(c.line, *scratch_, *target_);
    EXPECT_LE(scratch_->CaretUpdatesForTests() - scratchBefore, 1);
    EXPECT_LE(target_->CaretUpdatesForTests() - targetBefore, 4);

    const RunList runs = ReadRtf(target_->TextRTF());
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](const quilm::Run& r) { return r.isPicture; }),
              c.pictures);
    EXPECT_EQ(Len(target_->Text()), c.pictures > 0 ? c.pictures : Len(StripCodes(c.line)));
  }
}

// A chat rendered into its own hidden box (the in-box path) is written piece by piece between
// its codes; the box takes the pieces in as one change of its document, not one a piece, and
// holds what the scratch path hands over.
TEST_F(RenderCost, ChatRenderedInItsOwnHiddenBoxIsOneDocumentChange) {
  scratch_->setUndoLimit(0);  // as the main window sets its boxes up
  target_->setUndoLimit(0);
  std::string chat;
  constexpr int kLines = 300;
  for (int i = 0; i < kLines; ++i)
    chat += E("1") + "user" + std::to_string(i) + ": " + E("x1") + "line with :) and " +
            E(i % 2 ? "38" : "#00ff00") + "colour" + E("s0") + E("^Courier New:12") + "in " + E("2") +
            "a font\r\n";
  scratch_->setTextRTF("");
  const long before = scratch_->DocumentChangesForTests();
  Render(chat, *scratch_, *scratch_);
  const std::string shown = scratch_->Text();
  // The emptied box's first format and first piece go straight in, the rest as one edit.
  EXPECT_LE(scratch_->DocumentChangesForTests() - before, 3);

  RichTextBox other(&window_);
  other.setVisible(false);
  target_->setTextRTF("");
  Render(chat, other, *target_);
  EXPECT_EQ(shown, target_->Text());
  EXPECT_EQ(Len(shown), Len(StripCodes(chat)) - kLines);  // each smiley one picture
}

// A flooded transcript is cut every few lines; a cut reads the few characters around its end to
// keep a line break whole, not the whole text it cuts away (thousands of bytes, a copy of each
// line's text).
TEST_F(RenderCost, ACutReadsAroundItsEndOnly) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "line " + std::to_string(1000 + i) + "\r\n";  // 11 characters each
  target_->setText(text);
  const Allocations cut = AllocationsOf([&] { TrimTX(*target_); });
  EXPECT_EQ(target_->Text(), text.substr(5000));
  EXPECT_LT(cut.bytes, 5000u);
}

// The renderer finds where codes, tags, line breaks and smileys start in one pass over a line:
// searching for each kind apart, again behind every code, read a line of a received talk (some
// twenty codes) many times over. What the line shows stays as it was.
TEST_F(RenderCost, ALineIsReadOnceHoweverManyCodesItHolds) {
  std::string line;
  for (int i = 0; i < 40; ++i)
    line += E("#ff0000") + E("1") + E("x2") + E("s0") + "name" + std::to_string(i) + E("x1") + " says, " +
            E("0") + "a :) and <b>x</b> :x;\r\n";
  const long before = RenderedBytesScannedForTests();
  Render(line, *scratch_, *target_);
  const long scanned = RenderedBytesScannedForTests() - before;
  EXPECT_GE(scanned, Len(line) / 2);
  EXPECT_LE(scanned, Len(line) + Len(line) / 4) << scanned << " bytes looked at for " << Len(line);

  std::string shown;
  for (int i = 0; i < 40; ++i)
    shown += "name" + std::to_string(i) + " says, a   and <b>x</b>  ;\r\n";  // ":)" and ":x" pictures
  EXPECT_EQ(target_->Text(), shown);
}

// A received line is read where it stands on its way to the chat display's runs: only the part
// the renderer reads is copied, not the whole line once more before it. A flood renders
// thousands of lines.
TEST_F(RenderCost, AChatLineIsCopiedOnceOnItsWayToItsRuns) {
  FakeMainLink outlet;
  outlet.scratch = scratch_.get();
  outlet.transcript = target_.get();
  const std::string line = E("#ff0000") + "flooder1" + E("0") + " says, \"" + E("2") +
                           "flood line 1234 of 10000, a line of a length that real lines have" + E("0") +
                           "\"\r\n";
  std::size_t allocations = 0;
  {
    ChatBatch batch;  // the runs wait, so that only the rendering is counted
    AddChat(line);    // anything made once is made here
    allocations = AllocationsOf([&] { AddChat(line); }).count;
  }
  // The part read, the room for its runs, the text being gathered and the long run it becomes.
  EXPECT_LE(allocations, 5u) << allocations;
  const std::string shown =
      "flooder1 says, \"flood line 1234 of 10000, a line of a length that real lines have\"\r\n";
  EXPECT_EQ(target_->Text(), shown + shown);
}

// The lines of a batch are rendered straight into the batch's runs, where they wait: each line
// rendered into a list of its own and moved over cost an allocation a line and a move a run; and
// the codes of a line are read where they stand, not copied one by one (a font code with a long
// name is longer than a string holds without an allocation). Counted over a flood's worth of lines,
// which must show as they came.
TEST_F(RenderCost, ABatchsLinesAreRenderedStraightIntoIt) {
  FakeMainLink outlet;
  outlet.scratch = scratch_.get();
  outlet.transcript = target_.get();
  auto line = [](int i) {
    return E("^Times New Roman:12") + E("#ff0000") + "flooder" + std::to_string(i % 10) + E("0") +
           " says, \"" + E("2") + "flood line " + std::to_string(1000 + i) +
           " of 10000, as long as real lines are" + E("0") + "\"\r\n";
  };
  constexpr int kLines = 400;
  std::vector<std::string> lines;
  for (int i = 1; i <= kLines; ++i) lines.push_back(line(i));
  std::size_t allocations = 0;
  std::string shown;
  {
    ChatBatch batch;
    AddChat(line(0));  // anything made once is made here
    shown += "flooder0 says, \"flood line 1000 of 10000, as long as real lines are\"\r\n";
    allocations = AllocationsOf([&] {
                    for (const std::string& l : lines) AddChat(l);
                  }).count;
    for (int i = 1; i <= kLines; ++i)
      shown += "flooder" + std::to_string(i % 10) + " says, \"flood line " + std::to_string(1000 + i) +
               " of 10000, as long as real lines are\"\r\n";
  }
  // A line: the part the renderer reads, the plain text it gathers between codes, and the long
  // run that becomes; the batch's list grows by doubling.
  EXPECT_LE(allocations, 3u * kLines + 16) << allocations;
  EXPECT_EQ(target_->Text(), shown);
}

}  // namespace
}  // namespace quilm::test
