#pragma once
// The stand-alone editor's preview of a macro, as pure rules: display text (tags already turned
// into codes) cut into runs, each with the bold, italic, underline and colour it is drawn in.
// Every line starts plain in pink (#C000C0); the codes for bold, italic, underline, reset and the
// colours, hex colour codes, and hex tags the conversion left behind change the runs that follow.
#include <string>
#include <string_view>
#include <vector>

namespace quilm::emblor {

// The colour every line starts in, pink.
inline constexpr long kLineStartColor = 0xC000C0;

struct PreviewRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  long color = 0;  // red + 256 * green + 65536 * blue

  bool operator==(const PreviewRun&) const = default;
};

// The colour of hex digits written red, green, blue ("FF8000" is orange): the pairs are read in
// reverse as one unsigned hexadecimal number up to the first character that is no hex digit.
long HexDigitsColor(std::string_view digits);

// The procedures count positions in 16 bits, so a line longer than this is previewed only up to
// this many characters, as the client's renderer cuts it; its line break still ends it. Drawing
// a longer line would cost the rich box's line layout time that grows with the square of the
// line's length.
inline constexpr std::size_t kMaxPreviewLine = 32767;

// Whether a line of `text` (lines end at CR LF, which is not counted) is longer than `maxLine`.
bool HasOverlongLine(std::string_view text, std::size_t maxLine = kMaxPreviewLine);

// The runs of `text` in order, each line cut to `maxLine` characters (a smaller limit than the
// preview's lets a fuzzing target reach the cut with short inputs). A leading byte 00 is
// removed from `text` itself; an empty text gives no runs. A line break stays at the end of its
// line's last run. A tag or code that holds a line break joins the lines on either side of it,
// and the joined line is cut to the limit too. `anyCut`, when given, tells whether any line was.
std::vector<PreviewRun> PreviewRuns(std::string& text, bool* anyCut = nullptr,
                                    std::size_t maxLine = kMaxPreviewLine);

}  // namespace quilm::emblor
