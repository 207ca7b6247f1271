// Fuzzes the room catalogue reader in its three kinds of fetch: any page reads without fault,
// the same whether it arrives whole or cut in two, and no listed name holds a control byte or
// the wire separator, and no list takes more than its cap. The first byte picks the kind, the next two the
// cut.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "web/rules/room_catalogue.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// 1 for a control byte: looked up per byte, so that checking a name costs no comparison per byte.
struct ControlBytes {
  unsigned char flag[256];
  constexpr ControlBytes() : flag() {
    for (int c = 0; c < 0x20; ++c) flag[c] = 1;
  }
};
constexpr ControlBytes kControlBytes;

bool Clean(std::string_view s) {
  unsigned char control = 0;
  for (const char c : s) control |= kControlBytes.flag[static_cast<unsigned char>(c)];
  return control == 0 && s.find("\xC0\x80") == std::string_view::npos;
}

// The entries of a fetch's three reads (the two pieces and the end), kept as they came so that
// the lists are not copied into one.
using Reads = std::array<std::vector<quilm::ListEntry>, 3>;

Reads Read(int mode, std::string_view page, size_t cut, quilm::RoomCatsTable& cats,
           quilm::RoomSlotsTable& slots) {
  quilm::CatalogueReader reader(mode, cats, slots);
  return {reader.Feed(page.substr(0, cut)), reader.Feed(page.substr(cut)), reader.Finish()};
}

size_t Count(const Reads& reads) {
  return reads[0].size() + reads[1].size() + reads[2].size();
}

const quilm::ListEntry& At(const Reads& reads, size_t i) {
  for (const auto& part : reads) {
    if (i < part.size()) return part[i];
    i -= part.size();
  }
  __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int mode = data[0] % 4;
  const std::string_view page(reinterpret_cast<const char*>(data) + 3, size - 3);
  const size_t cut = ((static_cast<size_t>(data[1]) << 8) | data[2]) % (page.size() + 1);
  static quilm::RoomCatsTable cats1, cats2;
  static quilm::RoomSlotsTable slots1, slots2;
  const Reads whole = Read(mode, page, page.size(), cats1, slots1);
  const Reads split = Read(mode, page, cut, cats2, slots2);
  const size_t count = Count(whole);
  Check(count == Count(split));
  // A list never takes more than its cap, however many entries the page names.
  Check(static_cast<int>(count) <=
        (mode == quilm::kCategories ? quilm::kMaxListedCategories : quilm::kMaxListedRooms));
  for (size_t i = 0; i < count; ++i) {
    const quilm::ListEntry& entry = At(whole, i);
    Check(entry.text == At(split, i).text && entry.data == At(split, i).data);
    Check(Clean(entry.text));
  }
  Check(cats1 == cats2);
  for (const auto& row : cats1) Check(Clean(row[0]) && Clean(row[1]));
  return 0;
}
