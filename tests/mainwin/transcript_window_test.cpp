// What the user points at in the main window: the full-screen view and back, saving the
// transcript, trimming it, the link list's menu, the favourite rooms, the macro runner and the
// user menu.
#include <cstdio>
#include <filesystem>

#include "mainwin/full_screen_window.h"
#include "platform/services/url_opener.h"
#include "render/controls/file_picker.h"
#include "tests/mainwin/room_fixture.h"

namespace quilm::test {
namespace {

class TranscriptWindowTest : public RoomTest {
 protected:
  // The file picker answers with `path` ("" cancels).
  void PickFile(const std::string& path) {
    Script().AnswerModal([path](Form& form) {
      auto& picker = static_cast<DirFWindow&>(form);
      EXPECT_EQ(picker.MD.Caption(), "A");
      picker.cdr.setCaption(path);
      picker.Hide();
    });
  }
  static std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }
};

TEST_F(TranscriptWindowTest, FullScreenViewRoundTripKeepsTheTranscript) {
  Line("Bob", "<b>bold</b> and http://example.org/x");
  Marker("before the view");
  const std::string rtf = q_->TXT.TextRTF();
  const std::string text = q_->TXT.Text();

  const auto leaveBy = [&](const char* how, const std::function<void(QMFullWindow&)>& leave) {
    SCOPED_TRACE(how);
    q_->FSV.Click();
    ASSERT_TRUE(q_->FSV.Checked());
    QMFullWindow* full = QMFull().IfLoaded();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->CHT.Text(), text);
    EXPECT_EQ(q_->TXT.Text(), "");
    EXPECT_EQ(full->CHT.SelStart(), static_cast<long>(text.size()));
    leave(*full);
    EXPECT_FALSE(q_->FSV.Checked());
    EXPECT_EQ(QMFull().IfLoaded(), nullptr);
    EXPECT_EQ(q_->TXT.TextRTF(), rtf);
  };
  leaveBy("the Normal button", [](QMFullWindow& full) { full.GO.Click(); });
  leaveBy("the window's close", [](QMFullWindow& full) { full.Unload(vbFormControlMenu); });
  leaveBy("the menu item", [&](QMFullWindow&) { q_->FSV.Click(); });

  // While the view is on, new lines go into it, and Enter there sends the main input line.
  q_->FSV.Click();
  Line("Bob", "seen in the view");
  ASSERT_TRUE(PumpUntil([&] { return QMFull()->CHT.Text().find("seen in the view") != std::string::npos; }));
  EXPECT_EQ(q_->TXT.Text(), "");
  QMFull()->IPt.setText("from the view");
  int key = 13;
  QMFull()->IPt.onKeyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(QMFull()->IPt.Text(), "");
  ASSERT_TRUE(PumpUntil([&] { return !SentBodies(SvcTalk).empty(); }));
  EXPECT_EQ(SentBodies(SvcTalk)[0].substr(0, 19),
            "Lobby\x01"
            "from the view");
  // A click in the view's transcript ends as the pause item says (with the option: paused).
  TheSettings().OptC |= 0x200;
  QMFull()->CHT.onMouseDown(kLeftButton, 0, 0, 0);
  EXPECT_EQ(q_->TXT.Tag(), "2");
  QMFull()->CHT.onMouseUp(kLeftButton, 0, 0, 0);
  EXPECT_TRUE(q_->PauC.Checked());
  EXPECT_EQ(q_->TXT.Tag(), "1");
  // F12 toggles the view's own pause.
  int f12 = 123;
  QMFull()->CHT.setTag("0");
  QMFull()->IPt.onKeyDown(f12, 0);
  EXPECT_EQ(QMFull()->CHT.Tag(), "1");
  QMFull()->IPt.onKeyDown(f12, 0);
  EXPECT_EQ(QMFull()->CHT.Tag(), "0");
  q_->FSV.Click();
  EXPECT_NE(q_->TXT.Text().find("seen in the view"), std::string::npos);
}

TEST_F(TranscriptWindowTest, TheFullScreenViewLooksAndTypesLikeTheMainWindow) {
  constexpr long kCream = 0xC8FFFF;
  q_->TXT.setBackColor(kCream);
  q_->Show();
  q_->FSV.Click();
  QMFullWindow& full = *QMFull();
  EXPECT_TRUE(full.CHT.Locked()) << "the transcript is read, not typed into";
  EXPECT_EQ(full.CHT.BackColor(), kCream);
  EXPECT_EQ(full.IPt.BackColor(), kCream);
  EXPECT_TRUE(PumpUntil([&] { return full.IPt.HasFocus(); })) << "typing goes into the input line";
  // The chat font reaches the view while it is on.
  q_->CMD.setText("FDCourier New@ 12");
  EXPECT_EQ(full.CHT.SelFontName(), "Courier New");
  EXPECT_EQ(full.CHT.SelFontSize(), 12);
  EXPECT_EQ(full.IPt.FontName(), "Courier New");
  EXPECT_EQ(full.IPt.FontSize(), 12);
  q_->FSV.Click();
}

