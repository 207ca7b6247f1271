// Fuzzes the room catalogue reader in its three kinds of fetch: any page reads without fault,
// the same whether it arrives whole or cut in two, and no listed name holds a control byte or
// the wire separator, and no list takes more than its cap. The first byte picks the kind, the next two the
// cut.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "web/rules/room_catalogue.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

bool Clean(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return s.find("\xC0\x80") == std::string_view::npos;
}

std::vector<quilm::ListEntry> Read(int mode, std::string_view page, size_t cut, quilm::RoomCatsTable& cats,
                                   quilm::RoomSlotsTable& slots) {
  quilm::CatalogueReader reader(mode, cats, slots);
  std::vector<quilm::ListEntry> out = reader.Feed(page.substr(0, cut));
  // Each later read's entries are moved over at once, so the list grows once per read.
  const auto append = [&out](std::vector<quilm::ListEntry> more) {
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  };
  append(reader.Feed(page.substr(cut)));
  append(reader.Finish());
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int mode = data[0] % 4;
  const std::string_view page(reinterpret_cast<const char*>(data) + 3, size - 3);
  const size_t cut = ((static_cast<size_t>(data[1]) << 8) | data[2]) % (page.size() + 1);
  static quilm::RoomCatsTable cats1, cats2;
  static quilm::RoomSlotsTable slots1, slots2;
  const auto whole = Read(mode, page, page.size(), cats1, slots1);
  const auto split = Read(mode, page, cut, cats2, slots2);
  Check(whole.size() == split.size());
  // A list never takes more than its cap, however many entries the page names.
  Check(static_cast<int>(whole.size()) <=
        (mode == quilm::kCategories ? quilm::kMaxListedCategories : quilm::kMaxListedRooms));
  for (size_t i = 0; i < whole.size(); ++i) {
    Check(whole[i].text == split[i].text && whole[i].data == split[i].data);
    Check(Clean(whole[i].text));
  }
  Check(cats1 == cats2);
  for (const auto& row : cats1) Check(Clean(row[0]) && Clean(row[1]));
  return 0;
}
