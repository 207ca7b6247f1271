/*
 * Holds the 16-entry colour table and the conversions between a colour value (red + 256 * green +
 * 65536 * blue), its tag name, its six hex digits and the colour box's text. ReCode walks a
 * RichView one character at a time. It moves the caret behind each character to read that
 * character's format, and writes a tag only where bold, italic, underline or colour differs from
 * the previous character. It puts the caret back afterwards. SmartTrim and CharCt work on plain
 * strings and need no box.
 */
#include "editor/rules/tag_text.h"

#include <vector>

#include "core/numbers.h"
#include "core/strings.h"

namespace quilm {

namespace {

// For example, Rgb(0xC0, 0, 0) is 192 and Rgb(0, 0, 0xFF) is 16711680.
constexpr long Rgb(int red, int green, int blue) {
  return red + 256L * green + 65536L * blue;
}

}  // namespace

const std::array<EditorColor, 16> kEditorColors = {{
    {"Black", Rgb(0x00, 0x00, 0x00)},
    {"Blue", Rgb(0x00, 0x00, 0xC0)},
    {"Green", Rgb(0x00, 0xC0, 0x00)},
    {"Aqua", Rgb(0x00, 0xC0, 0xC0)},
    {"Red", Rgb(0xC0, 0x00, 0x00)},
    {"Pink", Rgb(0xC0, 0x00, 0xC0)},
    {"Yellow", Rgb(0xC0, 0xC0, 0x00)},
    {"Grey", Rgb(0xC0, 0xC0, 0xC0)},
    {"Light Black", Rgb(0x80, 0x80, 0x80)},
    {"Cyan", Rgb(0x00, 0x00, 0xFF)},
    {"Light Green", Rgb(0x00, 0xFF, 0x00)},
    {"Light Aqua", Rgb(0x00, 0xFF, 0xFF)},
    {"Orange", Rgb(0xFF, 0x00, 0x00)},
    {"Light Pink", Rgb(0xFF, 0x00, 0xFF)},
    {"Light Yellow", Rgb(0xFF, 0xFF, 0x00)},
    {"White", Rgb(0xFF, 0xFF, 0xFF)},
}};

// Linear scan from the front; the first entry with an equal value gives the index.
std::optional<int> EditorColorIndex(long color) {
  for (std::size_t i = 0; i < kEditorColors.size(); ++i)
    if (kEditorColors[i].color == color) return static_cast<int>(i);
  return std::nullopt;
}

// at() throws std::out_of_range for an index outside 0 to 15; a negative index converts to a huge
// size and throws as well.
std::string EditorColorTag(int index) {
  return Replace(kEditorColors.at(static_cast<std::size_t>(index)).name, "Light ", "L");
}

std::string RgbDigits(long color) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The low byte is taken first, so red comes out first: 16711680 gives "0000FF".
  for (int shift : {0, 8, 16}) {
    const int v = static_cast<int>((color >> shift) & 0xFF);
    out += kHex[v >> 4];
    out += kHex[v & 15];
  }
  return out;
}

std::string ColorBoxText(std::optional<long> color) {
  if (!color) return "Black";
  if (const auto i = EditorColorIndex(*color)) return kEditorColors[static_cast<std::size_t>(*i)].name;
  return RgbDigits(*color);
}

std::optional<long> ColorFromBoxText(std::string_view text) {
  for (const EditorColor& c : kEditorColors)
    if (EqualsCI(text, c.name)) return c.color;
  if (text.size() != 6) return std::nullopt;
  const auto value = ParseHex(text);
  if (!value) return std::nullopt;
  // The digits are read red first, the reverse of the stored order: "0000FF" parses to 255, which
  // gives blue 255 and the value 16711680.
  const long red = (*value >> 16) & 0xFF, green = (*value >> 8) & 0xFF, blue = *value & 0xFF;
  return red + 256 * green + 65536 * blue;
}

std::string ReCode(RichView& box, std::optional<long> plainColor) {
  struct State {
    bool bold = false, italic = false, underline = false;
    std::optional<long> color;  // none differs from every colour
  };
  const long caret = box.SelStart();
  const std::string text = box.Text();
  std::string out;
  const State lineStart{false, false, false, plainColor};
  State state = lineStart;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    // A CR or an LF resets to the line-start state without writing closing tags, so the next
    // line's tags are worked out from plain again.
    if (ch == '\r' || ch == '\n') {
      out += ch;
      state = lineStart;
      continue;
    }
    // With the caret behind character i, the Sel getters report that character's format. Box
    // positions match the indexes of Text() because both count CR LF as two.
    box.setSelStart(static_cast<long>(i) + 1);
    // A format that cannot be read is taken as unchanged.
    const bool bold = box.SelBold().value_or(state.bold);
    const bool italic = box.SelItalic().value_or(state.italic);
    const bool underline = box.SelUnderline().value_or(state.underline);
    const std::optional<long> read = box.SelColor();
    const std::optional<long> color = read ? read : state.color;
    if (bold != state.bold) out += bold ? "<B>" : "</B>";
    if (italic != state.italic) out += italic ? "<I>" : "</I>";
    if (underline != state.underline) out += underline ? "<U>" : "</U>";
    // Once known, the colour never goes back to none, so a change always writes an opening tag. A
    // colour equal to plainColor at a line's start writes nothing.
    if (color != state.color && color) {
      const auto index = EditorColorIndex(*color);
      out += index ? "<" + EditorColorTag(*index) + ">" : "<#" + RgbDigits(*color) + ">";
    }
    out += ch;
    state = {bold, italic, underline, color};
  }
  box.setSelStart(caret);
  box.setVisible(true);
  return out;
}

std::string SmartTrim(std::string_view text) {
  struct Line {
    std::string tags, body;
  };
  std::vector<Line> lines;
  // Each CR becomes an LF, so a CR LF yields an extra empty piece, which the blank-line check
  // below drops.
  for (const std::string& raw : Split(Replace(text, "\r", "\n"), "\n")) {
    std::string body = Trim(raw);
    if (body.empty()) continue;
    std::string tags;
    // Leading tags: each "<" ... ">" at the front; a space between two ends them.
    while (!body.empty() && body[0] == '<') {
      const std::size_t close = body.find('>');
      if (close == std::string::npos) break;
      tags += body.substr(0, close + 1);
      body.erase(0, close + 1);
    }
    lines.push_back({tags, body});
  }
  // Takes the fewest leading spaces among lines that have body text; it stays npos when no line
  // has any, and then becomes 0.
  std::size_t common = std::string::npos;
  for (const Line& l : lines) {
    const std::size_t first = l.body.find_first_not_of(' ');
    if (first != std::string::npos) common = std::min(common, first);
  }
  if (common == std::string::npos) common = 0;
  std::string out;
  for (const Line& l : lines) {
    if (l.body.empty()) continue;  // tags alone go, tags and all
    out += l.tags + l.body.substr(std::min(common, l.body.size())) + "\r\n";
  }
  // Removes the CR LF added behind the last line.
  if (!out.empty()) out.resize(out.size() - 2);
  return out;
}

int CharCt(std::string_view text, std::string_view find) {
  if (find.empty()) return 0;
  int count = 0;
  // Each search resumes behind the previous match, so "aaaa" holds "aa" twice, not three times.
  for (std::size_t at = text.find(find); at != std::string_view::npos; at = text.find(find, at + find.size()))
    ++count;
  return count;
}

}  // namespace quilm
