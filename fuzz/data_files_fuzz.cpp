// Fuzzes the readers of "Emotions.dat", "Macros.dat" and "Thoughts.dat" with any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mainwin/rules/data_files.h"
#include "protocol/typed_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  quilm::EmotionRecords(text);
  const auto macros = quilm::MacroRecords(text);
  const auto names = quilm::MacroNames(text);
  if (names.size() > macros.size()) std::abort();
  if (quilm::CountThoughts(text) < 0) std::abort();
  return 0;
}
