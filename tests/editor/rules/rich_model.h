#pragma once
// A plain model of a rich-text box for the editor's rules: one cell per character (a line break
// is the two cells CR and LF), each with its format; the caret's format is that of the character
// before it unless a colour was set for the next insertion. It counts colour settings.
#include <optional>
#include <string>
#include <vector>

#include "editor/rules/rich_view.h"

namespace quilm::test {

struct Cell {
  char ch = 0;
  bool bold = false, italic = false, underline = false;
  long color = 0;
};

class RichModel : public RichView {
 public:
  std::vector<Cell> cells;
  long caret = 0;
  std::optional<long> pending;  // a colour set for the next insertion
  bool visible = true;
  int colorSets = 0;
  int hides = 0;

  // Appends text in one format.
  void Add(const std::string& text, bool bold = false, long color = 0, bool italic = false,
           bool underline = false) {
    for (char c : text) cells.push_back({c, bold, italic, underline, color});
  }
  std::string Text() const override {
    std::string t;
    for (const Cell& c : cells) t += c.ch;
    return t;
  }
  long SelStart() const override { return caret; }
  void setSelStart(long start) override {
    caret = start;
    pending.reset();
  }
  std::optional<bool> SelBold() const override { return Before().bold; }
  std::optional<bool> SelItalic() const override { return Before().italic; }
  std::optional<bool> SelUnderline() const override { return Before().underline; }
  std::optional<long> SelColor() const override { return pending ? *pending : Before().color; }
  void setSelColor(long color) override {
    pending = color;
    ++colorSets;
  }
  void setSelText(const std::string& text) override {
    Cell format = Before();
    if (pending) format.color = *pending;
    for (char c : text) {
      format.ch = c;
      cells.insert(cells.begin() + caret++, format);
    }
    pending.reset();
  }
  void setVisible(bool on) override {
    if (!on) ++hides;
    visible = on;
  }

 private:
  Cell Before() const { return caret > 0 ? cells[static_cast<std::size_t>(caret - 1)] : Cell{}; }
};

}  // namespace quilm::test
