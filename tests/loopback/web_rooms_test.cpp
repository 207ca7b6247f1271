// The room directory pages of the loopback service: the shipped data file, the private-room
// form's checks and the form body's arrival.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "loopback/web_rooms.h"

namespace quilm::loopback {
namespace {

// Reports a failed parse against the test but returns the request anyway.
HttpRequest Request(const std::string& text) {
  HttpRequest r;
  EXPECT_EQ(ParseHttpRequest(text, r), HttpParse::kOk) << text;
  return r;
}

TEST(RoomPages, TheShippedCatalogueIsLargeAndItsRoomsExistOnTheChatSide) {
  std::ifstream in("room_catalogue.txt");  // next to the programs
  ASSERT_TRUE(in) << "room_catalogue.txt is not in the program folder";
  std::stringstream text;
  text << in.rdbuf();
  const RoomDirectoryData data = ParseRoomDirectory(text.str());
  size_t rooms = 0;
  for (const CatalogueCategory& c : data.categories) rooms += c.rooms.size();
  EXPECT_GE(data.categories.size(), 40u);
  EXPECT_GE(rooms, 300u);
  EXPECT_GE(data.clubs.size(), 30u);
  EXPECT_EQ(data.events.size(), 3u);
  // Load puts the catalogue's rooms into the Directory tables, where FindRoom reaches them, and a
  // room linked to an event carries its eventId.
  Directory tables;
  RoomPages pages;
  pages.Load(data, tables);
  EXPECT_NE(tables.FindRoom("Linux:3"), nullptr);
  EXPECT_FALSE(tables.FindRoom("Star Talk")->eventId.empty());
}

TEST(RoomPages, TheFormNeedsACookieANameAndARange) {
  Directory tables;
  Account a;
  a.id = "demo";
  a.password = "demo";
  tables.AddAccount(a);
  const std::string cookie = tables.IssueCookie(*tables.FindAccount("demo"), "t1", "t2");
  RoomPages pages;
  const ChatSide chat{[](const std::string&) { return 0; }};
  // Content-length is the body's exact size so the whole form arrives with the request; only the
  // first 12 characters, "HTTP/1.0" and the status code, are kept.
  auto post = [&](const std::string& body, bool withCookie) {
    std::string text = "POST /chat/create HTTP/1.0\r\nHost: h\r\n";
    if (withCookie) text += "Cookie: " + cookie + "; PU=t=1\r\n";
    text += "Content-length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return pages.Answer(Request(text), tables, chat)->reply.substr(0, 12);
  };
  const std::string good = "name=My+Room&secret=n&private=y&topic=Hi&category=7&maxusers=10";
  // No cookie gives 403 even for a good form. With the cookie, a newline in the name, a maxusers
  // of 100 or markup in the name gives 400, and the good form gives 200 once, then 409 because the
  // room exists.
  EXPECT_EQ(post(good, false), "HTTP/1.0 403");
  EXPECT_EQ(post("name=%0Abad&maxusers=10", true), "HTTP/1.0 400");
  EXPECT_EQ(post("name=x&maxusers=100", true), "HTTP/1.0 400");
  EXPECT_EQ(post("name=%3Cb%3E&maxusers=10", true), "HTTP/1.0 400");
  EXPECT_EQ(post(good, true), "HTTP/1.0 200");
  EXPECT_EQ(post(good, true), "HTTP/1.0 409");
  // The owner is found by "my room" though the room was made as "My Room", and private=y marks it
  // private.
  EXPECT_EQ(pages.OwnerOf("my room"), "demo");
  EXPECT_TRUE(tables.FindRoom("My Room")->isPrivate);

  // Paths outside the room pages get no answer, which leaves them to the other web handlers.
  EXPECT_EQ(pages.Answer(Request("GET /config/login HTTP/1.0\r\n\r\n"), tables, chat), std::nullopt);
}

}  // namespace
}  // namespace quilm::loopback
