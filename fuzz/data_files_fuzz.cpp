// Fuzzes the one reader and writer of "Emotions.dat" and "Macros.dat" together: any bytes read,
// written and read again give the same records (names trimmed, a macro's last line without its
// end spaces unless they keep a line of its own from reading as a marker), and the written file
// is written again byte for byte; the editor's formatted view of the same bytes holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/strings.h"
#include "editor/rules/data_files.h"
#include "editor/rules/formatted_view.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Every kind of line end splits lines, so none may be left inside a name or a line. (Plain
// memchr: the library's searches add checks that a fuzzing build pays for on every record.)
void CheckOneLine(std::string_view text) {
  Check(text.empty() || (std::memchr(text.data(), '\r', text.size()) == nullptr &&
                         std::memchr(text.data(), '\n', text.size()) == nullptr));
}

// The readers' limit of records, set low so that short inputs pass it and keep a rest: the limit
// works the same at any size, and a file past the real one would take hundreds of kilobytes.
constexpr std::size_t kLimit = 40;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilm;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const EmotionFile e1 = ReadEmotions(text, kLimit);
  const std::string ew = WriteEmotions(e1.head, e1.entries, e1.rest);
  const EmotionFile e2 = ReadEmotions(ew, kLimit);
  Check(e2.started && e2.entries.size() == e1.entries.size() && e2.rest == e1.rest);
  for (std::size_t i = 0; i < e1.entries.size(); ++i) {
    const EmoEntry& want = e1.entries[i];
    const EmoEntry& got = e2.entries[i];
    const std::string_view name = Trimmed(want.name);
    Check(got.name == name && got.self == want.self && got.at == want.at);
    CheckOneLine(name);
    CheckOneLine(want.self);
    CheckOneLine(want.at);
  }
  Check(WriteEmotions(e2.head, e2.entries, e2.rest) == ew);

  const MacroFile m1 = ReadMacros(text, kLimit);
  const std::string mw = WriteMacros(m1.head, m1.entries, m1.rest);
  const MacroFile m2 = ReadMacros(mw, kLimit);
  Check(m2.started && m2.entries.size() == m1.entries.size() && m2.rest == m1.rest);
  for (std::size_t i = 0; i < m1.entries.size(); ++i) {
    const MacEntry& want = m1.entries[i];
    const MacEntry& got = m2.entries[i];
    const std::string_view name = Trimmed(want.name);
    Check(got.name == name && got.lines.size() == want.lines.size());
    CheckOneLine(name);
    for (std::size_t j = 0; j < want.lines.size(); ++j) {
      std::string_view line = want.lines[j];
      if (j + 1 == want.lines.size()) {
        const std::size_t kept = line.find_last_not_of(' ');
        const std::string_view last = line.substr(0, kept == std::string_view::npos ? 0 : kept + 1);
        // Only a line of the marker's length can be the marker: no upper-cased copy of others.
        const bool endMarker =
            last.size() == std::string_view("%ENDMACRO%").size() && UCase(last) == "%ENDMACRO%";
        // The first line is written behind the name on the name line, where it can never read as
        // a marker: only a later line keeps its end spaces to stay apart from one.
        const bool ownLine = j > 0;
        if (!ownLine || (last != "%START%" && !endMarker)) line = last;
      }
      Check(got.lines[j] == line);
      CheckOneLine(line);
    }
  }
  Check(WriteMacros(m2.head, m2.entries, m2.rest) == mw);
  MacroNames(text, kLimit);
  EmotionNames(text, kLimit);
  // The editor's formatted view of a macro read from the file: runs that hold text, each line's
  // break at the end of its last run.
  for (const FormattedRun& run : FormattedRuns(text)) {
    Check(!run.text.empty());
    const std::size_t crlf = run.text.find("\r\n");
    Check(crlf == std::string::npos || crlf + 2 == run.text.size());
  }
  return 0;
}
