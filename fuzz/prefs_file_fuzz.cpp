// Fuzzes the preferences file reader with any bytes: nothing may fault, and whatever it read
// must write out and read back to the same record (so a damaged file never grows worse at the
// next save).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mainwin/rules/prefs_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quilm::PrefsRecord record;
  quilm::ReadPrefs(bytes, record);
  quilm::ReadAccountFields(bytes);
  quilm::NamesFromBlock(bytes);
  record.dispStyles.resize(quilm::kPrefsDispStyles);
  for (std::string& style : record.dispStyles) style.resize(4, '\0');
  record.soundEvents.resize(16);
  for (auto& row : record.blendRows) row.colors.resize(row.colors.size() / 3 * 3);
  record.defaultBlend.resize(record.defaultBlend.size() / 3 * 3);
  record.legacyPass.clear();
  record.legacyCookie.clear();
  const std::string written = quilm::WritePrefs(record);
  quilm::PrefsRecord again;
  if (quilm::ReadPrefs(written, again) != 67) std::abort();
  if (quilm::WritePrefs(again) != written) std::abort();
  return 0;
}
