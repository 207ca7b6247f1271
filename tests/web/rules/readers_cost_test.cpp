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

// Reads a page of the main rooms' catalogue into `entries` and `slots`, counting what only the
// read allocates.
test::Allocations FeedCatalogue(const std::string& page, RoomSlotsTable& slots,
                                std::vector<ListEntry>& entries) {
  RoomCatsTable cats;
  return test::AllocationsOf([&] {
    CatalogueReader reader(kMainRooms, cats, slots);
    entries = reader.Feed(page);
  });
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
  RoomSlotsTable slots;
  std::vector<ListEntry> entries;
  const test::Allocations cost = FeedCatalogue(page, slots, entries);
  ASSERT_EQ(entries.size(), static_cast<size_t>(kRooms));
  EXPECT_EQ(entries.back().text, "Room 1999");
  // The list, the seen names' buffer, places and table, and the slot values: no allocation per
  // room (a node per seen name would be thousands).
  EXPECT_LT(cost.count, 64u);
}

TEST(ReadersCost, LongRoomNamesAreCopiedOnceEachIntoTheListAndNowhereElse) {
  // Names too long to sit inside a string object: each costs the allocation of its entry's text,
  // not also one for its cleaned copy and one for its lower-cased copy. Every third name needs
  // cleaning and every fourth is a repeat in other letters, which costs nothing once read.
  constexpr int kRooms = 2000;
  std::string page;
  for (int i = 0; i < kRooms; ++i) {
    const std::string number = std::to_string(i % 4 == 3 ? i - 1 : i);
    const std::string name = (i % 4 == 3 ? "A LONG ROOM NAME " : "A long room name ") + number;
    page += "<li><a href=\"/?cmd=join&args=R" + std::to_string(i) + (i % 3 == 0 ? "&exp=e" + number + "#" : "") +
            "\">" + (i % 3 == 1 ? "\x01" : "") + name + "</a> (" + (i % 3 == 2 ? "\x02" : "") + "7)\n";
  }
  RoomSlotsTable slots;
  // The slots' values fit inside their strings; what the table held before is freed, not counted.
  std::vector<ListEntry> entries;
  const test::Allocations cost = FeedCatalogue(page, slots, entries);
  ASSERT_EQ(entries.size(), static_cast<size_t>(kRooms - kRooms / 4));
  EXPECT_EQ(entries[1].text, "A long room name 1");
  EXPECT_EQ(slots[0], "e0'7");
  EXPECT_EQ(slots[2], "'7");  // the count cleaned of its control byte
  // One per listed name, and a few for the list, the seen names and the reused buffers.
  EXPECT_LT(cost.count, entries.size() + 64);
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
