// The member directory and profile pages of the loopback service's web side.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>

#include "core/strings.h"
#include "loopback/web_people.h"

namespace quilm::loopback {
namespace {

class People : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data file the build puts beside the programs (the tests run there).
    std::ifstream in("loopback-people.txt", std::ios::binary);
    ASSERT_TRUE(in) << "loopback-people.txt beside the test";
    profiles = ParseProfiles(std::string(std::istreambuf_iterator<char>(in), {}));
    Account a;
    a.id = "plainacct";
    a.password = "x";
    directory.AddAccount(a);
  }
  std::string Ask(const std::string& target) {
    HttpRequest r;
    EXPECT_EQ(ParseHttpRequest("GET " + target + " HTTP/1.0\r\nHost: p.test\r\n\r\n", r), HttpParse::kOk);
    const auto answer = AnswerPeopleRequest(
        r, profiles, directory, [](std::string_view id) { return id == "golfer04"; }, "p.test:81");
    return answer ? answer->reply : "(none)";
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  std::vector<MemberProfile> profiles;
  Directory directory;
};

TEST_F(People, TheShippedProfiles) {
  ASSERT_GE(profiles.size(), 15u);
  const MemberProfile& hex = profiles[0];
  EXPECT_EQ(hex.id, "Hexlarkin9");
  EXPECT_EQ(hex.links.size(), 3u);
  EXPECT_EQ(hex.news.size(), 3u);
  EXPECT_EQ(hex.hobbies.size(), 3u);
  EXPECT_TRUE(hex.picture && hex.messenger);
  EXPECT_NE(hex.quote.find("AT&T, Q&A"), std::string::npos);
  EXPECT_FALSE(hex.homePage.empty());
}

TEST_F(People, SearchPagesAndFilters) {
  // "golf": 14 profiles, ten to a page; the next link carries the next start.
  const std::string first = Ask("/interests?.oc=t&.sb=0&.id=golf&.g=0&.ar=0&.st=0&.sb=0&.ss=0");
  EXPECT_EQ(Count(first, "<li><a href=\"http://p.test:81/"), 10);
  EXPECT_NE(first.find("&.ss=11\">Next"), std::string::npos);
  const std::string second = Ask("/interests?.oc=t&.sb=0&.id=golf&.g=0&.ar=0&.st=0&.sb=0&.ss=11");
  EXPECT_EQ(Count(second, "<li><a href="), 4);
  EXPECT_EQ(second.find(">Next"), std::string::npos);
  struct Case {
    const char* query;
    int members;
  };
  const Case cases[] = {
      {".id=golf&.g=2&.ss=0", 7}, {".id=golf&.g=1&.ar=6&.ss=0", 1},
      {".id=golf&.p=y", 4},       {".id=golf&.ol=y", 1},
      {".id=PLAIN", 1},           {".id=nobody-at-all", 0},
      {".id=Portland", 1},        {".id=golf&.ss=99999999999", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Count(Ask(std::string("/interests?") + c.query), "<li><a href="), c.members) << c.query;
}

TEST_F(People, ProfilePages) {
  const std::string hex = Ask("/hexlarkin9");
  for (const char* part :
       {"Yahoo! ID:", "Real Name:", "<IMG SRC=\"http://p.test:81/pics/hexlarkin9.jpg\"",
        "uses Yahoo! Messenger", "\xB7 Cool Link 3: ", "Favorite Quote</td>", "\xB7 Home Page:&nbsp; ",
        "Latest News:", "My Email", "More About Me</td><td>Hobbies:"})
    EXPECT_NE(hex.find(part), std::string::npos) << part;
  // The file's text is plain text: its "&" reach the page as references, each "&" of the page
  // begins one, so that a reader of references never takes the text after a bare one for a name.
  for (const char* text :
       {"Network tester at AT&amp;T, Q&amp;A lead", "Ask first, test later: AT&amp;T, Q&amp;A &amp; co.",
        "New camera &amp; new lens.", "chess &amp; go"})
    EXPECT_NE(hex.find(text), std::string::npos) << text;
  for (size_t at = hex.find('&'); at != std::string::npos; at = hex.find('&', at + 1)) {
    size_t end = at + 1;
    if (end < hex.size() && hex[end] == '#') ++end;
    const size_t name = end;
    while (end < hex.size() && std::isalnum(static_cast<unsigned char>(hex[end]))) ++end;
    EXPECT_TRUE(end > name && end < hex.size() && hex[end] == ';') << hex.substr(at, 20);
  }
  EXPECT_NE(Ask("/plainacct").find("Yahoo! ID:"), std::string::npos);
  // Other paths belong to the other pages of the web side.
  for (const char* other : {"/", "/nobody", "/config/login", "/a%2Fb", "/pics/hexlarkin9.jpg"})
    EXPECT_EQ(Ask(other), "(none)") << other;
}

}  // namespace
}  // namespace quilm::loopback
