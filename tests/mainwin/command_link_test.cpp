// The command box's words, and the two ways other programs drive the client: a program linked
// through the command box (a second process registering over the link) and DDE.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "contacts/buddy_list_window.h"
#include "core/numbers.h"
#include "mainwin/rules/prefs_file.h"
#include "platform/services/program_link.h"
#include "platform/system.h"
#include "tests/mainwin/session_fixture.h"
#include "tests/platform/services/link_peer.h"

namespace quilm::test {
namespace {

using CommandBusTest = SessionTest;

TEST_F(CommandBusTest, EveryWordAsATable) {
  Quilm& q = *q_;
  std::vector<std::string> ran;
  std::vector<std::string> typed;
  q.procInput = [&](const std::string& line) { typed.push_back(line); };
  q.RoomC.onClick = [&] { ran.push_back("RoomC"); };
  q.vcT.onMouseDown = [&](int button, int, float, float) { ran.push_back("talk " + NumText(button)); };
  q.vcT.onMouseUp = [&](int button, int, float, float) { ran.push_back("quiet " + NumText(button)); };
  TheSession().RoomName = "Lobby";
  TheSession().RoomTopic = "Hi";
  TheSession().LoginCookie = "Y=abc; T=def";
  TheSession().VoiceAuth = "v";
  TheSettings().DefFontName = "Arial";
  TheSettings().DefFontSize = 10;
  const std::string prefs = std::string(std::getenv("HOME")) + "/bus-prefs.dat";

  using V = std::vector<std::string>;
  struct Case {
    std::string command;
    V ran;    // handlers run, in order
    V links;  // messages for the linked program
    std::function<bool()> check = [] { return true; };
    std::function<void()> before = [] {};
  };
  const Case cases[] = {
      {"?", {}, {}},
      // The words that run the window's own handlers (full-screen view, pause, save, fonts) are
      // tried with those handlers in the main window's tests ("FSX" too); here they reset the box.
      {"XPR", {}, {"R", "RMLobby\x01Hi\x01"}},
      {"XPRtail", {}, {"R", "RMLobby\x01Hi\x01"}},
      {"YVC1", {"talk 1"}, {}},
      {"YVC0", {"quiet 1"}, {}},
      {"YVC", {"quiet 1"}, {}},
      {"VCK", {}, {"VIv"}},
      {"FDCourier@12",
       {},
       {},
       [] { return TheSettings().DefFontName == "Courier" && TheSettings().DefFontSize == 12; }},
      // No name and no size: the chat font stays and goes to the boxes again.
      {"FD@0",
       {},
       {},
       [&] {
         return TheSettings().DefFontName == "Courier" && TheSettings().DefFontSize == 12 &&
                q.IPt.FontName() == "Courier" && q.IPt.FontSize() == 12;
       },
       [&] {
         q.IPt.setFontName("Arial");
         q.IPt.setFontSize(8);
       }},
      {"PCC", {}, {}, [&] { return q.TXT.Tag() != "0"; }},
      {"FSR", {}, {}},
      {"FB Tahoma @9",
       {},
       {},
       [] { return TheSettings().ListFontName == "Tahoma" && TheSettings().ListFontSize == 9; }},
      {"FB",
       {},
       {},
       [] { return TheSettings().ListFontName == "Courier" && TheSettings().ListFontSize == 12; }},
      {"GETCK", {}, {"CKY=abc"}},
      {"GETCKx", {}, {}},
      {"WRE", {}, {}, [] { return (TheSettings().OptD & 0x8) != 0; }},
      {"PTA line of its own", {}, {}},
      {"PGR", {}, {}, [] { return PagerB().Loaded() && PagerB()->Visible(); }},
      {"RMC", {"RoomC"}, {}},
      {"*/refresh", {}, {}, [&] { return typed == V{"/refresh"}; }},
      {"^*WebCam is shutting down", {}, {}},
      {"@0", {}, {"LA"}, [] { return TheSession().PluginWnd == 0 && (TheSettings().OptD & 0x8) == 0; }},
      {"rlm", {}, {}},
      {"pcc", {}, {}},
  };
  for (const Case& c : cases) {
    ran.clear();
    links_.clear();
    c.before();
    q.CMD.setText(c.command);
    EXPECT_EQ(ran, c.ran) << c.command;
    EXPECT_EQ(links_, c.links) << c.command;
    EXPECT_TRUE(c.check()) << c.command;
    EXPECT_EQ(q.CMD.Text(), "?") << c.command;
  }
  EXPECT_TRUE(Shows("A line of its own"));
  EXPECT_TRUE(Shows("WebCam is shutting down"));
  EXPECT_TRUE(Shows("External program disconnected."));

  // The private-message slots: only "xpm " with its blank frees one.
  q.PMs.PMSlot.fill(1);
  for (const char* c : {"xpm3", "xpm 12", "xpm-1", "xpm 3"}) q.CMD.setText(c);
  EXPECT_EQ(std::count(q.PMs.PMSlot.begin(), q.PMs.PMSlot.end(), 0), 1);
  EXPECT_EQ(q.PMs.PMSlot[3], 0);
  q.PMs.PMSlot.fill(0);

  // Lists come back from the data files (in a folder of the test's own: the program folder
  // holds the shipped ones).
  const std::string appDir = TheSession().AppDir;
  TheSession().AppDir = std::string(std::getenv("HOME")) + "/";
  std::ofstream(TheSession().AppDir + "Macros.dat")
      << "%START%\r\nb]x\r\n%ENDMACRO%\r\na]y\r\n%ENDMACRO%\r\n";
  q.CMD.setText("RlM");
  ASSERT_EQ(q.Macros.ListCount(), 2);
  EXPECT_EQ(q.Macros.List(0), "a");
  std::remove((TheSession().AppDir + "Macros.dat").c_str());
  TheSession().AppDir = appDir;

  // "SP" writes the preferences file now.
  TheSession().PrefsPath = prefs;
  TheSession().LogonID = TheSession().OwnID = "alice";
  q.CMD.setText("SP");
  std::ifstream in(prefs, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(ReadAccountFields(bytes).ownID, "alice");
  TheSession().PrefsPath.clear();
}

TEST_F(CommandBusTest, AnEmptyChatFontNameChangesNoBoxButIsKept) {
  q_->DoFonts("Courier", 12);
  q_->DoFonts("", 11);
  EXPECT_EQ(TheSettings().DefFontName, "");
  EXPECT_EQ(TheSettings().DefFontSize, 11);
  EXPECT_EQ(q_->IPt.FontName(), "Courier");
}

TEST_F(CommandBusTest, ANestedCommandRunsFirstAndTheRestSeeTheIdleText) {
  Quilm& q = *q_;
  int seen = 0;
  q.procInput = [&](const std::string& line) {
    ++seen;
    q.CMD.setText("PTnested " + line);  // a line that writes a command of its own
    EXPECT_EQ(q.CMD.Text(), "?") << "the nested command has run when the write returns";
  };
  q.CMD.setText("*/x");
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(CountShown("nested /x"), 1);
  EXPECT_EQ(q.CMD.Text(), "?");
}

// The client as another program finds it: a window whose caption begins "Quilm - " and, in it,
// a text box whose text is "?".
int FindClientBox(const std::string& caption) {
  for (const LinkWindowInfo& w : EnumLinkWindows()) {
    if (w.caption != caption) continue;
    for (const LinkBoxInfo& b : w.boxes)
      if (InStr(UCase(b.className), "TEXTBOX") > 0 && b.text == "?") return b.handle;
  }
  return 0;
}

std::vector<std::string> LogOf(const LinkPeer& peer) {
  auto lines = Split(GetLinkWindowText(peer.Log()), "\n");
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

TEST_F(CommandBusTest, ALinkedProgramRegistersHearsTheChatAndTheEnd) {
  LinkPeer peer("Quilm WebCam Plugin");
  ASSERT_TRUE(peer.Ready());
  const ConnectionId id = LogIn();
  const int box = FindClientBox("Quilm - alice");
  ASSERT_NE(box, 0);
  EXPECT_EQ(box, q_->LinkCommandBox());

  // The program registers its own box from inside its own send: the client's "LA" answer
  // reaches it while it waits.
  ASSERT_EQ(SendSetText(peer.Command(), "@" + NumText(box)), 1);
  ASSERT_EQ(SendSetText(peer.Command(), "relay:@" + NumText(peer.Command())), 1);
  EXPECT_EQ(TheSession().PluginWnd, peer.Command());
  EXPECT_TRUE(Shows("External program connected."));
  ASSERT_EQ(SendSetText(peer.Command(), "relay:XPR"), 1);

  service_->Inject(id, Talk("bob", "hello there"));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Says("bob", "hello there")); }));