TEST_F(TranscriptWindowTest, SaveAsRichTextAndAsPlainText) {
  Line("Bob", "<b>saved words</b>");
  Marker("second line");
  const auto rtfPath = dir_ / "chat";  // no extension: ".RTF" is added
  Script().AnswerMsgBox(vbYes);
  PickFile(rtfPath.string());
  q_->BST.Click();
  ASSERT_TRUE(std::filesystem::exists(dir_ / "chat.RTF"));
  const std::string fromRtf = Run("unrtf --text '" + (dir_ / "chat.RTF").string() + "' 2>/dev/null");
  EXPECT_NE(fromRtf.find("Bob says, \"saved words\""), std::string::npos) << fromRtf;
  EXPECT_NE(fromRtf.find("second line"), std::string::npos);
  EXPECT_EQ(ReadAll(dir_ / "chat.RTF").substr(0, 5), "{\\rtf");

  Script().AnswerMsgBox(vbNo);
  PickFile((dir_ / "chat.log").string());  // a short extension stays
  q_->CMD.setText("SVXS");
  const std::string plain = ReadAll(dir_ / "chat.log");
  EXPECT_NE(plain.find("Bob says, \"saved words\"\r\n"), std::string::npos);

  // Cancelled at the question or in the picker: nothing is written.
  Script().AnswerMsgBox(vbCancel);
  q_->TST.Click();
  Script().AnswerMsgBox(vbYes);
  PickFile("");
  q_->TST.Click();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 3);  // Avatars, chat.RTF, chat.log
  // A save that cannot be written says so.
  Script().AnswerMsgBox(vbNo);
  PickFile((dir_ / "missing" / "x.txt").string());
  Script().AnswerMsgBox(vbOK);
  q_->TST.Click();
  EXPECT_EQ(Script().Asked().back().prompt, "Error: I had a problen saving the file.");
}

TEST_F(TranscriptWindowTest, TrimmingKeepsTheTranscriptUnderItsSize) {
  TheSettings().TrnSize = 12000;
  for (int i = 0; i < 120; ++i)
    Line("Bob", "flood line number " + std::to_string(i) + " with some words to fill it");
  Marker("end of the flood");
  EXPECT_LT(static_cast<long>(q_->TXT.TextRTF().size()), TheSettings().TrnSize);
  EXPECT_TRUE(Shows("end of the flood"));
  EXPECT_FALSE(Shows("flood line number 0 "));
}

TEST_F(TranscriptWindowTest, LinkListMenu) {
  TheSettings().OptB |= 0x2000;  // keep links
  Line("Bob", "see http://a.example.org/ now");
  Line("Bob", "and HTTP://A.EXAMPLE.ORG/ again and www.b.example.org today");
  Marker("links shown");
  ASSERT_EQ(q_->URLs.ListCount(), 2);
  EXPECT_EQ(q_->URLs.ListIndex(), 1);
  // No row selected: only "Edit" is offered, and it changes nothing.
  q_->URLs.setListIndex(-1);
  q_->Show();
  OpenMenu(q_->UBX);
  EXPECT_FALSE(q_->UBG.Enabled());
  EXPECT_TRUE(q_->UBED.Enabled());
  q_->UBED.Click();
  q_->URLs.setListIndex(0);
  OpenMenu(q_->UBX);
  EXPECT_EQ(q_->UBG.Caption(), "&Go to http://a.example.org/");
  Script().AnswerInput(std::string("http://c.example.org/"));
  q_->UBED.Click();
  EXPECT_EQ(q_->URLs.List(0), "http://c.example.org/");
  Script().AnswerInput(std::nullopt);
  q_->UBED.Click();
  EXPECT_EQ(q_->URLs.List(0), "http://c.example.org/");
  // Remove asks first.
  Script().AnswerMsgBox(vbNo);
  q_->UBR.Click();
  EXPECT_EQ(q_->URLs.ListCount(), 2);
  Script().AnswerMsgBox(vbYes);
  q_->UBR.Click();
  ASSERT_EQ(q_->URLs.ListCount(), 1);
  EXPECT_EQ(Script().Asked().back().prompt,
            "Are you sure you want to remove the following link?\r\nhttp://c.example.org/");
  // Posting hands the link to the typed-input processor.
  q_->URLs.setListIndex(0);
  q_->UBP.Click();
  ASSERT_TRUE(PumpUntil([&] { return !SentBodies(SvcTalk).empty(); }));
  EXPECT_NE(SentBodies(SvcTalk)[0].find("www.b.example.org"), std::string::npos);
  Script().AnswerMsgBox(vbYes);
  q_->UBC.Click();
  EXPECT_EQ(q_->URLs.ListCount(), 0);
  EXPECT_EQ(Script().Asked().back().title, "Clear the list");
}

