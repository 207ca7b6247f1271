#include <gtest/gtest.h>

#include "contacts/rules/member_search.h"
#include "contacts/rules/profile_page.h"
#include "web/rules/page_text.h"

namespace quilm {
namespace {

TEST(MemberSearch, MemberAndNextLinks) {
  struct Case {
    const char* line;
    const char* member;
    int next;  // -1: no next link
  };
  const Case cases[] = {
      {"<li><a href=\"http://Prof.Host:81/Hexlarkin9\">Hex</a>", "Hexlarkin9", -1},
      {"<A HREF=\"HTTP://PROF.HOST:81/ann_b.c-d\">", "ann_b.c-d", -1},
      // The marker must not open the line.
      {"href=\"http://prof.host:81/first\">", "", -1},
      // IDs end at a blank, "<", ">" or the line's end.
      {" href=\"http://prof.host:81/bob onclick=x", "bob", -1},
      {" href=\"http://prof.host:81/bob<b>", "bob", -1},
      {" href=\"http://prof.host:81/tail", "tail", -1},
      // Only chat-ID characters: no paths, queries or commands.
      {" href=\"http://prof.host:81/a/b\"", "", -1},
      {" href=\"http://prof.host:81/a;quit\"", "", -1},
      {" href=\"http://prof.host:81/\"", "", -1},
      {" href=\"http://other.host/ann\"", "", -1},
      // The first link to the profile host counts, in any case, behind links elsewhere.
      {" href=\"http://other.host/ann\" HREF=\"HTTP://Prof.Host:81/Bea\"", "Bea", -1},
      {" href=\"http://prof.host:81x/ann\" href=\"http://prof.host:81/cy\"", "cy", -1},
      {" href=\"http://prof.host:81", "", -1},
      // The next link; "&.ss=" within the 20 characters before it.
      {"<a href=\"/interests?.id=x&.sb=0&.ss=21\">Next 20</a>", "", 21},
      {"<a href=\"/interests?.id=x&.ss=21&.sb=0&.zz=1111\">Next", "", -1},
      {"<a href=\"/interests?.id=x&.sb=0&.ss=abc\">Next</a>", "", 0},
      {"<a href=\"/interests?.id=x&.sb=0&.ss=99999999999\">Next</a>", "", 0},
      {"<a href=\"/interests?.id=x&.sb=0&.ss=70000\">Next</a>", "", 70000},
      {"<a href=\"&.ss=5\">Next</a>", "", -1},  // within the first 20 characters
      {"<li><a href=\"http://prof.host:81/zed\">zed</a> <a href=\"/i?q=1&.ss=41\">Next</a>", "zed", 41},
  };
  for (const Case& c : cases) {
    const MemberLine got = ReadMemberLine(c.line, "prof.host:81");
    EXPECT_EQ(got.member, c.member) << c.line;
    EXPECT_EQ(got.next.value_or(-1), c.next) << c.line;
  }
}

// A reply read through the pages' carry buffer gives the same members however it was cut.
TEST(MemberSearch, MembersDoNotDependOnHowTheReplyWasCut) {
  const std::string reply =
      "HTTP/1.0 200 OK\r\n\r\n<li><a href=\"http://h/ann\">\r\nx <a href=\"http://h/bob\">\r\n"
      "<a href=\"/interests?.id=x&.sb=0&.ss=21\">Next</a>\r\nlast <a href=\"http://h/cy\">";
  for (size_t cut = 0; cut <= reply.size(); ++cut) {
    LineCarry carry(false);
    std::vector<std::string> members;
    std::int32_t next = 0;
    const auto read = [&](std::string_view line) {
      const MemberLine m = ReadMemberLine(line, "h");
      if (!m.member.empty()) members.push_back(m.member);
      if (m.next) next = *m.next;
    };
    carry.Feed(reply.substr(0, cut), read);
    carry.Feed(reply.substr(cut), read);
    carry.Finish(read);
    EXPECT_EQ(members, (std::vector<std::string>{"ann", "bob", "cy"})) << cut;
    EXPECT_EQ(next, 21) << cut;
  }
}

TEST(MemberSearch, PagingOnlyMovesOn) {
  EXPECT_TRUE(FollowsNextPage(0, 11));
  EXPECT_TRUE(FollowsNextPage(11, 21));
  EXPECT_FALSE(FollowsNextPage(0, 0));
  EXPECT_FALSE(FollowsNextPage(21, 21));  // the same page again would page for ever
  EXPECT_FALSE(FollowsNextPage(21, 11));
}

TEST(MemberSearch, RequestStart) {
  MemberQuery q;
  q.text = "golf";
  EXPECT_EQ(MemberSearchStart(q, 0),
            "GET /interests?.oc=t&.sb=0&.id=golf&.fn=&.ln=&.em=&.kw=&.g=0&.ar=0&.st=0&.ol=y&.sb=0&.ss=0");
  q = {"a b", 2, 6, true, false};
  EXPECT_EQ(MemberSearchStart(q, 100021),
            "GET /interests?.oc=t&.sb=0&.id=a+b&.fn=&.ln=&.em=&.kw=&.g=2&.ar=6&.st=0&.p=y&.sb=0&.ss=100021");
}

TEST(Profile, RequestEncodesTheIdAsOnePathSegment) {
  EXPECT_EQ(ProfileRequestStart("Hexlarkin9"), "GET /Hexlarkin9");
  EXPECT_EQ(ProfileRequestStart("a/b?c d~e.f_g-h"), "GET /a%2Fb%3Fc%20d~e.f_g-h");
  EXPECT_EQ(ProfileRequestStart("%&#\xE9"), "GET /%25%26%23%E9");
  EXPECT_FALSE(ProfileRequestStart("x\r\nHost: evil"));
  EXPECT_FALSE(ProfileRequestStart("x\ny"));
}

TEST(Profile, ReferencesOnlyWhenWellFormed) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"AT&amp;T, Q&amp;A", "AT&T, Q&A"},
      {"AT&T, Q&A\r\nnext; line", "AT&T, Q&A\r\nnext; line"},
      {"&lt;b&gt; &QUOT;x&quot;", "<b> \"x\""},
      {"&#65;&#0066;&#x41;", "AB&#x41;"},
      {"&#256;&#9999999;", ""},
      {"a&#0;b&#000;&#65;", "a&#0;b&#000;A"},  // no byte 00: the reference stays
      {"&hellip;&amp;", "&"},
      {"& amp; &;", "& amp; &;"},
      {"&averyverylongname;", "&averyverylongname;"},
      {"tail &amp", "tail &amp"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeProfileText(c.in), c.out) << c.in;
}

