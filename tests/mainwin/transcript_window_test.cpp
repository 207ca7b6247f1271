// What the user points at in the main window: the full-screen view and back, saving the
// transcript, trimming it, the link list's menu, the favourite rooms, the macro runner and the
// user menu.
#include <QLabel>
#include <cstdio>
#include <filesystem>

#include "mainwin/full_screen_window.h"
#include "platform/colors.h"
#include "platform/services/url_opener.h"
#include "protocol/typed_input.h"
#include "render/controls/file_picker.h"
#include "tests/mainwin/room_fixture.h"
#include "tests/support/twips_at.h"

namespace quilm::test {
namespace {

// The user points at the shown main window.
class TranscriptWindowTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    q_->Show();
  }
  // Where `text` last shows in the box, in its mouse units.
  static std::pair<float, float> At(RichTextBox& box, const std::string& text) {
    const size_t at = box.Text().rfind(text);
    EXPECT_NE(at, std::string::npos) << text;
    return TwipsInside(box, static_cast<int>(at == std::string::npos ? 0 : at));
  }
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
    Choose(q_->FSV);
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
  leaveBy("the Normal button", [](QMFullWindow& full) { Click(full.GO); });
  // The close box is the window's own: a real close event.
  leaveBy("the window's close", [](QMFullWindow& full) { full.Widget()->close(); });
  leaveBy("the menu item", [&](QMFullWindow&) { Choose(q_->FSV); });

  // While the view is on, new lines go into it, and Enter there sends the main input line.
  Choose(q_->FSV);
  Line("Bob", "seen in the view");
  ASSERT_TRUE(PumpUntil([&] { return QMFull()->CHT.Text().find("seen in the view") != std::string::npos; }));
  EXPECT_EQ(q_->TXT.Text(), "");
  ASSERT_TRUE(PressKeyIn(QMFull()->IPt, Qt::Key_End));
  TypeKeys("from the view");
  bool reached = true;
  ASSERT_TRUE(PressKeyIn(QMFull()->IPt, Qt::Key_Return, &reached));
  EXPECT_FALSE(reached);
  EXPECT_EQ(QMFull()->IPt.Text(), "");
  ASSERT_TRUE(PumpUntil([&] { return !SentBodies(SvcTalk).empty(); }));
  EXPECT_EQ(SentBodies(SvcTalk)[0].substr(0, 19),
            "Lobby\x01"
            "from the view");
  // A click in the view's transcript ends as the pause item says (with the option: paused).
  TheSettings().OptC |= 0x200;
  PressAt(QMFull()->CHT, 150, 150);
  EXPECT_EQ(q_->TXT.Tag(), "2");
  ReleaseAt(QMFull()->CHT, 150, 150);
  EXPECT_TRUE(q_->PauC.Checked());
  EXPECT_EQ(q_->TXT.Tag(), "1");
  // F12 toggles the view's own pause.
  QMFull()->CHT.setTag("0");
  PressKeyIn(QMFull()->IPt, Qt::Key_F12);
  EXPECT_EQ(QMFull()->CHT.Tag(), "1");
  PressKeyIn(QMFull()->IPt, Qt::Key_F12);
  EXPECT_EQ(QMFull()->CHT.Tag(), "0");
  Choose(q_->FSV);
  EXPECT_NE(q_->TXT.Text().find("seen in the view"), std::string::npos);
}

TEST_F(TranscriptWindowTest, TheFullScreenViewLooksAndTypesLikeTheMainWindow) {
  constexpr long kCream = 0xC8FFFF;
  q_->TXT.setBackColor(kCream);
  q_->Show();
  Choose(q_->FSV);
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
  Choose(q_->FSV);
}

// A line half typed in the main window waits there while lines go out from the full-screen view,
// and goes out itself once the user is back.
TEST_F(TranscriptWindowTest, TheMainWindowsDraftOutlastsLinesSentFromTheView) {
  ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_End));
  TypeKeys("half typed");
  Choose(q_->FSV);
  QMFullWindow& full = *QMFull();
  ASSERT_TRUE(PumpUntil([&] { return full.IPt.HasFocus(); }));
  TypeKeys("from the view");
  bool reached = true;
  ASSERT_TRUE(PressKeyIn(full.IPt, Qt::Key_Return, &reached));
  EXPECT_FALSE(reached);
  ASSERT_TRUE(PumpUntil([&] { return SentBodies(SvcTalk).size() == 1; }));
  const std::string first = SentBodies(SvcTalk)[0];
  EXPECT_NE(first.find("from the view"), std::string::npos) << first;
  EXPECT_EQ(first.find("half"), std::string::npos) << first;
  EXPECT_EQ(full.IPt.Text(), "");
  EXPECT_EQ(q_->IPt.Text(), "half typed");
  EXPECT_EQ(q_->IPtL.List(0), "from the view");
  Click(full.GO);  // "Normal"
  ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_End));
  TypeKeys(" now");
  ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_Return));
  ASSERT_TRUE(PumpUntil([&] { return SentBodies(SvcTalk).size() == 2; }));
  EXPECT_NE(SentBodies(SvcTalk)[1].find("half typed now"), std::string::npos) << SentBodies(SvcTalk)[1];
}

