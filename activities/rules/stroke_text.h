#pragma once
// The whiteboard's stroke text: one finished drawing action (a pen stroke, a line, a box, a
// text, a stamp) as fields joined by the byte 01: tool number, colour in wire form, the first
// point, then what the tool needs. The window builds it from mouse events (StrokeBuilder) and
// sends it in a 0x80 packet; every client, the sender included, draws it when the service relays
// it back, reading it with StrokeFields.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/wire.h"

namespace quilm {

// The separator of a stroke's fields.
inline constexpr char kListSep = ListSep[0];
// A pen or eraser stroke longer than this is sent and a new one begun at its last point.
inline constexpr size_t kStrokeCut = 500;

// Tool numbers as they travel.
enum GrafToolNumber {
  kToolText = 1,
  kToolPen = 2,
  kToolLine = 3,
  kToolRectangle = 4,
  kToolEllipse = 5,
  kToolHalfEllipse = 6,
  kToolSmiley = 7,
  kToolStamp = 8,
  kToolEraser = 9,
};

// Tools 3 to 6 carry a fill flag and an end point.
constexpr bool IsShapeTool(int tool) {
  return tool >= kToolLine && tool <= kToolHalfEllipse;
}

// A display colour (red + 256 green + 65536 blue) in the wire form FF RR GG BB, as a signed
// 32-bit number.
int32_t WireColor(long displayColor);
// A wire colour as a display colour, read from its hexadecimal digits (the top byte is not
// used; a value of fewer than eight digits is read as its digits say, see the tests).
long ARGB2Clr(int32_t value);

// The preset colours of the colour menu, in its order.
struct GrafPreset {
  const char* name;
  int32_t wire;
};
inline constexpr GrafPreset kGrafPresets[10] = {
    {"Black", -16777216}, {"Blue", -16777038},  {"Cyan", -16731470}, {"Grey", -8355712}, {"Green", -16731648},
    {"Pink", -20561},     {"Purple", -5111630}, {"Orange", -14336},  {"Red", -5111808},  {"Yellow", -256},
};

// The text tool's text as it may travel: a byte 00 or 01 would end or split the stroke at
// every receiver and the pair C0 80 would end the packet's field, so those bytes are dropped
// (the 80 of the pair becomes "?").
std::string CleanStrokeText(std::string_view text);

// The packet body for a stroke: the leading byte 00 sends it unconverted, then the kind "1",
// the separator C0 80 and the stroke.
std::string GraffitiBody(std::string_view stroke);

// Builds strokes from the canvas's mouse events.
class StrokeBuilder {
 public:
  // A press with any button but the right one: opens a stroke, dropping one left open.
  void Press(int tool, int32_t color, bool fill, int x, int y);
  // A move with the left button held or not: a pen or eraser stroke takes the point; a stroke
  // that grew past the cut is returned to be sent, and the next one begins at this point.
  std::optional<std::string> Move(bool leftHeld, int x, int y);
  // A release at (x, y), or Enter in the text box, with the text box's text: the stroke to
  // send, if any. The text tool sends nothing while its text is empty and keeps the stroke
  // open for the text still to be typed; a release without an open stroke sends nothing.
  std::optional<std::string> Release(int x, int y, std::string_view text);

  bool Open() const { return !buf_.empty(); }
  int Tool() const { return tool_; }
  const std::string& Buffer() const { return buf_; }  // StrokeBuf

 private:
  void Point(int x, int y);
  std::string buf_;
  int tool_ = 0;
  int32_t color_ = 0;
  bool fill_ = false;
};

// Reads a received stroke one field at a time, without copying: the runs between separators,
// an empty one where two separators meet or one ends the data.
class StrokeFields {
 public:
  explicit StrokeFields(std::string_view data);
  // Data without any separator is no stroke at all.
  bool Any() const { return any_; }
  bool Next(std::string_view& field);
  // The next field read as ReadCoordinate(field, previous) reads it. A plain whole number (the
  // fields of a drawn stroke) is read as it is scanned, without a search for its end first.
  bool NextCoordinate(int& value, int previous);

 private:
  std::string_view data_;
  size_t at_ = 0;
  bool any_;
  bool done_;
};

// A tool number or coordinate: the field's leading number rounded half to even (0 when the
// field does not begin with a number); `previous` when that number does not fit 16 bits, a
// number too large for any reading ("1e999") included.
int ReadCoordinate(std::string_view field, int previous);
// A colour field: the leading number rounded into 32 bits; black (0) when it does not fit.
int32_t ReadColorField(std::string_view field);
// The fill flag: "true" in any letter case.
bool ReadFillFlag(std::string_view field);

}  // namespace quilm
