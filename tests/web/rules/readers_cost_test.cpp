// The web readers must cost what a reply's length costs: a room catalogue of thousands of rooms,
// a buddy line of thousands of names, a read of many lines and a long text to encode. Allocations
// and their bytes are counted, never timed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "web/rules/account_reply.h"
#include "web/rules/http.h"
#include "web/rules/page_text.h"
#include "web/rules/room_catalogue.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> allocated{0};

void* CountedMalloc(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocated.fetch_add(size, std::memory_order_relaxed);
  }
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = CountedMalloc(size)) return p;
  throw std::bad_alloc();
}
// The standard library's temporary buffers allocate without throwing and free through the
// plain delete below, so this form must come from the same place.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedMalloc(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace quilm {
namespace {

struct Cost {
  std::size_t allocations = 0;
  std::size_t bytes = 0;
};

// The allocations `work` makes.
template <typename Work>
Cost CostOf(const Work& work) {
  allocations = 0;
  allocated = 0;
  counting = true;
  work();
  counting = false;
  return {allocations.load(), allocated.load()};
}

TEST(ReadersCost, ACatalogueOfThousandsOfRoomsAllocatesAFewTimesNotOncePerRoom) {
  // Every room twice, the second time in capitals: the repeats are told apart case-blind
  // however large the set of seen names has grown.
  constexpr int kRooms = 2000;
  std::string page;
  for (int i = 0; i < kRooms; ++i)
    page +=
        "<li><a href=\"/?cmd=join&args=R" + std::to_string(i) + "\">Room " + std::to_string(i) + "</a> (1)\n";
  for (int i = 0; i < kRooms; ++i)
    page +=
        "<li><a href=\"/?cmd=join&args=R" + std::to_string(i) + "\">ROOM " + std::to_string(i) + "</a> (1)\n";
  RoomCatsTable cats;
  RoomSlotsTable slots;
  std::vector<ListEntry> entries;
  const Cost cost = CostOf([&] {
    CatalogueReader reader(kMainRooms, cats, slots);
    entries = reader.Feed(page);
  });
  ASSERT_EQ(entries.size(), static_cast<size_t>(kRooms));
  EXPECT_EQ(entries.back().text, "Room 1999");
  // The list, the seen names' buffer, places and table, and the slot values: no allocation per
  // room (a node per seen name would be thousands).
  EXPECT_LT(cost.allocations, 64u);
}

TEST(ReadersCost, ABuddyLineOfThousandsOfNamesReadsNoMoreThanTheTableTakes) {
  std::string reply = "BEGIN BUDDYLIST\nFriends:";
  for (int i = 0; i < 5000; ++i) reply += "buddy" + std::to_string(i) + ",";
  reply += "\nEND BUDDYLIST\n";
  BuddyReply read;
  const Cost cost = CostOf([&] { read = ParseBuddyReply(reply); });
  ASSERT_EQ(read.buddies.size(), static_cast<size_t>(kMaxBuddies));
  EXPECT_EQ(read.buddies.back(), "buddy255");
  // The table's names and their list; listing all 5000 names first would take far more.
  EXPECT_LT(cost.bytes, static_cast<size_t>(kMaxBuddies) * 200);
}

TEST(ReadersCost, LinesWholeInOneReadAreHandedOverWithoutACopyAndAnEncodingAllocatesOnce) {
  std::string chunk;
  for (int i = 0; i < 1000; ++i) chunk += "line " + std::to_string(i) + "\r\n";
  LineCarry carry(true);
  size_t lines = 0;
  const LineCarry::LineFn take = [&](std::string_view line) { lines += line.empty() ? 0 : 1; };
  EXPECT_EQ(CostOf([&] { carry.Feed(chunk, take); }).allocations, 0u);
  EXPECT_EQ(lines, 1000u);

  std::string encoded;
  const Cost cost = CostOf([&] { encoded = URLEnc(chunk); });
  EXPECT_EQ(cost.allocations, 1u);
  EXPECT_EQ(encoded.substr(0, 14), "line+0%0D%0Ali");
}

}  // namespace
}  // namespace quilm