// What the full-screen view shows of `text`: a visible label that says it, in the view and clear
// of its transcript and input line; "" when nothing there says it.
std::string ShownInView(QMFullWindow& full, const std::string& text) {
  QWidget* window = full.Widget();
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().toStdString() != text) continue;
    const QRect at(label->mapTo(window, QPoint(0, 0)), label->size());
    if (!window->rect().contains(at)) return "past the view's edge";
    for (Control* c : std::initializer_list<Control*>{&full.CHT, &full.IPt})
      if (QRect(c->Widget()->mapTo(window, QPoint(0, 0)), c->Widget()->size()).intersects(at))
        return "under " + std::string(c->Widget()->metaObject()->className());
    return "shown";
  }
  return "";
}

// The main window's status line is behind the view: a line the service's limit cut is said in the
// view, by the line the user types in, until a whole line goes out.
TEST_F(TranscriptWindowTest, ALineCutAtTheLimitIsSaidInTheFullScreenView) {
  Choose(q_->FSV);
  QMFullWindow& full = *QMFull();
  ASSERT_TRUE(PumpUntil([&] { return full.IPt.HasFocus(); }));
  EXPECT_EQ(ShownInView(full, kLineShortened), "");
  TypeKeys(std::string(520, 'z'));
  ASSERT_TRUE(PressKeyIn(full.IPt, Qt::Key_Return));
  ASSERT_TRUE(PumpUntil([&] { return SentBodies(SvcTalk).size() == 1; }));
  EXPECT_EQ(SentBodies(SvcTalk)[0].substr(0, 6 + 512), "Lobby\x01" + std::string(509, 'z') + "...");
  EXPECT_EQ(ShownInView(full, kLineShortened), "shown");
  EXPECT_TRUE(full.IPt.HasFocus());
  TypeKeys("short");
  ASSERT_TRUE(PressKeyIn(full.IPt, Qt::Key_Return));
  ASSERT_TRUE(PumpUntil([&] { return SentBodies(SvcTalk).size() == 2; }));
  EXPECT_EQ(ShownInView(full, kLineShortened), "");
  Choose(q_->FSV);
}

TEST_F(TranscriptWindowTest, SaveAsRichTextAndAsPlainText) {
  Line("Bob", "<b>saved words</b>");
  Marker("second line");
  const auto rtfPath = dir_ / "chat";  // no extension: ".RTF" is added
  Script().AnswerMsgBox(vbYes);
  PickFile(rtfPath.string());
  Choose(q_->BST);
  ASSERT_TRUE(std::filesystem::exists(dir_ / "chat.RTF"));
  const std::string fromRtf = Run("unrtf --text '" + (dir_ / "chat.RTF").string() + "' 2>/dev/null");
  EXPECT_NE(fromRtf.find("Bob says, \"saved words\""), std::string::npos) << fromRtf;
  EXPECT_NE(fromRtf.find("second line"), std::string::npos);
  EXPECT_EQ(ReadAll(dir_ / "chat.RTF").substr(0, 5), "{\\rtf");

  // A conversation is the user's alone, also where it replaces a file everybody could read.
  WriteFile(dir_ / "chat.log", "older");
  std::filesystem::permissions(dir_ / "chat.log", std::filesystem::perms(0644));
  Script().AnswerMsgBox(vbNo);
  PickFile((dir_ / "chat.log").string());  // a short extension stays
  q_->CMD.setText("SVXS");
  const std::string plain = ReadAll(dir_ / "chat.log");
  EXPECT_NE(plain.find("Bob says, \"saved words\"\r\n"), std::string::npos);
  for (const char* name : {"chat.RTF", "chat.log"})
    EXPECT_EQ(std::filesystem::status(dir_ / name).permissions(), std::filesystem::perms(0600)) << name;

  // Cancelled at the question or in the picker: nothing is written.
  Script().AnswerMsgBox(vbCancel);
  Choose(q_->TST);
  Script().AnswerMsgBox(vbYes);
  PickFile("");
  Choose(q_->TST);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 3);  // Avatars, chat.RTF, chat.log
  // A save that cannot be written says so.
  Script().AnswerMsgBox(vbNo);
  PickFile((dir_ / "missing" / "x.txt").string());
  Script().AnswerMsgBox(vbOK);
  Choose(q_->TST);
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
  Choose(q_->UBED);
  q_->URLs.setListIndex(0);
  OpenMenu(q_->UBX);
  EXPECT_EQ(q_->UBG.Caption(), "&Go to http://a.example.org/");
  Script().AnswerInput(std::string("http://c.example.org/"));
  Choose(q_->UBED);
  EXPECT_EQ(q_->URLs.List(0), "http://c.example.org/");
  Script().AnswerInput(std::nullopt);
  Choose(q_->UBED);
  EXPECT_EQ(q_->URLs.List(0), "http://c.example.org/");
  // Remove asks first.
  Script().AnswerMsgBox(vbNo);
  Choose(q_->UBR);
  EXPECT_EQ(q_->URLs.ListCount(), 2);
  Script().AnswerMsgBox(vbYes);
  Choose(q_->UBR);
  ASSERT_EQ(q_->URLs.ListCount(), 1);
  EXPECT_EQ(Script().Asked().back().prompt,
            "Are you sure you want to remove the following link?\r\nhttp://c.example.org/");
  // Posting hands the link to the typed-input processor.
  q_->URLs.setListIndex(0);
  Choose(q_->UBP);
  ASSERT_TRUE(PumpUntil([&] { return !SentBodies(SvcTalk).empty(); }));
  EXPECT_NE(SentBodies(SvcTalk)[0].find("www.b.example.org"), std::string::npos);
  Script().AnswerMsgBox(vbYes);
  Choose(q_->UBC);
  EXPECT_EQ(q_->URLs.ListCount(), 0);
  EXPECT_EQ(Script().Asked().back().title, "Clear the list");
}

