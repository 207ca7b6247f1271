#pragma once
// Where the renderer writes: a rich-text box itself, or a list of runs that stands in for the
// hidden scratch box. Rendering a received line into the scratch box and handing its RTF over to
// the transcript wrote and read every line twice, and paid the scratch box's own layout on top;
// the runs carry the same formats straight to the transcript.
#include <optional>
#include <string>

#include "platform/richtext/rtf_document.h"

namespace quilm {

class RichTextBox;

// The calls the renderer makes on the box it writes in: text always goes at the end, with the
// insertion format that the format calls set.
class RenderSink {
 public:
  virtual ~RenderSink() = default;
  // Starts a text: a box's insertion point goes to its end (never over what the user selected);
  // the stand-in for an emptied scratch box types in the box's own font again.
  virtual void Begin() = 0;
  // Moves the insertion point to the end.
  virtual void ToEnd() = 0;
  virtual void Text(const std::string& text) = 0;
  virtual void Rtf(const std::string& rtf) = 0;
  virtual void Bold(bool on) = 0;
  virtual void Italic(bool on) = 0;
  virtual void Underline(bool on) = 0;
  virtual void Color(long color) = 0;
  virtual void FontName(const std::string& name) = 0;
  virtual void FontSize(double points) = 0;
  virtual std::optional<bool> IsBold() const = 0;
  virtual std::optional<bool> IsItalic() const = 0;
  virtual std::optional<bool> IsUnderline() const = 0;
  virtual std::optional<long> CurrentColor() const = 0;
};

// Writes into a box's selection, as a user's formatting would.
class BoxSink final : public RenderSink {
 public:
  explicit BoxSink(RichTextBox& box) : box_(box) {}
  void Begin() override { ToEnd(); }
  void ToEnd() override;
  void Text(const std::string& text) override;
  void Rtf(const std::string& rtf) override;
  void Bold(bool on) override;
  void Italic(bool on) override;
  void Underline(bool on) override;
  void Color(long color) override;
  void FontName(const std::string& name) override;
  void FontSize(double points) override;
  std::optional<bool> IsBold() const override;
  std::optional<bool> IsItalic() const override;
  std::optional<bool> IsUnderline() const override;
  std::optional<long> CurrentColor() const override;

 private:
  RichTextBox& box_;
};

// Collects runs as an emptied scratch box would hold them, with the formats a box would give
// them: the box's own font where no font was set, sizes a box accepts, colours as 24-bit values,
// sizes in the half points that its RTF carries them in.
class RunSink final : public RenderSink {
 public:
  // `plain`: the format an emptied scratch box types in.
  explicit RunSink(CharFormat plain);
  // Appends the runs to `into` instead of a list of its own (joining the first to the last one
  // there when the formats are the same, as one text rendered after the other would).
  RunSink(CharFormat plain, RunList& into);
  void Begin() override { format_ = plain_; }
  void ToEnd() override {}
  void Text(const std::string& text) override;
  void Rtf(const std::string& rtf) override;
  void Bold(bool on) override { format_.bold = on; }
  void Italic(bool on) override { format_.italic = on; }
  void Underline(bool on) override { format_.underline = on; }
  void Color(long color) override;
  void FontName(const std::string& name) override;
  void FontSize(double points) override;
  std::optional<bool> IsBold() const override { return format_.bold; }
  std::optional<bool> IsItalic() const override { return format_.italic; }
  std::optional<bool> IsUnderline() const override { return format_.underline; }
  std::optional<long> CurrentColor() const override { return format_.color; }

  RunList& Runs() { return runs_; }

 private:
  CharFormat plain_;
  CharFormat format_;
  RunList own_;
  RunList& runs_;
  // The last RTF read, with the format it was read in: a line full of the same smiley reads its
  // picture group once.
  std::string lastRtf_;
  CharFormat lastRtfFormat_;
  RunList lastRtfRuns_;
  bool lastRtfValid_ = false;
};

}  // namespace quilm
