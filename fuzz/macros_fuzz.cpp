// Fuzzes the readers of the user's data files that the main window runs from: the macro runner's
// reading of "Macros.dat" (the macro named by the input's first line), and the count and the
// random thought of "Thoughts.dat"; any file contents must pass without fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mainwin/rules/data_files.h"
#include "mainwin/rules/transcript_panel.h"
#include "protocol/slash_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t lineEnd = input.find('\n');
  const std::string name = lineEnd == std::string::npos ? input : input.substr(0, lineEnd);
  if (const auto text = quilm::MacroText(input, name)) quilm::MacroBody("Lobby", *text);
  quilm::CountThoughts(input);
  std::string thought;
  for (int n : {0, 1, static_cast<int>(size % 97)}) quilm::PickThought(input, n, thought);
  return 0;
}
