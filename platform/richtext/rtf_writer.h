#pragma once
// Writes runs as RTF in the form a rich-text control writes: a header with code page 1252, a font
// table and a colour table, then each run with its full character format, "\par" for each line
// break, and the document's closing paragraph mark.
#include <string>
#include <string_view>
#include <vector>

#include "platform/richtext/rtf_document.h"

namespace quilm {

// The font and colour tables of one RTF text. Entries are only ever added, so text written with
// earlier indices stays valid while the tables grow.
class RtfTables {
 public:
  explicit RtfTables(std::string defaultFont = "Arial");
  void Reset(std::string defaultFont);
  int FontIndex(const std::string& name);
  // Index into the colour table; entry 0 is the "automatic" colour and never used by the writer.
  int ColorIndex(long color);
  std::string Header() const;
  // The control words that start a text run in `format` ("\plain\f0\fs20\cf1"), with its font
  // and colour added to the tables. The last few are kept: a transcript's lines take turns among
  // a handful of formats, and each is measured and written again and again.
  const std::string& FormatWords(const CharFormat& format);
  // How many times the words were made rather than found kept.
  long FormatWordsMadeForTests() const { return wordsMade_; }

 private:
  std::vector<std::string> fonts_;
  std::vector<long> colors_;
  struct KeptWords {
    CharFormat format;
    std::string words;
  };
  static constexpr std::size_t kKeptWords = 8;
  std::vector<KeptWords> words_;
  std::size_t nextWords_ = 0;  // the slot a new one takes once all are used
  long wordsMade_ = 0;
};

// A line break inside the content, and the end of every RTF text: the closing paragraph mark that
// the reader takes as the end of the last paragraph, not as a line break of its own. Neither is
// written as "\par }", so a caller that strips that sequence changes nothing.
inline constexpr std::string_view kRtfLineBreak = "\\par\r\n";
inline constexpr std::string_view kRtfEnd = "\\par\r\n}";

// One run with its format: "\plain\f0\fs20\cf1 text" or the format and a picture group.
std::string RtfRun(const Run& run, RtfTables& tables);
// The same, written at the end of `out`.
void AppendRtfRun(std::string& out, const Run& run, RtfTables& tables);
// A text run and a picture run written from their parts, for callers that hold them apart.
void AppendRtfTextRun(std::string& out, const CharFormat& format, std::string_view text, RtfTables& tables);
void AppendRtfPictureRun(std::string& out, const CharFormat& format, const RtfPicture& picture,
                         RtfTables& tables);
// The same with the picture's digits written before (by AppendRtfPictureDigits).
void AppendRtfPictureRun(std::string& out, const CharFormat& format, const RtfPicture& picture,
                         RtfTables& tables, std::string_view digits);
// A picture's bytes as its group carries them: two hex digits a byte, a line break every 64 bytes.
void AppendRtfPictureDigits(std::string& out, std::string_view data);
// Text with the RTF escapes: "\\", "\{", "\}", "\tab ", "\'hh" for bytes 128 to 255 and control
// bytes; a CR LF becomes a line break.
void AppendRtfText(std::string& out, std::string_view text);

std::string WriteRtf(const RunList& runs, const std::string& defaultFont = "Arial");

}  // namespace quilm
