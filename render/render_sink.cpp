#include "render/render_sink.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/richtext/rich_text_box.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_writer.h"

namespace quilm {

namespace {

constexpr long kBoxEnd = std::numeric_limits<long>::max();  // the box cuts it to its end

// A size as the transcript gets it back from RTF, which counts half points.
double HalfPoints(double points) {
  return static_cast<double>(std::clamp(std::lround(points * 2), 1L, 3276L)) / 2;
}

// A name the font table of an RTF text carries unchanged: at most 31 characters, printable,
// none that the table escapes, no spaces at either end.
bool PlainFontName(const std::string& name) {
  if (name.empty() || name.size() > 31 || name.front() == ' ' || name.back() == ' ') return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x80 || c == ';' || c == '\\' || c == '{' || c == '}') return false;
  }
  return true;
}

}  // namespace

void BoxSink::ToEnd() {
  box_.setSelStart(kBoxEnd);
}
void BoxSink::Text(const std::string& text) {
  box_.setSelText(text);
}
void BoxSink::Rtf(const std::string& rtf) {
  box_.setSelRTF(rtf);
}
void BoxSink::Bold(bool on) {
  box_.setSelBold(on);
}
void BoxSink::Italic(bool on) {
  box_.setSelItalic(on);
}
void BoxSink::Underline(bool on) {
  box_.setSelUnderline(on);
}
void BoxSink::Color(long color) {
  box_.setSelColor(color);
}
void BoxSink::FontName(const std::string& name) {
  box_.setSelFontName(name);
}
void BoxSink::FontSize(double points) {
  box_.setSelFontSize(points);
}
std::optional<bool> BoxSink::IsBold() const {
  return box_.SelBold();
}
std::optional<bool> BoxSink::IsItalic() const {
  return box_.SelItalic();
}
std::optional<bool> BoxSink::IsUnderline() const {
  return box_.SelUnderline();
}
std::optional<long> BoxSink::CurrentColor() const {
  return box_.SelColor();
}

// Not one constructor delegating to the other: that would name `own_` before this object is
// one, which the sanitizers rightly report.
RunSink::RunSink(CharFormat plain) : plain_(std::move(plain)), runs_(own_) {
  plain_.fontSize = HalfPoints(plain_.fontSize);
  format_ = plain_;
}

RunSink::RunSink(CharFormat plain, RunList& into) : plain_(std::move(plain)), runs_(into) {
  plain_.fontSize = HalfPoints(plain_.fontSize);
  format_ = plain_;
}

void RunSink::Text(const std::string& text) {
  // A byte 00 never reaches a transcript through RTF, so none reaches it here either.
  if (text.find('\0') == std::string::npos) {
    if (!text.empty()) AppendText(runs_, format_, text);
    return;
  }
  std::string kept = text;
  std::erase(kept, '\0');
  if (!kept.empty()) AppendText(runs_, format_, kept);
}

void RunSink::Rtf(const std::string& rtf) {
  // What the RTF does not set itself continues the current format; typing goes on in the format
  // of what it ended with.
  if (!lastRtfValid_ || lastRtf_ != rtf || !(lastRtfFormat_ == format_)) {
    lastRtf_ = rtf;
    lastRtfFormat_ = format_;
    lastRtfRuns_ = ReadRtf(rtf, format_, plain_);
    for (Run& run : lastRtfRuns_) run.format.fontSize = HalfPoints(run.format.fontSize);
    lastRtfValid_ = true;
  }
  for (const Run& run : lastRtfRuns_) {
    format_ = run.format;
    if (run.isPicture)
      runs_.push_back(run);
    else
      AppendText(runs_, run.format, run.text);
  }
}

void RunSink::Color(long color) {
  format_.color = color & 0xFFFFFF;
}

void RunSink::FontName(const std::string& name) {
  if (name.empty()) return;
  if (PlainFontName(name)) {
    format_.fontName = name;
    return;
  }
  // Any other name is what the transcript would read back from the RTF that held it. The
  // renderer sets the same few names again and again, between changes of bold or colour that
  // do not touch the name read back, so the last one is remembered by the names alone.
  static std::string lastName, lastPlain, lastCurrent, lastResult;
  if (name != lastName || plain_.fontName != lastPlain || format_.fontName != lastCurrent) {
    Run probe;
    probe.format = format_;
    probe.format.fontName = name;
    probe.text = "x";
    const RunList back = ReadRtf(WriteRtf({probe}, plain_.fontName), format_, plain_);
    lastName = name;
    lastPlain = plain_.fontName;
    lastCurrent = format_.fontName;
    lastResult = back.empty() ? format_.fontName : back.front().format.fontName;
  }
  format_.fontName = lastResult;
}

void RunSink::FontSize(double points) {
  if (points > 0 && points <= 1638) format_.fontSize = HalfPoints(points);
}

}  // namespace quilm
