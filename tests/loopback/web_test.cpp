// The account web host of the loopback service: request parsing and its two answers.
#include <gtest/gtest.h>

#include "core/strings.h"
#include "loopback/web.h"
#include "loopback/web_rooms.h"

namespace quilm::loopback {
namespace {

HttpRequest Parse(const std::string& text) {
  HttpRequest r;
  EXPECT_EQ(ParseHttpRequest(text, r), HttpParse::kOk) << text;
  return r;
}

TEST(LoopbackWeb, ParsesProxyAndDirectRequests) {
  const HttpRequest proxy = Parse(
      "GET HTTP://login.test:8080/config/login?.src=bl&login=a%2Db&n=1 HTTP/1.0\r\n"
      "Referer: x\r\nProxy-Connection: Close\r\nHost: login.test\r\n\r\n");
  // The absolute proxy URL is reduced to its path and host, QueryValue turns %2D into "-", and
  // Header finds "Proxy-Connection" by a lower-case name.
  EXPECT_EQ(proxy.method, "GET");
  EXPECT_EQ(proxy.host, "login.test");
  EXPECT_EQ(proxy.path, "/config/login");
  EXPECT_EQ(QueryValue(proxy.query, "login"), "a-b");
  EXPECT_EQ(proxy.Header("proxy-connection"), "Close");

  const HttpRequest direct = Parse("GET /config/get_buddylist?.src=bl HTTP/1.0\r\nHost: h.test:81\r\n\r\n");
  // The port in the Host header is dropped, leaving "h.test".
  EXPECT_EQ(direct.host, "h.test");
  EXPECT_EQ(direct.path, "/config/get_buddylist");

  HttpRequest r;
  // A header block with no closing blank line asks for more input. A request line without its
  // parts, a target not starting with "/", and 20000 bytes with no line end are rejected as bad
  // rather than awaited.
  EXPECT_EQ(ParseHttpRequest("GET /x HTTP/1.0\r\nHost: h", r), HttpParse::kNeedMore);
  EXPECT_EQ(ParseHttpRequest("NONSENSE\r\n\r\n", r), HttpParse::kBad);
  EXPECT_EQ(ParseHttpRequest("GET x HTTP/1.0\r\n\r\n", r), HttpParse::kBad);
  EXPECT_EQ(ParseHttpRequest(std::string(20000, 'a'), r), HttpParse::kBad);
}

TEST(LoopbackWeb, FormDecoding) {
  // Plus becomes a space, and %21 and lower-case %2d are decoded; a "%" without two hex digits
  // after it, as in "50%" or "%zz", stays as it is.
  EXPECT_EQ(FormDecode("a+b%21%2d"), "a b!-");
  EXPECT_EQ(FormDecode("50%"), "50%");
  EXPECT_EQ(FormDecode("%zz"), "%zz");
}

// Alice's password holds "&", so the log-in query must send it as %26, and her alias ally lets a
// log-in use another name.
class AccountHost : public ::testing::Test {
 protected:
  void SetUp() override {
    Account a;
    a.id = "alice";
    a.password = "s3cret&x";
    a.aliases = {"ally"};
    a.buddies = {"bob", "carol"};
    a.gender = 'f';
    directory.AddAccount(a);
  }
  WebAnswer Ask(const std::string& target, const std::string& cookie = {}) {
    // The log-in cookie is sent among unrelated PU and CHT cookies, which must not stop it from
    // being recognised.
    std::string text = "GET HTTP://login.test" + target + " HTTP/1.0\r\nHost: login.test\r\n";
    if (!cookie.empty()) text += "Cookie: " + cookie + "; PU=t=1; CHT=chid=alice&face=\r\n";
    // Each call of the token source returns the next of tok1, tok2 and so on, so the cookie values
    // of a log-in are known in advance.
    return AnswerAccountRequest(Parse(text + "\r\n"), directory,
                                [this] { return "tok" + std::to_string(++tokens); });
  }
  // The lines of a reply as the client cuts them.
  static std::vector<std::string> Lines(const std::string& reply) {
    std::vector<std::string> out;
    // Carriage returns become line breaks and empty pieces are dropped, so header lines and body
    // lines come out as one flat list.
    for (const std::string& l : Split(Replace(reply, "\r", "\n"), "\n")) {
      if (!l.empty()) out.push_back(l);
    }
    return out;
  }
  Directory directory;
  int tokens = 0;
};

TEST_F(AccountHost, LogInSetsACookieThatOpensTheBuddyList) {
  // The alias given in capitals, ALLY, logs in as alice, and %26 in the password decodes back to
  // "&".
  const WebAnswer login = Ask("/config/login?.src=bl&login=ALLY&passwd=s3cret%26x&n=1");
  std::string cookie;
  for (const std::string& line : Lines(login.reply)) {
    // Each Set-Cookie value is cut at its first ";" to drop its attributes, and the pairs are
    // joined with "; " as a Cookie header carries them.
    if (EqualsCI(Left(line, 11), "set-cookie:")) {
      const std::string value = Trim(line.substr(11));
      cookie += (cookie.empty() ? "" : "; ") + value.substr(0, value.find(';'));
    }
  }
  // The Y cookie takes the first token and the T cookie the second, along with the account id and
  // the gender letter f; the log line holds neither the password nor any token.
  EXPECT_EQ(cookie.substr(0, 37), "Y=v=1&n=tok1&l=alice&p=f; T=z=tok2&a=");
  EXPECT_EQ(directory.CookieOwner(cookie), &directory.Accounts()[0]);
  EXPECT_EQ(login.logLine.find("s3cret"), std::string::npos);
  EXPECT_EQ(login.logLine.find("tok"), std::string::npos);

  const std::vector<std::string> lines = Lines(Ask("/config/get_buddylist?.src=bl", cookie).reply);
  const std::vector<std::string> expected{"OK",
                                          "BEGIN BUDDYLIST",
                                          "Friends:bob,carol",
                                          "END BUDDYLIST",
                                          "BEGIN IGNORELIST",
                                          "END IGNORELIST",
                                          "BEGIN IDENTITIES",
                                          "alice,ally",
                                          "END IDENTITIES"};
  // Headers come before the body, so only the last lines are compared; the size check keeps the
  // subtraction from running past the start.
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - expected.size(), lines.end()), expected);
  EXPECT_EQ(lines.back(), "END IDENTITIES");
}

