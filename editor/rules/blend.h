#pragma once
// Colouring with the blend queue and the blender's model. The queue is a list of items
// "-RRR-GGG-BBB-" (three digits each, 0 to 255); packed, it is three bytes a colour (red, green,
// blue), the form of the blend settings. A selection is blended in as segments, one from each
// queue colour to the next, each cut into parts of one colour that step from the segment's start
// colour towards its end colour.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shared_state.h"
#include "editor/rules/rich_view.h"

namespace quilm {

struct QueueColor {
  int red = 0, green = 0, blue = 0;
  long Value() const { return red + 256L * green + 65536L * blue; }
  friend bool operator==(const QueueColor&, const QueueColor&) = default;
};

// "-005-128-255-" for red 5, green 128, blue 255.
std::string QueueItem(const QueueColor& color);
// The numbers at positions 2 to 4, 6 to 8 and 10 to 12 of an item.
QueueColor QueueItemColor(std::string_view item);
// The packed colours of a queue, and a packed text's colours (a last incomplete colour is
// dropped).
std::string PackQueue(const std::vector<std::string>& items);
std::vector<QueueColor> UnpackColors(std::string_view packed);

// A number box's value: its leading number, rounded half to even, brought into 0 to 255.
int ChannelValue(std::string_view text);
// The "Alternate by" count: its leading number, 1 when below 1 or none, at most 255.
int AltStepValue(std::string_view text);

// The scheme table: row 0 is "(Default)"; rows 1 to count - 1 are the saved schemes.
inline constexpr int kMaxSchemes = 100;
using SchemeTable = std::array<BlendScheme, kMaxSchemes>;
// The answer "New..." offers: "Scheme #" and the new scheme's index.
std::string NewSchemeName(int count);
// Adds a scheme named `name` that starts red, then blue, at row `count`; false (and nothing
// changes) when the table is full.
bool AddScheme(SchemeTable& table, int& count, const std::string& name);
// Removes row `index` (above 0); the rows behind it move up one place.
void RemoveScheme(SchemeTable& table, int& count, int index);

// The smallest part size p from 1 up for which n / p * 10 + n + m + 22 is at most `limit`
// (n the text's length, m the length of the rest of the box). When none fits but the text would
// fit without any colour change (n + m + 22 at most the limit), one colour per segment (the
// text's length). Nothing when even that is too long: the text is left as it was.
std::optional<int> PartSize(int n, int m, int limit);

struct BlendSegment {
  int start = 0;  // from 0
  int length = 0;
  int from = 0;  // queue colour at its start
  int to = 0;    // queue colour it steps towards
  friend bool operator==(const BlendSegment&, const BlendSegment&) = default;
};
// The segments of a text of n characters over a queue of `colours` colours (at least one).
std::vector<BlendSegment> BlendSegments(int n, int colours);

// One part as it is inserted: its text (CR written as CR LF), its colour, and whether the colour
// is set for it (a visible part whose colour differs from the last one set).
struct ColorPart {
  std::string text;
  long color = 0;
  bool setColor = false;
  friend bool operator==(const ColorPart&, const ColorPart&) = default;
};
std::vector<ColorPart> ColorParts(std::string_view text, const QueueColor& start, const QueueColor& end,
                                  int partSize);

// Inserts `text` at the box's caret part by part, from the start colour towards the end colour.
void ColorMeX(RichView& box, std::string_view text, const QueueColor& start, const QueueColor& end,
              int partSize);
// Inserts `text` (line breaks as a lone CR) at `start`, coloured segment by segment from the
// queue with parts of `partSize` (see PartSize). The box is hidden meanwhile and visible after.
// An empty queue inserts nothing.
void BlendItX(RichView& box, long start, std::string_view text, const std::vector<QueueColor>& queue,
              int partSize);

}  // namespace quilm
