// How rendered lines reach a transcript: the runs the renderer hands over must give the very
// transcript that writing them into the scratch box and passing its RTF over gave, and a chat
// batch must show every line, once, in order.
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/options.h"
#include "core/strings.h"
#include "platform/list_box.h"
#include "platform/richtext/rich_text_box.h"
#include "render/transcript.h"
#include "tests/markup/markup_fixture.h"
#include "tests/support/fake_main_link.h"

namespace quilm::test {
namespace {

class HandOver : public MarkupTest {
 protected:
  void SetUp() override {
    MarkupTest::SetUp();
    for (auto* box : {&scratch_, &target_, &refScratch_, &refTarget_}) {
      *box = std::make_unique<RichTextBox>(&window_);
      (*box)->setTag("0");
    }
    scratch_->setVisible(false);
    refScratch_->setVisible(false);
    links_ = std::make_unique<ListBox>(listHost_);
    outlet_.scratch = scratch_.get();
    outlet_.transcript = target_.get();
    outlet_.links = links_.get();
  }
  void TearDown() override {
    outlet_.scratch = outlet_.transcript = nullptr;
    outlet_.links = nullptr;
    MarkupTest::TearDown();
  }

  // The transcript as the scratch box and its RTF would have made it.
  void ShowThroughRtf(const std::string& text) {
    refScratch_->setTextRTF("");
    Render(text, *refScratch_, *refScratch_);
    refTarget_->setSelStart(refTarget_->TextLength());
    refTarget_->setSelRTF(refScratch_->TextRTF());
  }

  // RTF counts sizes in half points, so the sizes are compared character by character too.
  void ExpectSameSizes(long last) {
    const long end = target_->TextLength();
    for (long i = std::max(0L, end - last); i < end; ++i) {
      target_->setSelStart(i);
      target_->setSelLength(1);
      refTarget_->setSelStart(i);
      refTarget_->setSelLength(1);
      ASSERT_EQ(target_->SelFontSize(), refTarget_->SelFontSize()) << i;
    }
  }

  FakeMainLink outlet_;
  QWidget window_;
  Control listHost_{new QWidget};
  std::unique_ptr<RichTextBox> scratch_, target_, refScratch_, refTarget_;
  std::unique_ptr<ListBox> links_;
};

TEST_F(HandOver, RunsGiveTheTranscriptThatTheRtfGave) {
  const std::string longLines = [] {
    std::string s;
    for (int i = 0; s.size() < 40000; ++i)
      s += E("1") + "name" + E("x1") + " line " + std::to_string(i) + "\r\n";
    return s;
  }();
  const std::vector<std::string> texts = {
      "plain line\r\n",
      E("1") + "bold" + E("x1") + E("2") + " italic" + E("4") + " under" + E("x4") + E("x2") + "\r\n",
      E("38") + "red " + E("#00ff80") + "green " + E("0") + "style zero " + E("%") + "name " + E("*") +
          "emo\r\n",
      E("^Courier New:13") + "courier " + E("^:10.3") + "odd size " + E("x^") + "chat font\r\n",
      E("s0") + E("^Times:20") + "big until the space and then chat\r\n",
      E("^ Odd\x04 {name};\xE9 that runs on past thirty-one characters :9") + "odd font\r\n",
      "see " + E("l") + "http://example.com/a" + E("xl") + " after the link\r\n",
      "smileys :) ;-) :-( :D and text\r\n",
      "<#255>raw red<#16711680> raw blue\r\n",
      "lone\rcr and lone\nlf, tab\there, bytes \xE9\xFC\x80\x9F and {\\rtf1 braces}\\\r\n",
      std::string("\0no smiley :) here\r\n", 20),
      "no line end at all",
      E("1") + E("1") + E("x1") + "\r\n\r\n\r\n",
      longLines,
  };
  TheSettings().OptB |= optB::kSmileyPictures;
  for (const bool stamped : {false, true}) {
    if (stamped) TheSettings().OptD |= optD::kTimestamp;
    for (const std::string& text : texts) {
      Render(text, *scratch_, *target_);
      ShowThroughRtf(text);
      ASSERT_EQ(target_->Text(), refTarget_->Text()) << Left(text, 80);
      ASSERT_EQ(target_->TextRTF(), refTarget_->TextRTF()) << Left(text, 80);
      if (text.size() < 200) ExpectSameSizes(Len(text));
    }
  }
  // Text that sets no font is written in the scratch box's own font.
  TheSettings().DefFontName.clear();
  TheSettings().DefFontSize = 0;
  Render("in the scratch box's font\r\n", *scratch_, *target_);
  ShowThroughRtf("in the scratch box's font\r\n");
  EXPECT_EQ(target_->TextRTF(), refTarget_->TextRTF());
}

TEST_F(HandOver, ABatchShowsItsLinesTogetherInOrder) {
  {
    ChatBatch batch;
    AddChat("one\r\n");
    AddChat(E("1") + "two\r\n");
    EXPECT_EQ(target_->Text(), "");  // waiting for the batch to close
    {
      // A batch opened inside (a box's own event loop let a read in) shows the outer lines first.
      ChatBatch inner;
      EXPECT_EQ(target_->Text(), "one\r\ntwo\r\n");
      AddChat("three\r\n");
    }
    EXPECT_EQ(target_->Text(), "one\r\ntwo\r\nthree\r\n");
    AddChat("four\r\n");
    // The full view opening in the middle of a batch (it takes the transcript's text) shows the
    // waiting lines after that text.
    RichTextBox full(&window_);
    full.setTag("0");
    outlet_.fullView = &full;
    AddChat("five\r\n");
    ChatBatch::Flush();
    EXPECT_EQ(target_->Text(), "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(full.Text(), "four\r\nfive\r\n");
    outlet_.fullView = nullptr;
    AddChat("six\r\n");
  }
  EXPECT_EQ(target_->Text(), "one\r\ntwo\r\nthree\r\nsix\r\n");
  {
    // A view that closes and goes before the batch ends leaves its lines to the transcript.
    ChatBatch batch;
    auto gone = std::make_unique<RichTextBox>(&window_);
    outlet_.fullView = gone.get();
    AddChat("seven\r\n");
    outlet_.fullView = nullptr;
    gone.reset();
  }
  EXPECT_EQ(Right(target_->Text(), 7), "seven\r\n");
  // Without a batch a line is shown at once.
  AddChat("eight\r\n");
  EXPECT_EQ(Right(target_->Text(), 7), "eight\r\n");
}

}  // namespace
}  // namespace quilm::test