TEST_F(AccountHost, RefusalsCarryNoOkAndNoCookie) {
  // A wrong password, an unknown id, no cookie and a forged cookie must each fail without an OK
  // line, a Set-Cookie or a buddy list.
  const std::string refusals[] = {
      Ask("/config/login?.src=bl&login=alice&passwd=wrong&n=1").reply,
      Ask("/config/login?.src=bl&login=nobody&passwd=s3cret%26x&n=1").reply,
      Ask("/config/get_buddylist?.src=bl").reply,
      Ask("/config/get_buddylist?.src=bl", "Y=v=1&n=forged; T=z=forged").reply,
  };
  for (const std::string& reply : refusals) {
    for (const std::string& line : Lines(reply)) {
      EXPECT_FALSE(EqualsCI(line, "OK")) << reply;
      EXPECT_FALSE(EqualsCI(Left(line, 11), "set-cookie:")) << reply;
      EXPECT_NE(line, "BEGIN BUDDYLIST") << reply;
    }
  }
  EXPECT_EQ(Left(Ask("/other").reply, 22), "HTTP/1.0 404 Not Found");
}

TEST(LoopbackTables, AccountsAndRooms) {
  // Fields are id:password:aliases:buddies:ignored, with comma lists whose names lose the space
  // after each comma; empty alias and buddy fields are allowed, as in the eve line.
  const auto full = ParseAccount("bob:pw:bobby, rob:alice,carol");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->id, "bob");
  EXPECT_EQ(full->password, "pw");
  EXPECT_EQ(full->aliases, (std::vector<std::string>{"bobby", "rob"}));
  EXPECT_EQ(full->buddies, (std::vector<std::string>{"alice", "carol"}));
  const auto ignoring = ParseAccount("eve:pw:::mallory,trent");
  ASSERT_TRUE(ignoring);
  EXPECT_EQ(ignoring->ignored, (std::vector<std::string>{"mallory", "trent"}));
  // Refused: an empty line, an id alone, an empty password or id, six fields, and a control byte
  // in the id.
  for (const char* bad : {"", "bob", "bob:", ":pw", "a:b:c:d:e:f",
                          "bo\x01"
                          "b:pw"}) {
    EXPECT_FALSE(ParseAccount(bad)) << bad;
  }
  // Room lines are name|topic|capacity|eventId|attributes, and the name may hold a colon.
  const auto room = ParseRoom("Lobby:2|A topic|3|ch/x|.vc=1");
  ASSERT_TRUE(room);
  EXPECT_EQ(room->name, "Lobby:2");
  EXPECT_EQ(room->topic, "A topic");
  EXPECT_EQ(room->capacity, 3);
  EXPECT_EQ(room->eventId, "ch/x");
  EXPECT_EQ(room->attributes, ".vc=1");
  // An empty name, a capacity that is not a number, or a negative capacity refuses the line.
  for (const char* bad : {"", "|topic", "Room|t|many", "Room|t|-1"}) EXPECT_FALSE(ParseRoom(bad)) << bad;
}

}  // namespace
}  // namespace quilm::loopback