  // The end: "!X!" after the preferences are saved.
  const std::string room = "got:RMLobby\x01" + TheSession().RoomTopic + "\x01";
  MainForm().Unload();
  const std::vector<std::string> expected = {"got:LAalice", "got:R", room, "got:SYbob\x01hello there",
                                             "got:!X!"};
  EXPECT_EQ(LogOf(peer), expected);
}

TEST_F(CommandBusTest, AProgramThatWentAwayIsDroppedAtOnce) {
  LinkPeer peer("Quilm WebCam Plugin 2");
  ASSERT_TRUE(peer.Ready());
  const ConnectionId id = LogIn();
  q_->CMD.setText("@" + NumText(peer.Command()));
  ASSERT_EQ(TheSession().PluginWnd, peer.Command());
  EXPECT_EQ(SendSetText(peer.Command(), "exit"), kLinkSendFailed);
  ASSERT_TRUE(peer.WaitFinished());

  service_->Inject(id, Talk("bob", "anyone?"));
  ASSERT_TRUE(PumpUntil([&] { return Shows(Says("bob", "anyone?")); }));
  EXPECT_EQ(TheSession().PluginWnd, 0) << "nothing more goes to a dead endpoint";
  EXPECT_EQ(CountShown("External program disconnected."), 1);
}