TEST_F(TranscriptWindowTest, FavouriteRoomsRebuiltEachTimeTheMenuOpens) {
  Settings& set = TheSettings();
  set.FavCount = 0;
  OpenMenu(q_->RomS);
  EXPECT_FALSE(q_->FRI[0].Visible());
  EXPECT_FALSE(q_->SPr.Visible());
  for (int i = 0; i < 5; ++i)
    set.FavRooms[static_cast<size_t>(i)] = {"Room" + std::to_string(i), "Title " + std::to_string(i)};
  set.FavCount = 5;
  OpenMenu(q_->RomS);
  EXPECT_EQ(q_->FRI.Count(), 5);
  EXPECT_EQ(q_->FRI[4].Caption(), "Title 4");
  EXPECT_TRUE(q_->SPr.Visible());
  set.FavCount = 2;
  OpenMenu(q_->RomS);
  EXPECT_EQ(q_->FRI.Count(), 2);
  Choose(q_->FRI[1]);
  ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to Room1!"); }));
  EXPECT_EQ(SentBodies(SvcCommand).back(), "join Room1");
  Choose(q_->AddR);
  EXPECT_EQ(set.FavCount, 3);
  EXPECT_EQ(set.FavRooms[2].Room, "Room1");
  set.FavCount = 100;
  Choose(q_->AddR);  // a full table takes no more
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
  int hi = -1;
  for (int i = 0; i < q_->Macros.ListCount(); ++i)
    if (q_->Macros.List(i) == "hi") hi = i;
  DoubleClickItem(q_->Macros, hi);
  EXPECT_EQ(q_->Macros.Text(), "hi");
  now += 1.5;
  DoubleClickItem(q_->Macros, hi);  // dropped
  now += 1.5;
  Choose(q_->MCR);  // dropped too: the last attempt renewed the time
  now += 2.5;
  q_->CMD.setText("DMAC");
  Marker("macros done");
  const auto bodies = SentBodies(SvcEmote);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], "Lobby\x01\r\n:\x1B[3m\x1B[38mHello\r\n:all");  // <red> in its display code
  EXPECT_EQ(bodies[1], bodies[0]);
  // The menu offers the selected macro by name.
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
  OpenMenu(q_->UOM);
  EXPECT_EQ(q_->UPM.Caption(), "Send private message to ...");
  EXPECT_FALSE(q_->UPM.Enabled());
  EXPECT_TRUE(q_->UBA.Enabled());
  Enter("Bob");
  TheSession().CurUser = "Bob";
  OpenMenu(q_->UOM);
  EXPECT_EQ(q_->UVP.Caption(), "View Bob's profile...");
  // The own row: a double-click opens the preferences, a click on its picture the avatars.
  DoubleClickAt(q_->Users.Bx, RowX(q_->Users), RowY(q_->Users, 0));
  ClickRowIcon(q_->Users, 0);
  EXPECT_EQ(reached, (std::vector<std::string>{"Opts#1", "Avatars#1"}));
  // The pointer over the list: the status line, the list's tooltip and the row's.
  ClickRow(q_->Users, Row("Bob"));
  HoverRow(q_->Users, Row("Bob"));
  EXPECT_EQ(q_->ST.Caption(), "This is a list of the users in the room (2).  Bob");
  EXPECT_EQ(q_->Users.ToolTipText(), "Users in room: 2");
  EXPECT_EQ(q_->Users.ToolTip().rfind("Bob #2 of 2.(", 0), 0u);
  MoveTo(q_->Users.Bx, 1, RowY(q_->Users, 0));  // over the own row's picture
  EXPECT_EQ(q_->Users.ToolTip(), "Click to change your avatar");
  // Inviting asks for the name, with the picked user as the answer's start.
  Script().AnswerInput(std::string("  Bob  "));
  Choose(q_->UIU);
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
  Choose(q_->TCA);
  Line("bob", "hello");  // the list writes the name "Bob"
  Marker("lines in");
  const auto [nameX, nameY] = At(q_->TXT, "bob says");
  MoveTo(q_->TXT, nameX, nameY);
  EXPECT_EQ(q_->MouseName, "Bob");
  EXPECT_EQ(q_->ST.Caption(), "This is the chat screen.");
  ClickAt(q_->TXT, nameX, nameY);
  EXPECT_EQ(q_->Users.ListIndex(), Row("Bob"));
  // The list is drawn again with his row selected, not only its index set.
  const int rh = q_->Users.RowHeight();
  EXPECT_EQ(ResolveColor(q_->Users.Bx.Point(1, static_cast<float>(Row("Bob") * rh + rh / 2))),
            ResolveColor(vbHighlight));
  // A right-click on a name opens the user menu for him and holds nothing.
  Script().AnswerPopup([](Menu& menu) { EXPECT_EQ(menu.Caption(), "User"); });
  ClickAt(q_->TXT, nameX, nameY, Qt::RightButton);
  EXPECT_EQ(TheSession().CurUser, "Bob");
  EXPECT_EQ(q_->TXT.Tag(), "0");

  // A link: its menu, which opens nothing when closed without a choice, and a click on it.
  Choose(q_->TCA);
  q_->CMD.setText("PThttp://example.org/page is here");
  const auto [linkX, linkY] = At(q_->TXT, "example.org/page");
  MoveTo(q_->TXT, linkX, linkY);
  EXPECT_EQ(TheSession().MouseURL, "http://example.org/page");
  EXPECT_EQ(q_->ST.Caption(), "Click to go to 'http://example.org/page'...");
  Script().AnswerPopup([this](Menu& menu) {
    EXPECT_EQ(menu.Caption(), "TextU");
    EXPECT_EQ(q_->TUG.Caption(), "Go to http://example.org/page");
  });
  ClickAt(q_->TXT, linkX, linkY, Qt::RightButton);
  EXPECT_NE(q_->TXT.Tag(), "2");  // the menu's return ended the hold
  EXPECT_TRUE(opened.empty());    // the menu closed with nothing chosen (the closing click is its own)
  Choose(q_->TUG);
  ClickAt(q_->TXT, linkX, linkY);
  EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/page", "http://example.org/page"}));

  // In the full-screen view a right-click on a name opens the user menu, elsewhere the
  // transcript menu; either way the main transcript is not left held.
  Choose(q_->TCA);
  Line("Bob", "in the view");
  Marker("view lines");
  Choose(q_->FSV);
  TheSession().CurUser.clear();
  Script().AnswerPopup([](Menu& menu) { EXPECT_EQ(menu.Caption(), "User"); });
  const auto [viewX, viewY] = At(QMFull()->CHT, "Bob says");
  ClickAt(QMFull()->CHT, viewX, viewY, Qt::RightButton);
  EXPECT_EQ(TheSession().CurUser, "Bob");
  QMFull()->CHT.setTextRTF("");
  QMFull()->CHT.setText("plain words");
  const auto [plainX, plainY] = At(QMFull()->CHT, "words");
  MoveTo(QMFull()->CHT, plainX, plainY);
  EXPECT_EQ(TheSession().MouseURL, "");
  Script().AnswerPopup([](Menu& menu) { EXPECT_EQ(menu.Caption(), "Text"); });
  ClickAt(QMFull()->CHT, plainX, plainY, Qt::RightButton);
  EXPECT_NE(q_->TXT.Tag(), "2");
  Choose(q_->FSV);
  // The service menu opens the service's pages the same way.
  Choose(q_->YMl);
  EXPECT_EQ(opened.back(), TheSettings().ServicePages[1]);
  SetUrlOpenerForTests({});
}

}  // namespace
}  // namespace quilm::test
