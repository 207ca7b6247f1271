// Fuzzes the one reader and writer of "Emotions.dat" and "Macros.dat" together: any bytes read,
// written and read again give the same records (names trimmed, a macro's last line without its
// end spaces unless they keep it from reading as a marker), and the written file is written
// again byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/strings.h"
#include "editor/rules/data_files.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Every kind of line end splits lines, so none may be left inside a name or a line.
void CheckOneLine(const std::string& text) {
  Check(text.find_first_of("\r\n") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilm;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const EmotionFile e1 = ReadEmotions(text);
  const std::string ew = WriteEmotions(e1.head, e1.entries);
  const EmotionFile e2 = ReadEmotions(ew);
  Check(e2.started && e2.entries.size() == e1.entries.size());
  for (std::size_t i = 0; i < e1.entries.size(); ++i) {
    EmoEntry want = e1.entries[i];
    want.name = Trim(want.name);
    Check(e2.entries[i] == want);
    CheckOneLine(want.name);
    CheckOneLine(want.self);
    CheckOneLine(want.at);
  }
  Check(WriteEmotions(e2.head, e2.entries) == ew);

  const MacroFile m1 = ReadMacros(text);
  const std::string mw = WriteMacros(m1.head, m1.entries);
  const MacroFile m2 = ReadMacros(mw);
  Check(m2.started && m2.entries.size() == m1.entries.size());
  for (std::size_t i = 0; i < m1.entries.size(); ++i) {
    MacEntry want = m1.entries[i];
    want.name = Trim(want.name);
    const std::string last = want.lines.empty() ? std::string() : RTrim(want.lines.back());
    if (!want.lines.empty() && last != "%START%" && UCase(last) != "%ENDMACRO%") want.lines.back() = last;
    Check(m2.entries[i] == want);
    CheckOneLine(want.name);
    for (const std::string& line : want.lines) CheckOneLine(line);
  }
  Check(WriteMacros(m2.head, m2.entries) == mw);
  MacroNames(text);
  EmotionNames(text);
  return 0;
}
