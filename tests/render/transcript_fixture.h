#pragma once
// Real rich-text boxes under Qt's offscreen platform for the transcript renderer's tests: a
// scratch box and a target the renderer writes into, read back through their text and
// selection formats.
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/strings.h"
#include "platform/list_box.h"
#include "platform/richtext/rich_text_box.h"
#include "platform/richtext/rtf_reader.h"
#include "render/transcript.h"
#include "tests/markup/markup_fixture.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"

namespace quilm::test {

constexpr long kBlack = 0;
constexpr long kRed192 = 192;             // code "38"
constexpr long kLinkBlue = 255L * 65536;  // style 10
constexpr long kNameRed = 192;            // style 1
constexpr long kGreen = 255L * 256;

struct Look {
  std::optional<bool> bold, italic, underline;
  std::optional<long> color;
  std::optional<std::string> font;
  std::optional<double> size;
};

// A shown window with the renderer's two boxes: the hidden scratch box and the target.
class RenderBoxes : public MarkupTest {
 protected:
  void SetUp() override {
    MarkupTest::SetUp();
    window_.resize(420, 260);
    scratch_ = std::make_unique<RichTextBox>(&window_);
    scratch_->setVisible(false);
    target_ = std::make_unique<RichTextBox>(&window_);
    target_->Move(0, 0, 400 * 15, 240 * 15);
    target_->setTag("0");
    window_.show();
    ASSERT_TRUE(PumpUntil([&] { return target_->Widget()->isVisible(); }));
  }

  QWidget window_;
  std::unique_ptr<RichTextBox> scratch_, target_;
};

// The boxes as the main window's transcript, with its links list, handed to the renderer.
class Transcript : public RenderBoxes {
 protected:
  void SetUp() override {
    RenderBoxes::SetUp();
    links_ = std::make_unique<ListBox>(listHost_);
    outlet_.scratch = scratch_.get();
    outlet_.transcript = target_.get();
    outlet_.links = links_.get();
  }
  void TearDown() override {
    outlet_.scratch = outlet_.transcript = nullptr;
    outlet_.links = nullptr;
    RenderBoxes::TearDown();
  }

  void Show(const std::string& text) { Render(text, *scratch_, *target_); }

  // The format of the first occurrence of `piece` in the target.
  Look LookOf(const std::string& piece, int from = 1) {
    Look l;
    const int at = InStr(from, target_->Text(), piece);
    EXPECT_GT(at, 0) << "\"" << piece << "\" is not in \"" << target_->Text() << "\"";
    if (at == 0) return l;
    target_->setSelStart(at - 1);
    target_->setSelLength(Len(piece));
    l.bold = target_->SelBold();
    l.italic = target_->SelItalic();
    l.underline = target_->SelUnderline();
    l.color = target_->SelColor();
    l.font = target_->SelFontName();
    l.size = target_->SelFontSize();
    return l;
  }

  std::vector<quilm::Run> PicturesIn(RichTextBox& box) {
    std::vector<quilm::Run> out;
    for (const quilm::Run& r : ReadRtf(box.TextRTF()))
      if (r.isPicture) out.push_back(r);
    return out;
  }

  FakeMainLink outlet_;
  Control listHost_{new QWidget};  // the list box only needs a container
  std::unique_ptr<ListBox> links_;
};

}  // namespace quilm::test
