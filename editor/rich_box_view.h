#pragma once
// The platform's rich-text box as the editor's rules see it (editor/rules/rich_view.h).
#include "editor/rules/rich_view.h"
#include "platform/richtext/rich_text_box.h"

namespace quilm {

class RichBoxView : public RichView {
 public:
  explicit RichBoxView(RichTextBox& box) : box_(box) {}
  std::string Text() const override { return box_.Text(); }
  long SelStart() const override { return box_.SelStart(); }
  void setSelStart(long start) override {
    box_.setSelStart(start);
    box_.setSelLength(0);
  }
  std::optional<bool> SelBold() const override { return box_.SelBold(); }
  std::optional<bool> SelItalic() const override { return box_.SelItalic(); }
  std::optional<bool> SelUnderline() const override { return box_.SelUnderline(); }
  std::optional<long> SelColor() const override { return box_.SelColor(); }
  void setSelColor(long color) override { box_.setSelColor(color); }
  void setSelText(const std::string& text) override { box_.setSelText(text); }
  void setVisible(bool on) override { box_.setVisible(on); }
  // One insertion of all the runs: the box lays its text out once, not once a run.
  void InsertColorRuns(const std::vector<ColorRun>& runs) override {
    CharFormat format = box_.EmptyTypingFormat();
    format.fontName = box_.SelFontName().value_or(format.fontName);
    format.fontSize = box_.SelFontSize().value_or(format.fontSize);
    format.bold = box_.SelBold().value_or(false);
    format.italic = box_.SelItalic().value_or(false);
    format.underline = box_.SelUnderline().value_or(false);
    format.color = box_.SelColor().value_or(format.color);
    RunList list;
    for (const ColorRun& run : runs) {
      if (run.color) format.color = *run.color;
      AppendText(list, format, run.text);
    }
    // The box is shown again right after: bringing the caret into view and painting reuse the
    // shapes of the one layout instead of shaping the blended paragraph twice more.
    box_.setKeepShapes(true);
    box_.setSelRuns(list);
    box_.setKeepShapes(false);
  }

 private:
  RichTextBox& box_;
};

}  // namespace quilm
