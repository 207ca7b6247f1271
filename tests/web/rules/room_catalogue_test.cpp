// The room catalogue reader: categories, main rooms with expansions, user rooms, and the same
// entries however the network cut the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/rules/page_text.h"
#include "web/rules/room_catalogue.h"

namespace quilm {
namespace {

struct Read {
  std::vector<ListEntry> entries;
  RoomCatsTable cats;
  RoomSlotsTable slots;
};

// Reads `page` in reads cut at the given offsets.
Read ReadCut(int mode, const std::string& page, const std::vector<size_t>& cuts) {
  Read r;
  CatalogueReader reader(mode, r.cats, r.slots);
  size_t from = 0;
  auto take = [&](std::vector<ListEntry> got) { r.entries.insert(r.entries.end(), got.begin(), got.end()); };
  for (const size_t cut : cuts) {
    take(reader.Feed(page.substr(from, cut - from)));
    from = cut;
  }
  take(reader.Feed(page.substr(from)));
  take(reader.Finish());
  return r;
}

Read ReadWhole(int mode, const std::string& page) {
  return ReadCut(mode, page, {});
}

std::vector<std::string> Texts(const Read& r) {
  std::vector<std::string> out;
  for (const ListEntry& e : r.entries) out.push_back(e.text + "=" + std::to_string(e.data));
  return out;
}

// A categories page as the room-list host sends it, header lines included; the last line has
// no line end.
const std::string kCategoryPage =
    "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
    "<html><body><table>\r\n"
    "<tr><td><a href=\"/c/roomlist/newlist.html?.x=1&.rmcat=1600000002\">Computers</a></td></tr>\r\n"
    "<tr><td>&nbsp;&nbsp;<a href=\"/c/roomlist/newlist.html?.rmcat=1600000003&.x=1\">Linux</a></td></tr>\r\n"
    "<tr><td>&nbsp;&nbsp;&nbsp;<a href=\"x?.rmcat=1600000004\"> Kernel </a></td></tr>\r\n"
    "<tr><td>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"x?.rmcat=1600000005\">Drivers</A></td></tr>\r\n"
    "<tr><td><a href=\"x?.rmcat=1600000006\">computers</a></td></tr>\r\n"
    "<tr><td>&nbsp;<a href=\"x?.rmcat=16000x7\">Music</a></td></tr>\r\n"
    "<tr><td><a href=\"x?.rmcat=1600000008\"></a></td></tr>\r\n"
    "<p>no link here</p>\r\n"
    "<tr><td><a href=\"x?.rmcat=1600000009\">Sports</a></td></tr>";

TEST(CatalogueReader, CategoriesWithIndentationDuplicatesAndTheUnterminatedLastLine) {
  const Read r = ReadWhole(kCategories, kCategoryPage);
  EXPECT_EQ(Texts(r),
            (std::vector<std::string>{"Computers=1600000002", " Linux=1600000003", "- Kernel=1600000004",
                                      "-- Drivers=1600000005", "Music=16000", "Sports=1600000009"}));
  // The duplicate "computers" wrote its values into the row the next category then took.
  EXPECT_EQ(r.cats[0][0], "1600000002");
  EXPECT_EQ(r.cats[1][1], "Linux");
  EXPECT_EQ(r.cats[4][0], "16000x7");
  EXPECT_EQ(r.cats[4][1], "Music");
  EXPECT_EQ(r.cats[5][1], "Sports");
}

// Main rooms in page order; the list sorts them, the slots follow the page.
const std::string kRoomPage =
    "HTTP/1.0 200 OK\r\n\r\n"
    "<li><a href=\"/?cmd=join&args=Zebra\">Zebra</a> (12)\n"
    "<a name=\"x\" href=\"newlist.html?.rmcat=1&exp=Linux%20Help#top\">more</a>\n"
    "<li><a href=\"/?cmd=join&args=Linux+Help\"> Linux Help </a> ( 31 )\n"
    "<li><a href=\"/?cmd=join&args=Apple\">Apple</A>\n"
    "<li><a href=\"/?cmd=join&args=zebra\">ZEBRA</a> (1)\n"
    "<li><a href=\"/?cmd=join&args=Bee&exp=Bee#\">Bee</a> (7)\n"
    "<li>a broken <a href=\"/?cmd=join&args=X\">X\n";

TEST(CatalogueReader, MainRoomsKeepTheirExpansionAndCountInPageOrderSlots) {
  const Read r = ReadWhole(kMainRooms, kRoomPage);
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"Zebra=0", "Linux Help=1", "Apple=2", "Bee=3"}));
  EXPECT_EQ(r.slots[0], "'12");
  EXPECT_EQ(r.slots[1], "Linux%20Help'31");
  EXPECT_EQ(r.slots[2], "'");  // no count: empty
  EXPECT_EQ(r.slots[3], "Bee'7");
  const RoomSlot split = SplitSlot(r.slots[1]);
  EXPECT_EQ(split.expansion, "Linux%20Help");
  EXPECT_EQ(split.count, "31");
  EXPECT_EQ(SplitSlot("42").count, "42");
}