namespace quilm::loopback {
namespace {

TEST(LogInCookies, StayValidPerAccountAndOnlyAsIssued) {
  Directory directory;
  for (const char* id : {"alice", "bob"}) {
    Account a;
    a.id = id;
    a.password = "pw";
    directory.AddAccount(a);
  }
  const Account* alice = &directory.Accounts()[0];
  const Account* bob = &directory.Accounts()[1];
  // A fixed issue time is passed in so ages are measured from a known instant; kIssued + 60 is one
  // minute later.
  constexpr long long kIssued = 1'800'000'000;
  const std::string first = directory.IssueCookie(*alice, "t1", "t2", kIssued);
  // Many log-ins of others later the first cookie still opens its own account.
  for (int i = 0; i < 200; ++i) directory.IssueCookie(*bob, "x", "y", kIssued);
  EXPECT_EQ(directory.CookieOwner(first, kIssued + 60), alice);
  // A service that starts again with the same secret knows the cookie; another secret does not.
  const std::string secret(Directory::kCookieKeyBytes, 'k');
  ASSERT_TRUE(directory.SetCookieKey(secret));
  const std::string kept = directory.IssueCookie(*alice, "t1", "t2", kIssued);
  // Adding the same account is not enough: the cookie is refused until the same secret is set,
  // then accepted an hour after issue.
  Directory restarted;
  restarted.AddAccount(*alice);
  EXPECT_EQ(restarted.CookieOwner(kept, kIssued), nullptr);
  ASSERT_TRUE(restarted.SetCookieKey(secret));
  EXPECT_EQ(restarted.CookieOwner(kept, kIssued + 3600), &restarted.Accounts()[0]);
  EXPECT_FALSE(restarted.SetCookieKey("short"));

  // Each entry changes one part of a good cookie (the account name, the issue time or the
  // signature), is one second past kCookieLifetime, or was never issued, and each must find no
  // owner.
  const struct {
    const char* what;
    std::string cookie;
    long long now;
  } refused[] = {
      {"another account's name in it", Replace(kept, "l=alice", "l=bob"), kIssued},
      {"a later time of issue", Replace(kept, "&a=1800000000", "&a=1900000000"), kIssued},
      {"a signature cut short", kept.substr(0, kept.size() - 2), kIssued},
      {"no signature", kept.substr(0, kept.find("&s=")), kIssued},
      {"too old", kept, kIssued + Directory::kCookieLifetime + 1},
      {"a guess", "Y=v=1&n=guess; T=z=guess", kIssued},
      {"empty", "", kIssued},
  };
  for (const auto& c : refused) EXPECT_EQ(directory.CookieOwner(c.cookie, c.now), nullptr) << c.what;
}

TEST(AccountEditHost, AddsAndRemovesBuddiesOfTheCookiesAccount) {
  Directory directory;
  Account a;
  a.id = "alice";
  a.password = "pw";
  a.buddies = {"bob"};
  directory.AddAccount(a);
  const std::string cookie = directory.IssueCookie(directory.Accounts()[0], "t1", "t2");
  HttpRequest last;
  // Content-length is sent only with a body, and the request is kept in last so BuddyAdded can
  // read what was asked.
  auto ask = [&](const std::string& head, const std::string& body, bool withCookie = true) {
    std::string text = head + " HTTP/1.0\r\nHost: edit.test\r\n";
    if (withCookie) text += "Cookie: " + cookie + "\r\n";
    if (!body.empty()) text += "Content-length: " + std::to_string(body.size()) + "\r\n";
    text += "\r\n" + body + "\r\n";
    HttpRequest request;
    EXPECT_EQ(ParseHttpRequest(text, request), HttpParse::kOk);
    last = request;
    return AnswerAccountRequest(request, directory, [] { return std::string("tok"); });
  };
  const std::string add =
      ".done=&.old_bg=Friends&.src=chat&.partner=&.bg=Friends&.bdl=c%26o&.amsg=Hello&.id=chat_pf_0";
  // The form's .bdl value c%26o decodes to "c&o", which is appended after bob, and BuddyAdded
  // names it with alice as owner.
  WebAnswer answer = ask("POST /config/set_buddygrp", add);
  EXPECT_NE(answer.reply.find("\r\n\r\nOK"), std::string::npos);
  EXPECT_EQ(BuddyAdded(last, answer, directory).buddy, "c&o");
  EXPECT_EQ(BuddyAdded(last, answer, directory).owner, "alice");
  EXPECT_EQ(directory.Accounts()[0].buddies, (std::vector<std::string>{"bob", "c&o"}));
  EXPECT_NE(ask("POST /config/set_buddygrp", add).reply.find("ERROR"), std::string::npos);  // already there

  // Deleting matches BOB to bob regardless of case, and BuddyAdded reports no buddy for a
  // deletion.
  answer = ask("GET /config/set_buddygrp?.src=chat&.cmd=d&.bg=Friends&.bdl=BOB&.done=", "");
  EXPECT_NE(answer.reply.find("\r\n\r\nOK"), std::string::npos);
  EXPECT_EQ(BuddyAdded(last, answer, directory).buddy, "");
  EXPECT_EQ(directory.Accounts()[0].buddies, (std::vector<std::string>{"c&o"}));
  // Deleting a name not on the list, or asking without the cookie, leaves the single buddy in
  // place.
  EXPECT_NE(ask("GET /config/set_buddygrp?.src=chat&.cmd=d&.bdl=zed", "").reply.find("is not on your list"),
            std::string::npos);
  EXPECT_NE(ask("GET /config/set_buddygrp?.cmd=d&.bdl=c%26o", "", false).reply.find("403"),
            std::string::npos);
  EXPECT_EQ(directory.Accounts()[0].buddies.size(), 1u);
}

}  // namespace
}  // namespace quilm::loopback
