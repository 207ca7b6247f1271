// Browsing together without a window: the command label's grammar, which navigations are
// announced, which announced addresses are followed, and the start page.
#include <gtest/gtest.h>

#include <algorithm>

#include "activities/rules/surf_rules.h"

namespace quilm {
namespace {

using Names = std::vector<std::string>;

// Each case starts from partners {"Bob", "carol"} and the last completed address
// "http://a.example/x".
struct CommandCase {
  const char* text;
  Names partners;
  const char* navigate;
  const char* surxTo;
  bool clearLabel;
  const char* select;
  bool refused;
};

TEST(SurfRules, TheCommandLabel) {
  const CommandCase cases[] = {
      // "+" replaces a partner written in another case, adds in sorted place, selects.
      {"+bob", {"bob", "carol"}, "", "", true, "bob", false},
      {"+alice", {"alice", "Bob", "carol"}, "", "", true, "alice", false},
      {"+", {"Bob", "carol"}, "", "", true, "", false},
      {"-CAROL", {"Bob"}, "", "", true, "", false},
      {"-nobody", {"Bob", "carol"}, "", "", true, "", false},
      // A partner's announcement is followed unless it is the page already open (any case);
      // the label keeps its text either way.
      {"~bob,.http://b.example/", {"Bob", "carol"}, "http://b.example/", "", false, "", false},
      {"~carol,.HTTP://A.EXAMPLE/X", {"Bob", "carol"}, "", "", false, "", false},
      {"~carol,.https://b.example/a,b", {"Bob", "carol"}, "https://b.example/a,b", "", false, "", false},
      // Only web pages are followed.
      {"~bob,.file:///etc/passwd", {"Bob", "carol"}, "", "", false, "", true},
      {"~bob,.javascript:alert(1)", {"Bob", "carol"}, "", "", false, "", true},
      {"~bob,.http://a b/", {"Bob", "carol"}, "", "", false, "", true},
      {"~bob,.", {"Bob", "carol"}, "", "", false, "", true},
      // A stranger is told to go away and not followed.
      {"~mallory,.http://evil.example/", {"Bob", "carol"}, "", "mallory", true, "", false},
      // Without a comma nothing happens and the label keeps the text.
      {"~bob", {"Bob", "carol"}, "", "", false, "", false},
      // "*" opens the address whatever it is (the user's own link).
      {"*http://c.example/", {"Bob", "carol"}, "http://c.example/", "", true, "", false},
      {"?what", {"Bob", "carol"}, "", "", true, "", false},
      {"", {"Bob", "carol"}, "", "", false, "", false},
  };
  for (const CommandCase& c : cases) {
    SurfState s;
    s.Command("+Bob");
    s.Command("+carol");
    s.NavigateComplete("http://a.example/x");
    const SurfCommandPlan plan = s.Command(c.text);
    EXPECT_EQ(s.Partners(), c.partners) << c.text;
    EXPECT_EQ(plan.navigate, c.navigate) << c.text;
    EXPECT_EQ(plan.sendSurxTo, c.surxTo) << c.text;
    EXPECT_EQ(plan.clearLabel, c.clearLabel) << c.text;
    EXPECT_EQ(plan.select, c.select) << c.text;
    EXPECT_EQ(plan.refused.has_value(), c.refused) << c.text;
  }
}

struct AnnounceCase {
  const char* address;
  bool mainFrame;
  bool announced;
};

TEST(SurfRules, WhatIsAnnounced) {
  const char* start = "file:///home/u/.local/share/quilm/WebSurfStart.htm";
  const AnnounceCase cases[] = {
      {"http://b.example/", true, true},
      {"HTTPS://b.example/", true, true},
      {"http://b.example/frame", false, false},  // frames and adverts in them
      {"http://a.example/x", true, false},       // the page last completed
      {"http://A.example/x", true, true},        // letter case counts here
      {start, true, false},
      {"file:///etc/hosts", true, false},
      {"about:blank", true, false},
      {"data:text/html,hi", true, false},
  };
  for (const AnnounceCase& c : cases) {
    SurfState s;
    s.Command("+bob");
    s.Command("+amy");
    s.NavigateComplete("http://a.example/x");
    const Names expected = c.announced ? Names{"amy", "bob"} : Names{};
    EXPECT_EQ(s.BeforeNavigate(c.address, c.mainFrame, start), expected) << c.address;
  }
}

TEST(SurfRules, EscAnnouncesTheSamePageAgainAndAloneHereTellsEveryone) {
  SurfState s;
  s.Command("+bob");
  s.BeforeNavigate("http://a.example/", true, "");
  s.NavigateComplete("http://a.example/");
  EXPECT_EQ(s.BeforeNavigate("http://a.example/", true, ""), Names{});
  s.ForgetLastURL();
  EXPECT_EQ(s.BeforeNavigate("http://a.example/", true, ""), Names{"bob"});
  EXPECT_EQ(s.AloneHere(), Names{"bob"});
  EXPECT_TRUE(s.Partners().empty());
  EXPECT_EQ(s.BeforeNavigate("http://b.example/", true, ""), Names{});
}

TEST(SurfRules, ListsKeepTheirCaps) {
  SurfState s;
  for (size_t i = 0; i < SurfState::kMaxPartners + 10; ++i) s.Command("+user" + std::to_string(i));
  EXPECT_EQ(s.Partners().size(), SurfState::kMaxPartners);
  for (size_t i = 0; i < SurfState::kMaxHistory + 10; ++i)
    s.BeforeNavigate("http://h.example/" + std::to_string(i), true, "");
  const Names history = s.History();
  ASSERT_EQ(history.size(), SurfState::kMaxHistory);
  // The oldest went first; the history is sorted without regard to case.
  EXPECT_EQ(std::count(history.begin(), history.end(), "http://h.example/0"), 0);
  EXPECT_TRUE(std::is_sorted(history.begin(), history.end()));
  // A visited address comes back once, as last written.
  s.BeforeNavigate("HTTP://h.example/50", true, "");
  const Names again = s.History();
  EXPECT_EQ(std::count(again.begin(), again.end(), "http://h.example/50"), 0);
  EXPECT_EQ(std::count(again.begin(), again.end(), "HTTP://h.example/50"), 1);
  EXPECT_EQ(again.size(), SurfState::kMaxHistory);
}

TEST(SurfRules, AddressesOnThisComputerOrItsNetwork) {
  const struct {
    const char* address;
    bool local;
  } cases[] = {
      // Loopback, in the forms a browser reads.
      {"http://127.0.0.1:8080/surf/", true},
      {"HTTP://LOCALHOST/", true},
      {"http://localhost./", true},
      {"http://app.localhost/", true},
      {"http://127.1/", true},
      {"http://2130706433/", true},
      {"http://0x7f.0.0.1/", true},
      {"http://0177.0.0.1/", true},
      {"http://%31%32%37.0.0.1/", true},
      {"http://user:pass@127.0.0.1/", true},
      {"http://evil.example@127.0.0.1/", true},
      {"http://127.0.0.1./", true},
      {"http://0.0.0.0/", true},
      {"http://[::1]/", true},
      {"http://[0:0:0:0:0:0:0:1]:80/", true},
      {"http://[::ffff:127.0.0.1]/", true},
      {"http://[::ffff:7f00:1]/", true},
      {"http://[::]/", true},
      // Private and link-local.
      {"http://10.1.2.3/", true},
      {"http://172.16.0.1/", true},
      {"http://172.31.255.255/", true},
      {"https://192.168.1.1/admin", true},
      {"http://169.254.169.254/latest/meta-data/", true},
      {"http://[fe80::1%25eth0]/", true},
      {"http://[fd12:3456::1]/", true},
      // Carrier-grade NAT's shared range, where mesh VPNs put the user's own machines.
      {"http://100.64.0.1/", true},
      {"http://100.127.255.254:8080/", true},
      {"http://[::ffff:100.100.100.100]/", true},
      // Extra slashes, or backslashes, before the host: the browser skips them all.
      {"http:///127.0.0.1:8080/", true},
      {"http:////127.0.0.1/", true},
      {"https:///localhost/", true},
      {"http:///[::ffff:127.0.0.1]/", true},
      {"http://\\192.168.0.1/", true},
      {"http:/\\/10.0.0.1/", true},
      // Names the user's own network answers for.
      {"http://router/", true},
      {"http://router.:8080/", true},
      {"http://printer.local/", true},
      {"http://nas.lan/", true},
      {"http://wiki.corp.internal/", true},
      {"http://hub.home.arpa/", true},
      // Elsewhere.
      {"http://example.com/", false},
      {"http://172.32.0.1/", false},
      {"http://172.15.0.1/", false},
      {"http://100.63.255.255/", false},
      {"http://100.128.0.1/", false},
      {"http://8.8.8.8/", false},
      {"http://127.0.0.1.example.com/", false},
      {"http://localhost.example.com/", false},
      {"http://[2001:db8::1]/", false},
      {"http://[::ffff:8.8.8.8]/", false},
      {"http://1.2.3.4.5/", false},
      {"http://256.0.0.1/", false},
      {"http://example.com/?next=http://127.0.0.1/", false},
      {"http://example.com/#127.0.0.1", false},
      {"http://local.example.com/", false},
      {"http://example.lan.example.com/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLocalNetworkAddress(c.address), c.local) << c.address;
  EXPECT_EQ(AddressHost("http://User@LOCALHOST:8080/x"), "localhost");
  EXPECT_EQ(AddressHost("http://[::1]:80/"), "[::1]");
  // A host as the browser gives it: IPv6 without brackets.
  EXPECT_TRUE(IsLocalNetworkHost("::ffff:127.0.0.1"));
  EXPECT_TRUE(IsLocalNetworkHost("fe80::1%eth0"));
  EXPECT_TRUE(IsLocalNetworkHost("[::1]"));
  EXPECT_FALSE(IsLocalNetworkHost("2001:db8::1"));
}

TEST(SurfRules, WhereAHostLiesAndAddressesWithoutOne) {
  const struct {
    const char* host;
    HostPlace place;
  } cases[] = {
      {"", HostPlace::kNone},
      {".", HostPlace::kNone},
      {"127.0.0.1", HostPlace::kLocal},
      {"[::1]", HostPlace::kLocal},
      {"router", HostPlace::kLocal},
      {"LAPTOP.LOCAL", HostPlace::kLocal},
      {"8.8.8.8", HostPlace::kAddress},
      {"[2001:db8::1]", HostPlace::kAddress},
      {"134744072", HostPlace::kAddress},
      {"example.com", HostPlace::kName},
      {"xn--bcher-kva.example", HostPlace::kName},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceOfHost(c.host), c.place) << c.host;
  EXPECT_EQ(AddressHost("http:///127.0.0.1:8080/x"), "127.0.0.1");
  EXPECT_EQ(AddressHost("http://a\\@b/"), "a");
  // An address with no host opens nothing: it is not a web page, and a partner's is refused.
  for (const char* address : {"http:///", "http://", "https:////?x", "http://@/", "http://:80/"})
    EXPECT_FALSE(IsWebAddress(address)) << address;
  SurfState s;
  s.Command("+bob");
  const SurfCommandPlan plan = s.Command("~bob,.http:///");
  EXPECT_TRUE(plan.navigate.empty());
  EXPECT_EQ(plan.refused, "http:///");
}

// Whose a navigation is decides whether it is judged at all: only the user's own Navigate
// calls and buttons are his; a page's history move, a redirection of a page that is not a
// partner's one opening, and every frame's move are the page's.
TEST(SurfRules, WhoseMoveItIs) {
  using C = NavigationCause;
  using M = SurfMover;
  const struct {
    C cause;
    bool mainFrame, partnerPage;
    M who;
  } cases[] = {
      {C::kNavigate, true, false, M::kUser},    {C::kNavigate, true, true, M::kPartner},
      {C::kHistory, true, false, M::kUser},     {C::kHistory, false, true, M::kUser},
      {C::kPageHistory, true, false, M::kPage}, {C::kPageHistory, true, true, M::kPage},
      {C::kRedirect, true, true, M::kPartner},  {C::kRedirect, true, false, M::kPage},
      {C::kRedirect, false, true, M::kPage},    {C::kForm, true, true, M::kPage},
      {C::kOther, true, true, M::kPage},        {C::kOther, false, false, M::kPage},
      {C::kNavigate, false, true, M::kPage},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WhoseMove(c.cause, c.mainFrame, c.partnerPage), c.who)
        << static_cast<int>(c.cause) << " " << c.mainFrame << c.partnerPage;
}

// Where an address leads by its form: only network schemes have a host to judge, and one whose
// host cannot be read is not taken for one with none.
TEST(SurfRules, WhereAnAddressLeadsByItsForm) {
  using W = SurfWhere;
  const struct {
    const char* address;
    W where;
  } cases[] = {
      {"http://127.0.0.1/", W::kLocal},
      {"WSS://[::1]/", W::kLocal},
      {"ws://100.64.0.1/", W::kLocal},
      {"https://93.184.216.34/", W::kElsewhere},
      {"http://a.example/", W::kUnknown},
      {"http://xn--80a.example/", W::kUnknown},
      {"http://?.example.com/", W::kNoHost},
      {"http:///", W::kNoHost},
      {"http:", W::kNoHost},
      {"about:blank", W::kNoWeb},
      {"data:text/html,x", W::kNoWeb},
      {"blob:http://127.0.0.1/1", W::kNoWeb},
      {"file:///etc/hosts", W::kNoWeb},
      {"httpx://127.0.0.1/", W::kNoWeb},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WhereByForm(c.address, PlaceOfHost(AddressHost(c.address))), c.where) << c.address;
}

// What is done with a navigation by where it leads and whose it is; the user's own always opens.
TEST(SurfRules, WhatIsDoneWithANavigation) {
  using W = SurfWhere;
  using M = SurfMover;
  using V = SurfVerdict;
  const struct {
    W where;
    M who;
    bool allowed, movesPage;
    V verdict;
  } cases[] = {
      {W::kLocal, M::kUser, false, true, V::kOpen},
      {W::kNoHost, M::kUser, false, false, V::kOpen},
      // A partner's page and a page's move to a local host are asked about, also when the
      // name's lookup found nothing; a frame's or a form's is refused.
      {W::kLocal, M::kPartner, false, true, V::kAsk},
      {W::kLocal, M::kPage, false, true, V::kAsk},
      {W::kUnresolved, M::kPage, false, true, V::kAsk},
      {W::kUnresolved, M::kPartner, false, true, V::kAsk},
      {W::kLocal, M::kPage, false, false, V::kRefuse},
      {W::kUnresolved, M::kPage, false, false, V::kRefuse},
      // Unless the user said yes to the host (or it is the page's own).
      {W::kLocal, M::kPage, true, false, V::kOpen},
      {W::kLocal, M::kPartner, true, true, V::kOpen},
      // A name not known yet is looked up first; a frame or form that could not wait is refused.
      {W::kUnknown, M::kPartner, false, true, V::kLookUp},
      {W::kUnknown, M::kPage, false, true, V::kLookUp},
      {W::kUnknown, M::kPage, false, false, V::kRefuse},
      {W::kUnknown, M::kPartner, true, true, V::kOpen},
      // An unreadable host is refused whatever was allowed.
      {W::kNoHost, M::kPage, true, true, V::kRefuse},
      {W::kNoHost, M::kPartner, false, true, V::kRefuse},
      // A page's own content reaches no host; a partner's page is a web page.
      {W::kNoWeb, M::kPage, false, false, V::kOpen},
      {W::kNoWeb, M::kPartner, false, true, V::kRefuse},
      {W::kElsewhere, M::kPage, false, false, V::kOpen},
      {W::kElsewhere, M::kPartner, false, true, V::kOpen},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JudgeMove(c.where, c.who, c.allowed, c.movesPage), c.verdict)
        << static_cast<int>(c.where) << " " << static_cast<int>(c.who) << c.allowed << c.movesPage;
}

// The request filter: a local page's requests all go; any other page reaches no local host, no
// unreadable one, and no name not known to lie elsewhere.
TEST(SurfRules, WhatTheRequestFilterRefuses) {
  using W = SurfWhere;
  const W targets[] = {W::kNoWeb, W::kNoHost, W::kLocal, W::kUnknown, W::kUnresolved, W::kElsewhere};
  // By the page on top: which of the targets above are refused ("x"), in their order.
  const struct {
    W top;
    const char* refused;
  } cases[] = {
      {W::kLocal, "......"},      {W::kElsewhere, ".xxxx."}, {W::kUnknown, ".xxxx."},
      {W::kUnresolved, ".xxxx."}, {W::kNoWeb, ".xxxx."},     {W::kNoHost, ".xxxx."},
  };
  for (const auto& c : cases)
    for (size_t i = 0; i < std::size(targets); ++i)
      EXPECT_EQ(SurfRequestRefused(c.top, targets[i]), c.refused[i] == 'x')
          << static_cast<int>(c.top) << " " << i;
}

TEST(SurfRules, APartnersPageIsNotAnnouncedBackNorTheirEchoOfOursFollowed) {
  SurfState s;
  s.Command("+bob");
  // bob's page: followed, and its navigation goes to nobody.
  SurfCommandPlan plan = s.Command("~bob,.http://b.example/");
  EXPECT_EQ(plan.navigate, "http://b.example/");
  EXPECT_TRUE(plan.fromPartner);
  EXPECT_EQ(plan.partner, "bob");
  s.Following(plan.navigate);
  EXPECT_TRUE(s.BeforeNavigate("http://b.example/", true, "").empty());
  // A page of the user's own goes to bob; his echo of it is not followed, also before it completes.
  EXPECT_EQ(s.BeforeNavigate("http://c.example/", true, ""), Names{"bob"});
  EXPECT_TRUE(s.Command("~bob,.HTTP://C.EXAMPLE/").navigate.empty());
  // The user's choice of an address is never a partner's page.
  EXPECT_FALSE(s.Command("*http://d.example/").fromPartner);
}

TEST(SurfRules, TheStartPage) {
  EXPECT_EQ(SurfStartPage("http://home.example/"),
            "<TITLE>Web Surfing Together!</TITLE><CENTER><H1>Welcome to Quilm's 'Surf the Web Together' "
            "function!</H1><BR>Change the URL and all other user(s) in your surf list will go to that URL. "
            "Ditto from them to you!<BR><BR><HR><A HREF=http://home.example/>My home</A>");
}

}  // namespace
}  // namespace quilm