// A page as it arrives after the tags are removed: header lines, an empty line, then text.
std::string Page(const std::string& lines) {
  return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + lines;
}

TEST(Profile, ReadDFillsEveryField) {
  ProfileFields f;
  f.user = "hexlarkin9";
  ReadD(
      Page(
          "Hex's page\r\n"
          "Last Updated: Mar 3, 2026\r\n"
          "Yahoo! ID:\r\nHexlarkin9\r\n"
          "Real Name:\r\nHex Larkin\r\nNickname:\r\nHexy\r\nAge:\r\n34\r\nGender:\r\nFemale\r\n"
          "Location:\r\nPortland\r\nMarital Status:\r\nSingle\r\nOccupation:\r\nTesting AT&amp;T, Q&amp;A\r\n"
          "Picture:\"http://pics.example/hexlarkin9.jpg\">\r\n"
          "Hex uses Yahoo! Messenger\r\n"
          "\xB7 Cool Link 1: http://one.example/\r\n\xB7 Cool Link 2: ftp://two.example/f\r\n"
          "Favorite QuoteAT&T, Q&A & more\r\n"
          "\xB7 Home Page:&nbsp; http://hex.example/home\r\n"
          "Latest News: Back from holiday.\r\nNew camera.\r\n"
          "My Email\r\n\xB7  hex@example.org\r\n"
          "More About MeHobbies:  golf\r\nchess\r\n"),
      f);
  EXPECT_EQ(f.frame, "Hex's page");
  EXPECT_EQ(f.user, "Hexlarkin9");
  EXPECT_EQ(f.lupd, "Uses Messenger" + std::string(15, ' ') + "Hexlarkin9's profile updated on Mar 3, 2026");
  EXPECT_EQ(f.rname, "Hex Larkin");
  EXPECT_EQ(f.nick, "Hexy");
  EXPECT_EQ(f.age, "34");
  EXPECT_EQ(f.sex, "Female");
  EXPECT_EQ(f.loca, "Portland");
  EXPECT_EQ(f.stat, "Single");
  EXPECT_EQ(f.occu, "Testing AT&T, Q&A");
  EXPECT_EQ(f.ploc, "http://pics.example/hexlarkin9.jpg");
  EXPECT_EQ(f.links, (std::vector<std::string>{"http://one.example/", "ftp://two.example/f"}));
  EXPECT_EQ(f.qt, "AT&T, Q&A & more");
  EXPECT_EQ(f.murl, "http://hex.example/home");
  EXPECT_EQ(f.nws, "Back from holiday.\r\nNew camera.");
  EXPECT_EQ(f.eml, "hex@example.org");
  EXPECT_EQ(f.likes, "golf\r\nchess");
}

