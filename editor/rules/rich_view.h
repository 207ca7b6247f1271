#pragma once
// The few things the editor's tag-text and colouring rules ask of a rich-text box, so that they
// run over the platform's box in the windows and over a plain model in tests. Positions count
// from 0 and a line break counts two (CR LF), as the box's text shows it. Colours are
// red + 256 * green + 65536 * blue.
#include <optional>
#include <string>
#include <vector>

namespace quilm {

// Text to insert and the colour it is set in; without one it takes the colour in effect.
struct ColorRun {
  std::string text;
  std::optional<long> color;
};

class RichView {
 public:
  virtual ~RichView() = default;
  virtual std::string Text() const = 0;
  virtual long SelStart() const = 0;
  // Puts the caret at `start` with nothing selected.
  virtual void setSelStart(long start) = 0;
  // The format with the caret right behind a character is that character's; nothing when it
  // cannot be read.
  virtual std::optional<bool> SelBold() const = 0;
  virtual std::optional<bool> SelItalic() const = 0;
  virtual std::optional<bool> SelUnderline() const = 0;
  virtual std::optional<long> SelColor() const = 0;
  // The colour the next insertion takes.
  virtual void setSelColor(long color) = 0;
  // Inserts at the caret (replacing the selection); the caret goes behind the text.
  virtual void setSelText(const std::string& text) = 0;
  virtual void setVisible(bool on) = 0;
  // Inserts the runs at the caret one after the other, as setting each colour and inserting
  // each text would. A box may do it in one step.
  virtual void InsertColorRuns(const std::vector<ColorRun>& runs) {
    for (const ColorRun& run : runs) {
      if (run.color) setSelColor(*run.color);
      setSelText(run.text);
    }
  }
};

}  // namespace quilm
