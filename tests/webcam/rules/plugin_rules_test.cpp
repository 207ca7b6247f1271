// The plug-in's rules: the search for clients and the send rule over an in-memory link, the
// picker's decision, the message handler's plan for every kind of text, the cookie field and
// the controls' properties.
#include <gtest/gtest.h>

#include "tests/webcam/fake_link.h"
#include "webcam/rules/cam_settings.h"
#include "webcam/rules/link_handler.h"
#include "webcam/rules/quilm_connection.h"

namespace quilm {
namespace {

using test::FakeLink;
using Op = HandlerPlan::ListOp;

// The windows are added in a fixed order so that the expected list pins down the search order:
// bob's box, alice's first box, her second box one level deeper under a frame, then the box under
// the bare "Quilm -" caption, which gives an empty name. "Some editor", "Notes" and the lower-case
// caption give no entry, so the caption's prefix is matched with its case.
TEST(PluginSearch, FindsEveryIdleCommandBoxOfEveryClientWindow) {
  FakeLink link;
  link.AddWindow("Some editor", "Form");
  const int notes = link.AddWindow("Notes");
  link.AddChild(notes, "TextBox", "?");  // not a client's window
  const int bob = link.AddClient("bob");
  const int alice = link.AddClient("alice");
  // A second idle box of the same client gives a second entry; a busy or other box none.
  const int aliceWin = alice - 1;  // the client window made just before its box
  const int frame = link.AddChild(aliceWin, "Frame", "");
  const int second = link.AddChild(frame, "RichTextBox", "?");
  link.AddChild(frame, "TextBox", "busy");
  link.AddChild(frame, "Label", "?");
  // A box found is not searched further.
  link.AddChild(bob, "TextBox", "?");
  // The caption holds nothing after "Quilm -", and its box still counts, with an empty name.
  const int shortCaption = link.AddWindow("Quilm -");
  const int nameless = link.AddChild(shortCaption, "ThunderTextBox", "?");
  link.AddWindow("quilm - lower case");

  QuilmConnection c(link);
  // A stale handle is set first so that the check below shows the search resets ClientCmdWnd to 0
  // instead of keeping an old link.
  c.ClientCmdWnd = 7;
  const auto found = c.FindClients(0);
  EXPECT_EQ(c.ClientCmdWnd, 0);
  EXPECT_EQ(found,
            (std::vector<SessionEntry>{{"bob", bob}, {"alice", alice}, {"alice", second}, {"", nameless}}));
}

// A 40000-character caption comes back cut to 31999 characters; handle 0 and a handle that names
// no window both read as empty text.
TEST(PluginSearch, WindowTextsAreReadToTheirLimit) {
  FakeLink link;
  const int w = link.AddWindow(std::string(40000, 'x'));
  QuilmConnection c(link);
  EXPECT_EQ(c.GetWinText(w).size(), 31999u);
  EXPECT_EQ(c.GetWinText(0), "");
  EXPECT_EQ(c.GetWinText(12345), "");
}

TEST(PluginSearch, ASendKeepsOrForgetsTheClientByItsResult) {
  struct Case {
    int result;
    bool kept;
  };
  // Each case gets a fresh link whose box answers every send with the case's result: 0 and 1 keep
  // the client, while 2 and -1 make SendCmd reset ClientCmdWnd to 0.
  for (const Case& k : {Case{0, true}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
    FakeLink link;
    const int w = link.AddWindow("Quilm - x");
    const int box = link.AddChild(w, "TextBox", "?", [&](const std::string&) { return k.result; });
    QuilmConnection c(link);
    c.ClientCmdWnd = box;
    c.SendCmd("WRE");
    EXPECT_EQ(link.yields, 1) << "the queue is handled before the send";
    EXPECT_EQ(c.ClientCmdWnd, k.kept ? box : 0) << k.result;
  }
  // A client that is gone answers with a failure and is forgotten.
  FakeLink link;
  QuilmConnection c(link);
  c.ClientCmdWnd = 4242;
  c.SendCmd("XPR");
  EXPECT_EQ(c.ClientCmdWnd, 0);
  // Unlinked: nothing goes out, not even "@0".
  c.Detach();
  // Before Detach, the only send on this link was the XPR attempt, so the one recorded entry shows
  // that Detach added nothing.
  EXPECT_EQ(link.sent.size(), 1u);
  // The registration text is "@" followed by the number in signed decimal.
  EXPECT_EQ(RegistrationText(1234), "@1234");
  EXPECT_EQ(RegistrationText(-5), "@-5");
}

TEST(PluginSearch, ThePickerDecision) {
  // The picker depends only on the count of clients: none does nothing, exactly one links at once,
  // and two or more (256 included) shows the list.
  EXPECT_EQ(DecidePicker(0), PickerChoice::kNothing);
  EXPECT_EQ(DecidePicker(1), PickerChoice::kLinkAtOnce);
  EXPECT_EQ(DecidePicker(2), PickerChoice::kShow);
  EXPECT_EQ(DecidePicker(256), PickerChoice::kShow);
}

TEST(PluginHandler, EveryKindOfMessage) {
  struct Case {
    std::string text;
    HandlerPlan plan;
  };
  // Each expected plan starts from a default HandlerPlan and sets only the fields that differ, so
  // every field left unset is expected to stay at its default.
  auto plan = [](auto fill) {
    HandlerPlan p;
    fill(p);
    return p;
  };
  const Case cases[] = {
      {"", plan([](HandlerPlan& p) { p.keepText = true; })},
      {"!X!", plan([](HandlerPlan& p) { p.clientGone = true; })},
      {"R", plan([](HandlerPlan& p) {
         p.sends = {"^*Cam Caption is now ready!", "*/refresh"};
         p.enableServe = true;
         p.keepText = true;
       })},
      {"Z", plan([](HandlerPlan& p) { p.keepText = true; })},
      {"CKlg=us&x=1", plan([](HandlerPlan& p) { p.camCookie = "lg=us&x=1"; })},
      {"CK", plan([](HandlerPlan& p) { p.camCookie = ""; })},
      {"RMLobby\x01topic\x01"
       "a,b,",
       plan([](HandlerPlan& p) { p.camRoom = "Lobby"; })},
      {"RMJust a room", plan([](HandlerPlan& p) { p.camRoom = "Just a room"; })},
      {"EWXcams:42", plan([](HandlerPlan& p) {
         // After "EWX" the list is cleared and the rest of the text, even when empty, becomes the
         // room's cam value.
         p.listOp = Op::kClear;
         p.roomCamValue = "cams:42";
       })},
      {"EWX", plan([](HandlerPlan& p) {
         p.listOp = Op::kClear;
         p.roomCamValue = "";
       })},
      {"EW1bob", plan([](HandlerPlan& p) {
         // After "EW" comes one attribute character, "1" to add and "0" to remove, and the rest is
         // the name.
         p.listOp = Op::kAdd;
         p.name = "bob";
       })},
      // With a placeholder attribute a name that begins with "X" or "1" stays a name.
      {"EW0Xavier", plan([](HandlerPlan& p) {
         p.listOp = Op::kRemove;
         p.name = "Xavier";
       })},
      {"EW", plan([](HandlerPlan& p) { p.listOp = Op::kRemove; })},
      {"LVbob", plan([](HandlerPlan& p) {
         p.listOp = Op::kRemove;
         p.name = "bob";
       })},
      {"LAalice", plan([](HandlerPlan& p) {
         // "LA" sets the own login and asks for three commands in this order; "LN" sets the login
         // only.
         p.ownLogin = "alice";
         p.sends = {"WRE", "XPR", "GETCK"};
       })},
      {"LNalice", plan([](HandlerPlan& p) { p.ownLogin = "alice"; })},
      {"SYbob\x01hi", plan([](HandlerPlan&) {})},
      {"ck", plan([](HandlerPlan&) {})},
  };
  // Every field is compared on its own, tagged with the message text, so a failure names both the
  // message and the field.
  for (const Case& c : cases) {
    const HandlerPlan p = PlanMessage(c.text, "Cam Caption");
    const HandlerPlan& e = c.plan;
    EXPECT_EQ(p.clientGone, e.clientGone) << c.text;
    EXPECT_EQ(p.camRoom, e.camRoom) << c.text;
    EXPECT_EQ(p.ownLogin, e.ownLogin) << c.text;
    EXPECT_EQ(p.camCookie, e.camCookie) << c.text;
    EXPECT_EQ(p.roomCamValue, e.roomCamValue) << c.text;
    EXPECT_EQ(p.listOp, e.listOp) << c.text;
    EXPECT_EQ(p.name, e.name) << c.text;
    EXPECT_EQ(p.sends, e.sends) << c.text;
    EXPECT_EQ(p.enableServe, e.enableServe) << c.text;
    EXPECT_EQ(p.keepText, e.keepText) << c.text;
  }
  // Names compare without regard to case but in full, so "bob" matches "BOB" and not "bobby".
  EXPECT_TRUE(SameUser("bob", "BOB"));
  EXPECT_FALSE(SameUser("bob", "bobby"));
}

// A value ends at the first "&" or ";", whichever comes first, so both "lg=x;y&z" and "lg=x&y;z"
// give "x". A missing field, a name with no "=" and an empty cookie all give "".
TEST(PluginCams, CookieField) {
  struct Case {
    std::string cookie, name, value;
  };
  const Case cases[] = {
      {"v=1&lg=us&x=2", "lg", "us"},
      {"lg=fr;rest", "lg", "fr"},
      {"lgx=5&lg=us", "lg", "5"},  // the first field whose name begins with it
      {"a=1&lg=last", "lg", "last"},
      {"a=1&b=2", "lg", ""},
      {"a=1&lg", "lg", ""},  // the name without "=": nothing
      {"lg=x;y&z", "lg", "x"},
      {"lg=x&y;z", "lg", "x"},
      {"", "lg", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CookieField(c.cookie, c.name), c.value) << c.cookie;
}

TEST(PluginCams, TheControlsTakeTheirPropertiesInOrder) {
  CamState s{"Lobby", "alice", "v=1&lg=us", "cams:42"};
  // The viewer's list holds seven numbered properties in a fixed order: constants 1 and 20 for ids
  // 1 and 3, "us" (the cookie's lg field) for 12, then the room, the viewed user, the room's cam
  // value and the own login.
  EXPECT_EQ(ViewerProperties(s, "bob"), (std::vector<CamProperty>{{1, 1L},
                                                                  {12, std::string("us")},
                                                                  {3, 20L},
                                                                  {5, std::string("Lobby")},
                                                                  {4, std::string("bob")},
                                                                  {6, std::string("cams:42")},
                                                                  {2, std::string("alice")}}));
  // The upload list uses id 4 for the room's cam value, where the viewer's list uses it for the
  // viewed user, and sends an empty string for 17.
  EXPECT_EQ(UploadProperties(s),
            (std::vector<CamProperty>{
                {4, std::string("cams:42")}, {1, 1L}, {17, std::string()}, {2, std::string("alice")}}));
}

}  // namespace
}  // namespace quilm
