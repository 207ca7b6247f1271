// The web readers must cost what a reply's length costs: a room catalogue of thousands of rooms,
// a buddy line of thousands of names, a read of many lines and a long text to encode. Allocations
// and their bytes are counted, never timed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/counting_new.h"
#include "web/rules/account_reply.h"
#include "web/rules/http.h"
#include "web/rules/page_text.h"
#include "web/rules/room_catalogue.h"

namespace quilm {
namespace {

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
  const test::Allocations cost = test::AllocationsOf([&] {
    CatalogueReader reader(kMainRooms, cats, slots);
    entries = reader.Feed(page);
  });
  ASSERT_EQ(entries.size(), static_cast<size_t>(kRooms));
  EXPECT_EQ(entries.back().text, "Room 1999");
  // The list, the seen names' buffer, places and table, and the slot values: no allocation per
  // room (a node per seen name would be thousands).
  EXPECT_LT(cost.count, 64u);
}

TEST(ReadersCost, ABuddyLineOfThousandsOfNamesReadsNoMoreThanTheTableTakes) {
  std::string reply = "BEGIN BUDDYLIST\nFriends:";
  for (int i = 0; i < 5000; ++i) reply += "buddy" + std::to_string(i) + ",";
  reply += "\nEND BUDDYLIST\n";
  BuddyReply read;
  const test::Allocations cost = test::AllocationsOf([&] { read = ParseBuddyReply(reply); });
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
  EXPECT_EQ(test::AllocationsOf([&] { carry.Feed(chunk, take); }).count, 0u);
  EXPECT_EQ(lines, 1000u);

  std::string encoded;
  const test::Allocations cost = test::AllocationsOf([&] { encoded = URLEnc(chunk); });
  EXPECT_EQ(cost.count, 1u);
  EXPECT_EQ(encoded.substr(0, 14), "line+0%0D%0Ali");
}

}  // namespace
}  // namespace quilm