TEST(Profile, ReadDCountsDatesAndShortLines) {
  struct Case {
    std::string page;
    std::string ProfileFields::*field;
    std::string expect;
  };
  const std::string nine = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n";
  const Case cases[] = {
      {Page("Last Updated: d1\r\nLast Updated: d2\r\n"), &ProfileFields::lupd, "d2, d1"},
      {Page("Last Updated: d1\r\nMember Since: 2001\r\n"), &ProfileFields::lupd, "Member since 2001"},
      // Nine lines after the label line are taken, the tenth is not.
      {Page("More About MeHobbies:a\r\n" + nine + "10\r\n"), &ProfileFields::likes,
       "a\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9"},
      // A label's value on the next line, also after an empty line.
      {Page("Age:\r\n\r\n40\r\n"), &ProfileFields::age, "40"},
      // A line starting with "&" is dropped and the count starts again at 2.
      {Page("Real Name:\r\n&#38; co\r\nAnn\r\n"), &ProfileFields::rname, "Ann"},
      {Page("\xB7 Home Page\r\n"), &ProfileFields::murl, ""},
      // Text after the last line end is read.
      {Page("Location:\r\nNowhere"), &ProfileFields::loca, "Nowhere"},
      // A stray "&" with a ";" lines later eats nothing.
      {Page("Occupation:\r\nR&D\r\nAge:\r\n5;\r\n"), &ProfileFields::age, "5;"},
      // Picture lines must name the member; later ones replace earlier ones.
      {Page("Picture:\"http://p/other.jpg\">\r\nPicture:\"http://p/HEX.jpg\">\r\n"), &ProfileFields::ploc,
       "http://p/HEX.jpg"},
      {Page("Picture:\"http://p/hex.jpg\r\n"), &ProfileFields::ploc, ""},
      // A news or interests line too short for the label's cut is taken whole.
      {Page("Latest News:\r\nNew job!\r\nStarted Monday.\r\n"), &ProfileFields::nws,
       "New job!\r\nStarted Monday."},
      {Page("More About MeHobbies:\r\ngolf\r\nchess\r\n"), &ProfileFields::likes, "golf\r\nchess"},
      // "&#0;" stays a line that begins with "&": it starts the count again, so the ninth line
      // after the label is still taken.
      {Page("More About MeHobbies:a\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n&#0;\r\n9\r\n"),
       &ProfileFields::likes, "a\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9"},
  };
  for (const Case& c : cases) {
    ProfileFields f;
    f.user = "hex";
    ReadD(c.page, f);
    EXPECT_EQ(f.*(c.field), c.expect) << c.page;
  }
  // A short link line is taken whole; an error page only sets the frame caption.
  ProfileFields f;
  ReadD(Page("\xB7 Cool Link 1\r\nAge:\r\n5\r\n"), f);
  EXPECT_EQ(f.links, (std::vector<std::string>{"\xB7 Cool Link 1"}));
  EXPECT_EQ(f.age, "5");
  ProfileFields g;
  ReadD(Page("Member not found\r\nThe member you asked for does not exist.\r\n"), g);
  EXPECT_EQ(g.frame, "Member not found");
  EXPECT_TRUE(g.lupd.empty() && g.rname.empty() && g.links.empty());
}

TEST(Profile, LinkButtonsOpenOnlyTheAddressFound) {
  EXPECT_EQ(ProfileLinkAddress("see http://a.example/x now"), "http://a.example/x");
  EXPECT_EQ(ProfileLinkAddress("www.b.example"), "http://www.b.example");
  EXPECT_EQ(ProfileLinkAddress("mailto:x@y.example\">"), "mailto:x@y.example");
  EXPECT_FALSE(ProfileLinkAddress("file:///etc/passwd"));
  EXPECT_FALSE(ProfileLinkAddress("just text"));
}

}  // namespace
}  // namespace quilm