TEST_F(TranscriptWindowTest, FavouriteRoomsRebuiltEachTimeTheMenuOpens) {
  Settings& set = TheSettings();
  set.FavCount = 0;
  q_->RomS.onClick();
  EXPECT_FALSE(q_->FRI[0].Visible());
  EXPECT_FALSE(q_->SPr.Visible());
  for (int i = 0; i < 5; ++i)
    set.FavRooms[static_cast<size_t>(i)] = {"Room" + std::to_string(i), "Title " + std::to_string(i)};
  set.FavCount = 5;
  q_->RomS.onClick();
  EXPECT_EQ(q_->FRI.Count(), 5);
  EXPECT_EQ(q_->FRI[4].Caption(), "Title 4");
  EXPECT_TRUE(q_->SPr.Visible());
  set.FavCount = 2;
  q_->RomS.onClick();
  EXPECT_EQ(q_->FRI.Count(), 2);
  q_->FRI[1].Click();
  ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to Room1!"); }));
  EXPECT_EQ(SentBodies(SvcCommand).back(), "join Room1");
  q_->AddR.Click();
  EXPECT_EQ(set.FavCount, 3);
  EXPECT_EQ(set.FavRooms[2].Room, "Room1");
  set.FavCount = 100;
  q_->AddR.Click();  // a full table takes no more
  EXPECT_EQ(set.FavCount, 100);
}

TEST_F(TranscriptWindowTest, MacroRunnerSendsOnceWithinTwoSeconds) {
  double now = 1000.0;
  SetClockForTests([&now] { return now; });
  WriteFile(dir_ / "Macros.dat",
            "%START%\r\nhi]<red>Hello\r\n\r\nall\r\n%ENDMACRO%\r\nHi]other\r\n%ENDMACRO%\r\n");
  q_->IntMacro();
  ASSERT_EQ(q_->Macros.ListCount(), 2);
  // The name's letter case counts: "Hi" is another macro.
  for (int i = 0; i < q_->Macros.ListCount(); ++i)
    if (q_->Macros.List(i) == "hi") q_->Macros.setListIndex(i);
  EXPECT_EQ(q_->Macros.Text(), "hi");
  q_->Macros.onDblClick();
  now += 1.5;
  q_->Macros.onDblClick();  // dropped
  now += 1.5;
  q_->MCR.Click();  // dropped too: the last attempt renewed the time
  now += 2.5;
  q_->CMD.setText("DMAC");
  Marker("macros done");
  const auto bodies = SentBodies(SvcEmote);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], "Lobby\x01\r\n:\x1B[3m\x1B[38mHello\r\n:all");  // <red> in its display code
  EXPECT_EQ(bodies[1], bodies[0]);
  // The menu offers the selected macro by name.
  q_->Show();
  OpenMenu(q_->MacM);
  EXPECT_EQ(q_->MCR.Caption(), "hi");
  EXPECT_TRUE(q_->MCR.Enabled());
}