TEST(CatalogueReader, UserRoomsInPageOrderWithTheirCounts) {
  const Read r = ReadWhole(kUserRooms, kRoomPage);
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"Zebra=12", "Linux Help=31", "Apple=0", "Bee=7"}));
}

TEST(CatalogueReader, EveryCutOfARecordedPageAndOneByteReadsGiveTheSameEntries) {
  for (const auto& [mode, page] : std::vector<std::pair<int, std::string>>{
           {kCategories, kCategoryPage}, {kMainRooms, kRoomPage}, {kUserRooms, kRoomPage}}) {
    const Read whole = ReadWhole(mode, page);
    for (size_t cut = 0; cut <= page.size(); ++cut) {
      const Read r = ReadCut(mode, page, {cut});
      ASSERT_EQ(Texts(r), Texts(whole)) << "mode " << mode << " cut at " << cut;
      ASSERT_EQ(r.slots, whole.slots) << "cut at " << cut;
      ASSERT_EQ(r.cats, whole.cats) << "cut at " << cut;
    }
    std::vector<size_t> every;
    for (size_t i = 1; i < page.size(); ++i) every.push_back(i);
    const Read bytes = ReadCut(mode, page, every);
    EXPECT_EQ(Texts(bytes), Texts(whole));
    EXPECT_EQ(bytes.slots, whole.slots);
  }
}

TEST(CatalogueReader, LimitsOfTheTables) {
  std::string cats, rooms;
  for (int i = 0; i < 70; ++i)
    cats += "<a href=\"?.rmcat=" + std::to_string(i) + "\">C" + std::to_string(i) + "</a>\n";
  for (int i = 0; i < 2100; ++i) rooms += "<a href=\"?cmd=join&args=R\">R" + std::to_string(i) + "</a> (1)\n";
  // Each list stops at its table's size: the rest of the page is read past.
  const Read c = ReadWhole(kCategories, cats);
  EXPECT_EQ(c.entries.size(), 60u);
  EXPECT_EQ(c.cats[59][1], "C59");
  const Read r = ReadWhole(kMainRooms, rooms);
  ASSERT_EQ(r.entries.size(), 2049u);
  EXPECT_EQ(r.entries[2048].data, 2048);
  EXPECT_EQ(r.slots[2048], "'1");
  EXPECT_EQ(ReadWhole(kUserRooms, rooms).entries.size(), 2049u);
}

TEST(CatalogueReader, NamesLoseControlBytesAndTheWireSeparator) {
  const std::string page =
      "<a href=\"?cmd=join&args=x\">Evil\x01/quit\xC0\x80name\x1B</a> (1)\r"
      "<a href=\"?cmd=join&args=x&exp=a\tb#\">Two\xC0\x01\x80</a> (2)\n";
  const Read r = ReadWhole(kMainRooms, page);
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"Evil/quitname=0", "Two=1"}));
  EXPECT_EQ(r.slots[1], "ab'2");
}

TEST(CatalogueReader, ANameLosesWhatItMustWhereverItStands) {
  // Each byte to take out, and a wire separator, at every place of a name of 17 bytes: in the
  // first or second eight tested at once, or among the last ones tested apart. A byte from 128 on
  // that is no separator stays.
  const std::string plain(17, 'n');
  for (std::size_t at = 0; at + 2 <= plain.size(); ++at) {
    SCOPED_TRACE(at);
    for (const char c : {'\x01', '\x1F', '\t'}) {
      std::string name = plain;
      name[at] = c;
      std::string buffer;
      EXPECT_EQ(CleanWebName(name, buffer), std::string(16, 'n'));
    }
    std::string pair = plain;
    pair.replace(at, 2, "\xC0\x80");
    std::string buffer;
    EXPECT_EQ(CleanWebName(pair, buffer), std::string(15, 'n'));
    std::string kept = plain;
    kept[at] = '\xE9';
    EXPECT_EQ(CleanWebName(kept, buffer), kept);
  }
}

