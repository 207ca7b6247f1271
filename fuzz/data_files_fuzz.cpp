// Fuzzes the readers of "Emotions.dat", "Macros.dat" and "Thoughts.dat" with any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mainwin/rules/data_files.h"
#include "protocol/typed_input.h"

namespace {

// Every kind of line end splits lines, so none may be left inside a name or a line.
void CheckOneLine(const std::string& text) {
  if (text.find_first_of("\r\n") != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  quilm::EmotionRecords(text);
  for (const quilm::MacroRecord& m : quilm::MacroRecords(text)) {
    CheckOneLine(m.name);
    for (const std::string& line : m.lines) CheckOneLine(line);
  }
  quilm::MacroNames(text);
  quilm::CountThoughts(text);
  return 0;
}
