#pragma once
// The content of a rich-text box as plain data: runs of 8-bit text sharing one character format,
// and inline pictures. The RTF reader and writer work on this, without any window.
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

struct CharFormat {
  std::string fontName;  // Windows-1252 bytes
  double fontSize = 10;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  long color = 0;  // red + 256 * green + 65536 * blue

  bool operator==(const CharFormat&) const = default;
};

// A picture as it came in an RTF picture group: the group's control words (for example
// "\wmetafile8\picw312\pich312") and the picture's bytes. Both are written back unchanged.
struct RtfPicture {
  std::string header;
  std::string data;

  bool operator==(const RtfPicture&) const = default;
};

// One run: text, or (when isPicture) one picture. A line break in text is always CR LF; a lone
// CR or LF is plain text, one character.
struct Run {
  CharFormat format;
  std::string text;
  bool isPicture = false;
  RtfPicture picture;
};

using RunList = std::vector<Run>;

// Appends text in the given format, joining it to the last run when that has the same format.
void AppendText(RunList& runs, const CharFormat& format, std::string_view text);
// The plain text of the runs; a picture counts as one space.
std::string PlainText(const RunList& runs);

}  // namespace quilm