TEST(CatalogueReader, RepeatsAreToldInAnyCaseOfTheCodePageAndOnlyThere) {
  // Each pair is read as two rooms of one page: a repeat lists one entry, two rooms list two.
  // Names run past a word of eight bytes, past the 64 bytes lowered on the stack, and hold bytes
  // from 128 on in either word; "[" and "{", "@" and "`", "×" and "÷" differ by the case bit
  // without being a case pair.
  const std::string longName(70, 'q');
  struct Case {
    std::string first, second;
    bool repeat;
  } cases[] = {
      {"Linux Help Room", "LINUX HELP ROOM", true},
      {"\xC4rger", "\xE4RGER", true},                // Ä and ä in the first word
      {"Caf\xE9 Society", "CAF\xC9 SOCIETY", true},  // é and É in the first word
      {"Evening Caf\xE9", "EVENING CAF\xC9", true},  // in the second word
      {"Stra\xDFsse", "STRA\xDFSSE", true},          // ß has no capital here
      {longName + "X", longName + "x", true},
      {longName + "\xD6", longName + "\xF6", true},  // Ö and ö past the stack
      {"Room [1]", "Room {1}", false},
      {"@home room", "`home room", false},
      {"Times \xD7 two", "Times \xF7 two", false},
      {longName + "[", longName + "{", false},
  };
  for (const Case& c : cases) {
    const std::string page = "<a href=\"?cmd=join&args=1\">" + c.first +
                             "</a> (1)\n<a href=\"?cmd=join&args=2\">" + c.second + "</a> (2)\n";
    for (const int mode : {kMainRooms, kUserRooms}) {
      const Read r = ReadWhole(mode, page);
      ASSERT_EQ(r.entries.size(), c.repeat ? 1u : 2u) << c.first << " / " << c.second;
      EXPECT_EQ(r.entries[0].text, c.first);
    }
  }
}

TEST(CatalogueReader, MarkersAndClosingTagsAtTheEdgesOfALine) {
  struct Case {
    std::string line;
    std::vector<std::string> want;  // the user rooms listed
  } cases[] = {
      {"<a href=\"?cmd=join&args=x\">Name</a>", {"Name=0"}},
      {"<a href=\"?cmd=join&args=x\">Name</A> (5)", {"Name=5"}},
      {"<a href=\"?cmd=join&args=x\">Name</a", {}},       // no ">" to close it
      {"<a href=\"?cmd=join&args=x\">Name</b> (5)", {}},  // not the closing link tag
      {"<a href=\"?cmd=join&args=x\">Name< /a></a>", {"Name< /a>=0"}},
      {"<a href=\"?cmd=join&args", {}},               // the marker cut short
      {"cmd=join&args=>N</a>", {"N=0"}},              // the marker at the line's start
      {"<a href=\"?cmd=join&ARGS=x\">Name</a>", {}},  // the marker has one case
      {"<a href=\"?cmd=join&args=x\">  Spaced  </a> ( 7 )", {"Spaced=7"}},
      {"<a href=\"?cmd=join&args=x\">   </a>", {}},                    // nothing but spaces
      {"<a href=\"?cmd=join&args=x\">Del\x7F</a> ()", {"Del\x7F=0"}},  // DEL is kept
      {"<a href=\"?cmd=join&args=x\">Tab\tName</a> (\x01"
       "3)",
       {"TabName=3"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Texts(ReadWhole(kUserRooms, c.line + "\n")), c.want) << c.line;
    EXPECT_EQ(Texts(ReadWhole(kUserRooms, c.line)), c.want) << c.line << " (no line end)";
  }
  // An expansion value at the line's end, and one with spaces and a control byte around it.
  const Read r = ReadWhole(kMainRooms,
                           "x&exp=  e\x02v #\n<a href=\"?cmd=join&args=x\">A</a> (1)\n"
                           "<a href=\"?cmd=join&args=x&exp=#\">B</a> (2)\n&exp=");
  EXPECT_EQ(Texts(r), (std::vector<std::string>{"A=0", "B=1"}));
  EXPECT_EQ(r.slots[0], "ev'1");
  EXPECT_EQ(r.slots[1], "'2");
}

TEST(CatalogueRequest, PathsPerModeAndTheEncodedExpansion) {
  struct Case {
    int mode;
    long id;
    const char* exp;
    const char* host;
    const char* want;
  };
  const Case cases[] = {
      {kCategories, 0, "", "EUR.rooms.example.net",
       "GET /c/roomlist/catlist.html?.x=1&.rmcat=20401578&.inadult=2"},
      {kCategories, 0, "", "127.0.0.1:8080", "GET /c/roomlist/catlist.html?.x=1&.rmcat=&.inadult=2"},
      {kMainRooms, 20377088, "", "h", "GET /c/roomlist/newlist.html?.x=1&.rmcat=20377088&.inadult=2"},
      {kUserRooms, 7, "", "h", "GET /c/roomlist/auidx.html?.x=1&.rmcat=7&.inadult=2"},
      {kInstances, 7, "Linux Help&x=1 HTTP", "h",
       "GET /c/roomlist/newlist.html?.x=1&.rmcat=7&exp=Linux+Help%26x%3D1+HTTP&.inadult=2"},
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogueRequest(c.mode, c.id, c.exp, c.host), c.want);
  EXPECT_FALSE(IsRegionalHost("eu.rooms"));
}

}  // namespace
}  // namespace quilm
