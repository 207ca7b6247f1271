/*
 * Turns a piece of text and a queue of colours into coloured runs for a rich-text view, and keeps
 * the blender's stored data. Queue entries are "-RRR-GGG-BBB-" strings, packed three bytes per
 * colour and unpacked again, and scheme tables grow and shrink in place. PartSize picks how many
 * characters share one colour so the result fits a length limit. BlendSegments splits the text
 * between neighbouring queue colours, ColorParts steps the colour across each segment, and
 * BlendItX gathers every segment's parts and inserts them in one call while the view is hidden.
 */
#include "editor/rules/blend.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/strings.h"

namespace quilm {

namespace {

// Clamps, then pads to three digits: 7 gives "007", 300 gives "255".
std::string ThreeDigits(int value) {
  std::string digits = std::to_string(std::clamp(value, 0, 255));
  return std::string(3 - digits.size(), '0') + digits;
}

// Reads three characters from a 1-based position, so in "-010-200-255-" positions 2, 6 and 10 give
// 10, 200 and 255.
int Channel(std::string_view item, int from) {
  return std::clamp(static_cast<int>(Val(Mid(item, from, 3))), 0, 255);
}

}  // namespace

std::string QueueItem(const QueueColor& c) {
  return "-" + ThreeDigits(c.red) + "-" + ThreeDigits(c.green) + "-" + ThreeDigits(c.blue) + "-";
}

QueueColor QueueItemColor(std::string_view item) {
  return {Channel(item, 2), Channel(item, 6), Channel(item, 10)};
}

std::string PackQueue(const std::vector<std::string>& items) {
  std::string packed;
  for (const std::string& item : items) {
    const QueueColor c = QueueItemColor(item);
    packed += static_cast<char>(c.red);
    packed += static_cast<char>(c.green);
    packed += static_cast<char>(c.blue);
  }
  return packed;
}

std::vector<QueueColor> UnpackColors(std::string_view packed) {
  std::vector<QueueColor> colors;
  // Bytes left over after the last full triple are ignored.
  for (std::size_t i = 0; i + 2 < packed.size(); i += 3) {
    colors.push_back({static_cast<unsigned char>(packed[i]), static_cast<unsigned char>(packed[i + 1]),
                      static_cast<unsigned char>(packed[i + 2])});
  }
  return colors;
}

int ChannelValue(std::string_view text) {
  return std::clamp<int>(CLng(Val(text)), 0, 255);
}

int AltStepValue(std::string_view text) {
  const double v = Val(text);
  if (v < 1) return 1;
  return std::clamp<int>(CLng(v), 1, 255);
}

std::string NewSchemeName(int count) {
  return "Scheme #" + std::to_string(count);
}

bool AddScheme(SchemeTable& table, int& count, const std::string& name) {
  // Slot 0 is never filled here, and a full table is refused; the new scheme takes slot count.
  if (count < 1 || count >= kMaxSchemes) return false;
  table[static_cast<std::size_t>(count)] = {name, std::string("\xFF\0\0\0\0\xFF", 6)};
  ++count;
  return true;
}

void RemoveScheme(SchemeTable& table, int& count, int index) {
  // Shifts later schemes down one slot; the old last slot keeps its copy but falls outside count.
  if (index < 1 || index >= count) return;
  for (int i = index; i + 1 < count; ++i)
    table[static_cast<std::size_t>(i)] = table[static_cast<std::size_t>(i + 1)];
  --count;
}

// Tries part sizes from 1 up, counting about ten characters per colour change. With n=10, m=5 and
// limit 100, p=1 estimates 137 and p=2 estimates 87, so 2 is returned.
std::optional<int> PartSize(int n, int m, int limit) {
  if (n <= 0) return 1;
  for (int p = 1; p <= n; ++p) {
    const double estimate = static_cast<double>(n) / p * 10 + n + m + 22;
    if (estimate <= limit) return p;
  }
  if (n + m + 22 <= limit) return n;
  return std::nullopt;
}

// With n=11 and 3 colours, l=5 and r=1, which gives segments 0..4 (colour 0 to 1) and 5..10 (1 to
// 2); the last segment takes the remainder.
std::vector<BlendSegment> BlendSegments(int n, int colours) {
  std::vector<BlendSegment> segments;
  if (n <= 0 || colours <= 0) return segments;
  const bool single = colours == 1;
  const int s = single ? 1 : colours - 1;
  int l = n / s;
  int r = n - l * s;
  // Fewer characters than gaps: each character becomes its own segment, and later queue colours go
  // unused.
  if (l * s == 0) {
    l = 1;
    r = 0;
  }
  int k = 0;
  for (int pos = 1; pos <= n - r; pos += l, ++k) {
    const bool last = pos + l - 1 >= n - r;
    segments.push_back({pos - 1, last ? l + r : l, single ? 0 : k, single ? 0 : k + 1});
    if (last) break;
  }
  return segments;
}

std::vector<ColorPart> ColorParts(std::string_view text, const QueueColor& start, const QueueColor& end,
                                  int partSize) {
  std::vector<ColorPart> parts;
  if (text.empty()) return parts;
  const int size = partSize <= 0 ? 1 : partSize;
  // The working colour is single precision, as the steps have always been computed.
  float work[3] = {static_cast<float>(start.red), static_cast<float>(start.green),
                   static_cast<float>(start.blue)};
  const float diff[3] = {static_cast<float>(end.red - start.red), static_cast<float>(end.green - start.green),
                         static_cast<float>(end.blue - start.blue)};
  // An 11-character text with parts of 1 takes 10 steps, so the last part lands on the end colour;
  // a one-character text takes none.
  const float steps = static_cast<float>(text.size() - 1) / static_cast<float>(size);
  std::optional<long> lastSet;
  for (std::size_t pos = 0; pos < text.size(); pos += static_cast<std::size_t>(size)) {
    const std::string_view part = text.substr(pos, static_cast<std::size_t>(size));
    long color = 0;
    // Packs red in the low byte and blue in the high one: red + green*256 + blue*65536.
    for (int c = 2; c >= 0; --c) color = color * 256 + static_cast<long>(std::nearbyint(work[c]));
    // Spaces, line breaks and empty parts set no colour, and a visible part repeating the last
    // colour set does not set it again.
    const bool visible = !(part == "\r" || part == " " || part.empty());
    ColorPart out{Replace(part, "\r", "\r\n"), color, visible && color != lastSet};
    if (visible) lastSet = color;
    parts.push_back(std::move(out));
    if (steps != 0) {
      for (int c = 0; c < 3; ++c) work[c] = std::clamp(work[c] + diff[c] / steps, 0.0f, 255.0f);
    }
  }
  return parts;
}

void ColorMeX(RichView& box, std::string_view text, const QueueColor& start, const QueueColor& end,
              int partSize) {
  for (const ColorPart& part : ColorParts(text, start, end, partSize)) {
    if (part.setColor) box.setSelColor(part.color);
    box.setSelText(part.text);
  }
}

void BlendItX(RichView& box, long start, std::string_view text, const std::vector<QueueColor>& queue,
              int partSize) {
  if (queue.empty()) return;
  // Through RichBoxView this also collapses the selection, so the runs go in at start.
  box.setSelStart(start);
  box.setVisible(false);
  // Every segment's parts, as ColorMeX inserts them, go into the box together.
  std::vector<ColorRun> runs;
  const int n = static_cast<int>(text.size());
  for (const BlendSegment& seg : BlendSegments(n, static_cast<int>(queue.size()))) {
    for (ColorPart& part : ColorParts(
             text.substr(static_cast<std::size_t>(seg.start), static_cast<std::size_t>(seg.length)),
             queue[static_cast<std::size_t>(seg.from)], queue[static_cast<std::size_t>(seg.to)], partSize)) {
      // A run without a colour keeps the colour of the run before it.
      runs.push_back({std::move(part.text), part.setColor ? std::optional<long>(part.color) : std::nullopt});
    }
  }
  box.InsertColorRuns(runs);
  box.setVisible(true);
}

}  // namespace quilm