TEST_F(CommandBusTest, DdeExecutesDriveTheClientAndALinkGoesBack) {
  LinkPeer peer("Dde Caller");
  ASSERT_TRUE(peer.Ready());
  const int cmd = peer.Command();
  const std::string source = AppExeName() + "|QMCx";
  ASSERT_EQ(SendSetText(cmd, "dde-open:" + source), 1);
  EXPECT_TRUE(Shows("External program connected."));

  EXPECT_EQ(SendSetText(cmd, "dde-exec:~PTDriven from afar"), 1);
  EXPECT_TRUE(Shows("Driven from afar"));
  EXPECT_EQ(q_->CMD.Text(), "?");
  EXPECT_EQ(SendSetText(cmd, "dde-exec:*In bold italic"), 1);
  EXPECT_TRUE(Shows("In bold italic"));
  EXPECT_EQ(SendSetText(cmd, "dde-exec:"), 1) << "an empty execute is accepted";
  EXPECT_EQ(SendSetText(cmd, "dde-exec:X"), 1) << "ending a link that is not there";

  // A link back to the caller: the client's messages go there as executes.
  EXPECT_EQ(SendSetText(cmd, "dde-exec:Tnobody|none"), 1);
  EXPECT_EQ(SendSetText(cmd, "dde-exec:C"), 0) << "no such server: refused";
  EXPECT_EQ(q_->CMDLink.LinkMode(), DdeLink::kNone);
  EXPECT_EQ(SendSetText(cmd, "dde-exec:Tpeer|chat"), 1);
  EXPECT_EQ(SendSetText(cmd, "dde-exec:Icmd"), 1);
  EXPECT_EQ(SendSetText(cmd, "dde-exec:C"), 1);
  EXPECT_TRUE(Shows("External program communications ready."));
  EXPECT_EQ(SendSetText(cmd, "dde-exec:~XPR"), 1);
  EXPECT_TRUE(PumpUntil([&] {
    const auto log = LogOf(peer);
    return std::find(log.begin(), log.end(), "exec:R") != log.end();
  }));
  EXPECT_EQ(SendSetText(cmd, "dde-close"), 1);
  EXPECT_TRUE(PumpUntil([&] { return Shows("External program disconnected."); }));
  EXPECT_EQ(q_->CMDLink.LinkMode(), DdeLink::kNone) << "the back link ends with the conversation";
  EXPECT_TRUE(Shows("Command port closed."));
}

}  // namespace
}  // namespace quilm::test
