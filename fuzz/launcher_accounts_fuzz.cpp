// Fuzzes the launcher's reading of a folder's files as accounts, and the cleaning of a typed
// account name: nothing may fault, and a cleaned name never carries a path character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "launcher/rules/accounts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto row = quilm::ReadAccount("any.qmd", bytes, [](std::string_view s) { return std::string(s); });
  if (row && row->file != "any.qmd") std::abort();
  const std::string name = quilm::CleanAccountName(bytes.substr(0, 4096));
  if (name.find_first_of("/\\:") != std::string::npos) std::abort();
  quilm::RepS(bytes.substr(0, 4096), bytes.substr(0, 3), "xy");
  return 0;
}
