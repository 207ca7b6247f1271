// The club search pages, the live events page, the private-room form and the favourites list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/rules/club_search.h"
#include "web/rules/live_events.h"
#include "web/rules/room_forms.h"

namespace quilm {
namespace {

// Host handed to the reader; the link to other.example.net in kClubPage yields no club, so only
// links on this host are kept.
const std::string kClubHost = "clubs.example.net";

// Six links, of which the first test expects three: the name's tags are stripped, a description's
// line break and doubled blank shrink to single blanks, and the control bytes and the C0 80 pair
// vanish from id and name. The link whose text is its own address, the one closed with a
// lower-case "</a>" and the one on another host give nothing.
const std::string kClubPage =
    "HTTP/1.0 200 OK\r\n\r\n<html><ul>\n"
    "<LI><A HREF=\"http://clubs.example.net/clubs/chess_fans\"><b>Chess</b> Fans</A> - All about "
    "<i>chess</i>. <LI>"
    "<a href=\"http://clubs.example.net/clubs/go\">Go Club</A> -  Stones\n and boards <p>next</p>"
    "<A HREF=\"http://clubs.example.net/clubs/url\">http://clubs.example.net/clubs/url</A> - x<LI>"
    "<a href=\"http://clubs.example.net/clubs/lower\">Lower</a> - not closed with capitals<LI>"
    "<A HREF=\"http://other.example.net/clubs/nope\">Elsewhere</A> - no<LI>"
    "<A HREF=\"http://clubs.example.net/clubs/evil\x0A/quit\">Evil\x01\xC0\x80One</A> - Bad";

// Everything one reader produced: clubs from every Feed and from Finish, in arrival order, plus
// the more-pages mark.
struct ClubRead {
  std::vector<Club> clubs;
  bool more = false;
};

// Cuts must be ascending and no larger than the page. For a 10-byte page and cuts {4}, bytes 0–3
// are fed, then bytes 4–9, then Finish.
ClubRead ReadClubs(const std::string& page, const std::vector<size_t>& cuts) {
  ClubPageReader reader(kClubHost);
  ClubRead r;
  size_t from = 0;
  // Appends rather than replaces, so clubs split across Feed and Finish calls are all compared.
  auto take = [&](std::vector<Club> got) { r.clubs.insert(r.clubs.end(), got.begin(), got.end()); };
  for (const size_t cut : cuts) {
    take(reader.Feed(page.substr(from, cut - from)));
    from = cut;
  }
  take(reader.Feed(page.substr(from)));
  // Finish runs after the last Feed so a club still open at the end of the page, like the last one
  // in kClubPage, is reported.
  take(reader.Finish());
  // Read only after Finish, so a "Next" link in the last bytes has been seen.
  r.more = reader.MorePages();
  return r;
}

// Joins id, name and description with "|", so one vector comparison checks all three fields and
// their order.
std::vector<std::string> ClubTexts(const ClubRead& r) {
  std::vector<std::string> out;
  for (const Club& c : r.clubs) out.push_back(c.id + "|" + c.name + "|" + c.description);
  return out;
}

TEST(ClubPageReader, ClubsFromLinkSegmentsWithExactCaseMarkers) {
  const ClubRead r = ReadClubs(kClubPage, {});
  EXPECT_EQ(ClubTexts(r),
            (std::vector<std::string>{"chess_fans|Chess Fans|All about chess.",
                                      "go|Go Club|Stones and boards", "evil/quit|EvilOne|Bad"}));
  // kClubPage has no link to a further results page.
  EXPECT_FALSE(r.more);
}

TEST(ClubPageReader, EveryCutAndOneByteReadsGiveTheSameClubsAndMark) {
  const std::string page = kClubPage + "<A HREF=\"/search/clubs?p=chess&b=20\">Next</A>";
  const ClubRead whole = ReadClubs(page, {});
  EXPECT_TRUE(whole.more);
  // Cuts at 0 and at page.size() include an empty Feed, which must change nothing.
  for (size_t cut = 0; cut <= page.size(); ++cut) {
    const ClubRead r = ReadClubs(page, {cut});
    ASSERT_EQ(ClubTexts(r), ClubTexts(whole)) << "cut at " << cut;
    ASSERT_EQ(r.more, whole.more) << "cut at " << cut;
  }
  std::vector<size_t> every;
  // Cuts 1 to size-1 feed one byte at a time; for a 3-byte page the cuts are {1, 2}.
  for (size_t i = 1; i < page.size(); ++i) every.push_back(i);
  EXPECT_EQ(ClubTexts(ReadClubs(page, every)), ClubTexts(whole));
}

TEST(ClubTable, NewClubsOnlyAndNoneBeyondTheTable) {
  ClubTable table;
  // Add returns how many new rows it stored; the repeated id "a" is not stored again, so 3 clubs
  // give 2.
  EXPECT_EQ(table.Add({{"a", "A", ""}, {"b", "B", ""}, {"a", "A again", ""}}), 2);
  EXPECT_EQ(table.Add({{"b", "B", ""}}), 0);  // a page that adds nothing new ends the paging
  std::vector<Club> many;
  // 1200 clubs, more than the table can hold.
  for (int i = 0; i < 1200; ++i) many.push_back({"c" + std::to_string(i), "C", ""});
  // Two rows are already used, so only kMaxClubs - 2 of the batch are stored, and that is the
  // count returned.
  EXPECT_EQ(table.Add(many), kMaxClubs - 2);
  EXPECT_TRUE(table.Full());
  // New rows follow the old ones: row 2 is the first club of this batch.
  EXPECT_EQ(table.Row(2).id, "c0");
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  // The search text is form-encoded: blanks become "+" and "&" becomes "%26"; the second argument
  // appears as "b=20".
  EXPECT_EQ(ClubSearchRequest("chess & go", 20), "GET /search/clubs?p=chess+%26+go&hc=1&hs=4680&h=s&b=20");
}

const std::string kEventPage =
    "HTTP/1.0 200 OK\r\n\r\n"
    "<a href=\"/?room=Before+Table \">not yet</a>\n"
    "<table><tr><td><b>LiVe EvEnTs</b></td></tr>\n"
    "<tr><td><a href=\"/?room=Star+Talk%21 \">Star Talk &amp; friends</a><br> 8pm</td></tr>\n"
    "<tr><td><a\thref=/?room=NoSpace>no-blank-after-the-value</a></td></tr>\n"
    "<tr><td><a href=\"/?room=Evil%0A%2Fquit \">x&#10;y</a></td></tr>\n"
    "</table>\n"
    "<a href=\"/?room=After+Table \">over</a>\n"
    "<b>live events</b><a href=\"/?room=Last \">no line end</a>";

std::vector<std::string> EventTexts(const std::string& page, const std::vector<size_t>& cuts) {
  EventReader reader;
  std::vector<std::string> out;
  auto take = [&](std::vector<LiveEvent> got) {
    for (const LiveEvent& e : got) out.push_back(e.room + "|" + e.text);
  };
  size_t from = 0;
  for (const size_t cut : cuts) {
    take(reader.Feed(page.substr(from, cut - from)));
    from = cut;
  }
  take(reader.Feed(page.substr(from)));
  take(reader.Finish());
  return out;
}

TEST(EventReader, RowsOfTheLiveEventsTableOnly) {
  EXPECT_EQ(EventTexts(kEventPage, {}),
            (std::vector<std::string>{"Star Talk!|Star Talk & friends 8pm", "|no-blank-after-the-value",
                                      "Evil/quit|xy", "Last|live eventsno line end"}));
}

TEST(EventReader, EveryCutGivesTheSameRowsAndTheTableIsLimited) {
  const std::vector<std::string> whole = EventTexts(kEventPage, {});
  for (size_t cut = 0; cut <= kEventPage.size(); ++cut)
    ASSERT_EQ(EventTexts(kEventPage, {cut}), whole) << "cut at " << cut;
  std::string many = "live events\n";
  for (int i = 0; i < 150; ++i) many += "<a href=\"?room=r" + std::to_string(i) + " \">E</a>\n";
  EXPECT_EQ(EventTexts(many, {}).size(), static_cast<size_t>(kMaxEvents));
}

TEST(PrivateRoomForm, BodyFieldsInOrder) {
  PrivateRoomForm form;
  form.title = "demo's room";
  form.topic = "Hi there";
  form.category = "20377088";
  form.maxUsers = 12;
  EXPECT_EQ(PrivateRoomBody(form),
            "name=demo%27s+room&secret=n&voice=y&topic=Hi+there&category=20377088&maxusers=12");
  form.visible = false;
  form.inviteOnly = true;
  form.voice = false;
  form.category = "";
  EXPECT_EQ(PrivateRoomBody(form),
            "name=demo%27s+room&secret=y&private=y&topic=Hi+there&category=0&maxusers=12");
}

TEST(PrivateRoomForm, AnswersAndWholeNumbers) {
  EXPECT_TRUE(ReadCreateAnswer("HTTP/1.0 200 OK\r\n\r\nCreated.").ok);
  const CreateAnswer taken = ReadCreateAnswer(
      "HTTP/1.0 409 Conflict\r\nX: y\r\n\r\n<html><b>A room of that\r\nname</b>  exists &amp; stays.</html>");
  EXPECT_FALSE(taken.ok);
  EXPECT_EQ(taken.error, "A room of that name exists & stays.");
  EXPECT_EQ(ReadCreateAnswer("HTTP/1.0 500 Oops\r\n\r\n").error,
            "The room was not created (HTTP/1.0 500 Oops).");
  EXPECT_FALSE(ReadCreateAnswer("").ok);
  EXPECT_FALSE(ReadCreateAnswer("garbage").ok);

  struct Case {
    const char* text;
    int want;  // -1: refused
  };
  const Case cases[] = {{"40", 40}, {" 2 ", 2},  {"99", 99},  {"1", -1},  {"100", -1},
                        {"", -1},   {"4.5", -1}, {"1e1", -1}, {"-5", -1}, {"99999999999", -1}};
  for (const Case& c : cases) {
    const auto v = WholeNumberIn(c.text, kMinRoomUsers, kMaxRoomUsers);
    EXPECT_EQ(v ? *v : -1, c.want) << c.text;
  }
}

TEST(FavList, AddMoveRemoveClearAndTheLimit) {
  FavList list(std::vector<FavRoomRow>{{"Quilm Newbies", "Newbies"}});
  EXPECT_TRUE(list.Add("Lobby"));
  EXPECT_TRUE(list.Add("Lobby"));  // the same room twice gives two rows
  list.SetTitle(1, "The Lobby");
  list.SetRoom(2, "Lobby:2");
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  EXPECT_TRUE(list.MoveUp(2));
  EXPECT_EQ(list.Row(1).Room, "Lobby:2");
  EXPECT_EQ(list.Row(2).Title, "The Lobby");
  EXPECT_TRUE(list.Remove(0));
  EXPECT_FALSE(list.Remove(5));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Row(0).Room, "Lobby:2");
  while (list.Add("x")) {
  }
  EXPECT_EQ(list.Count(), kMaxFavRooms);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace quilm