TEST_F(TranscriptWindowTest, UserMenuItemsReachTheirWindows) {
  std::vector<std::string> reached;
  for (const char* name : {"Opts", "Avatars"})
    q_->windowOpeners[name] = [&reached, name](int mode) {
      reached.push_back(std::string(name) + "#" + std::to_string(mode));
    };
  TheSession().CurUser.clear();
  q_->Show();
  OpenMenu(q_->UOM);
  EXPECT_EQ(q_->UPM.Caption(), "Send private message to ...");
  EXPECT_FALSE(q_->UPM.Enabled());
  EXPECT_TRUE(q_->UBA.Enabled());
  Enter("Bob");
  TheSession().CurUser = "Bob";
  OpenMenu(q_->UOM);
  EXPECT_EQ(q_->UVP.Caption(), "View Bob's profile...");
  // The own row: a double-click opens the preferences, a click on its picture the avatars.
  q_->Users.setListIndex(0);
  q_->Users.onDblClick();
  q_->Users.onIconClick(0);
  EXPECT_EQ(reached, (std::vector<std::string>{"Opts#1", "Avatars#1"}));
  // The pointer over the list: the status line, the list's tooltip and the row's.
  q_->Users.setListIndex(Row("Bob"));
  q_->Users.onMouseMove(Row("Bob"), 0, 0, 100, 0);
  EXPECT_EQ(q_->ST.Caption(), "This is a list of the users in the room (2).  Bob");
  EXPECT_EQ(q_->Users.ToolTipText(), "Users in room: 2");
  EXPECT_EQ(q_->Users.ToolTip().rfind("Bob #2 of 2.(", 0), 0u);
  q_->Users.onMouseMove(0, 0, 0, 1, 0);
  EXPECT_EQ(q_->Users.ToolTip(), "Click to change your avatar");
  // Inviting asks for the name, with the picked user as the answer's start.
  Script().AnswerInput(std::string("  Bob  "));
  q_->UIU.Click();
  ASSERT_TRUE(PumpUntil([&] { return !SentBodies(SvcCommand).empty(); }));
  EXPECT_EQ(SentBodies(SvcCommand)[0], "invite Bob");
  EXPECT_EQ(Script().Asked().back().prompt, "Who do you wish to invite to Lobby?");
}

TEST_F(TranscriptWindowTest, PointerOverNamesAndLinksInBothTranscripts) {
  std::vector<std::string> opened;
  SetUrlOpenerForTests([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Enter("Bob");
  q_->TCA.Click();
  Line("bob", "hello");  // the list writes the name "Bob"
  Marker("lines in");
  q_->TXT.onMouseMove(0, 0, 0, 0);
  EXPECT_EQ(q_->MouseName, "Bob");
  EXPECT_EQ(q_->ST.Caption(), "This is the chat screen.");
  q_->TXT.onClick();
  EXPECT_EQ(q_->Users.ListIndex(), Row("Bob"));
  // A right-click on a name opens the user menu for him and holds nothing.
  Script().AnswerPopup([](Menu& menu) { EXPECT_EQ(menu.Caption(), "User"); });
  q_->TXT.onMouseDown(kRightButton, 0, 0, 0);
  EXPECT_EQ(TheSession().CurUser, "Bob");
  EXPECT_EQ(q_->TXT.Tag(), "0");

  // A link: its menu, and the click that closes the menu does not open it.
  q_->TCA.Click();
  q_->CMD.setText("PThttp://example.org/page is here");
  q_->TXT.onMouseMove(0, 0, 0, 0);
  EXPECT_EQ(TheSession().MouseURL, "http://example.org/page");
  EXPECT_EQ(q_->ST.Caption(), "Click to go to 'http://example.org/page'...");
  Script().AnswerPopup([this](Menu& menu) {
    EXPECT_EQ(menu.Caption(), "TextU");
    EXPECT_EQ(q_->TUG.Caption(), "Go to http://example.org/page");
  });
  q_->TXT.onMouseDown(kRightButton, 0, 0, 0);
  EXPECT_NE(q_->TXT.Tag(), "2");  // the menu's return ended the hold
  q_->TXT.onClick();
  EXPECT_TRUE(opened.empty());
  q_->TUG.Click();
  q_->TXT.onMouseMove(0, 0, 0, 0);
  q_->TXT.onClick();
  EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/page", "http://example.org/page"}));

  // In the full-screen view a right-click on a name opens the user menu, elsewhere the
  // transcript menu; either way the main transcript is not left held.
  q_->TCA.Click();
  Line("Bob", "in the view");
  Marker("view lines");
  q_->FSV.Click();
  TheSession().CurUser.clear();
  Script().AnswerPopup([](Menu& menu) { EXPECT_EQ(menu.Caption(), "User"); });
  QMFull()->CHT.onMouseDown(kRightButton, 0, 0, 0);
  EXPECT_EQ(TheSession().CurUser, "Bob");
  QMFull()->CHT.setTextRTF("");
  QMFull()->CHT.setText("plain words");
  QMFull()->CHT.onMouseMove(0, 0, 0, 0);
  EXPECT_EQ(TheSession().MouseURL, "");
  Script().AnswerPopup([](Menu& menu) { EXPECT_EQ(menu.Caption(), "Text"); });
  QMFull()->CHT.onMouseDown(kRightButton, 0, 0, 0);
  EXPECT_NE(q_->TXT.Tag(), "2");
  q_->FSV.Click();
  // The service menu opens the service's pages the same way.
  q_->YMl.Click();
  EXPECT_EQ(opened.back(), TheSettings().ServicePages[1]);
  SetUrlOpenerForTests({});
}

}  // namespace
}  // namespace quilm::test
