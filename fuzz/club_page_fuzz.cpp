// Fuzzes the club search page reader: any page reads without fault, gives the same clubs and
// the same "more pages" mark whole or cut in two, never a club id or name with a control byte,
// and the club table never passes its size. The first two bytes pick the cut.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "web/rules/club_search.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool Clean(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return s.find("\xC0\x80") == std::string_view::npos;
}

std::vector<quilm::Club> Read(std::string_view page, size_t cut, bool& more) {
  quilm::ClubPageReader reader("clubs.example.net");
  std::vector<quilm::Club> out = reader.Feed(page.substr(0, cut));
  // Each later read's clubs are moved over at once, so the list grows once per read.
  const auto append = [&out](std::vector<quilm::Club> more) {
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  };
  append(reader.Feed(page.substr(cut)));
  append(reader.Finish());
  more = reader.MorePages();
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view page(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t cut = ((static_cast<size_t>(data[0]) << 8) | data[1]) % (page.size() + 1);
  bool more1 = false, more2 = false;
  const auto whole = Read(page, page.size(), more1);
  const auto split = Read(page, cut, more2);
  Check(more1 == more2 && whole.size() == split.size());
  quilm::ClubTable table;
  for (size_t i = 0; i < whole.size(); ++i) {
    Check(whole[i].id == split[i].id && whole[i].name == split[i].name &&
          whole[i].description == split[i].description);
    Check(Clean(whole[i].id) && Clean(whole[i].name) && !whole[i].id.empty());
  }
  for (int round = 0; round < 3; ++round) table.Add(whole);
  Check(table.Count() <= quilm::kMaxClubs);
  return 0;
}
