// The start-up from a preferences file (none, a bare name, a path), the file written at the
// end and read at the next start, the secrets kept only in protected form, and a save that
// fails.
#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <sys/resource.h>
#include <unistd.h>
#include <QCoreApplication>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "contacts/private_message_window.h"
#include "contacts/recent_users_window.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "editor/colour_blender.h"
#include "editor/rules/data_files.h"
#include "loopback/service.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/prefs_file.h"
#include "mainwin/splash_window.h"
#include "markup/text_utils.h"
#include "platform/colors.h"
#include "platform/form.h"
#include "platform/services/data_protection.h"
#include "platform/services/url_opener.h"
#include "platform/system.h"
#include "protocol/typed_input.h"
#include "tests/support/counting_dlopen.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"
#include "web/account_window.h"
#include "web/logon_dialog.h"
#include "web/rules/logon_rules.h"
#include "web/version_window.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    dir_ = fs::path(std::getenv("HOME")) /
           ("startup-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A test run again (--gtest_repeat) starts without the files its last run wrote.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    TheSession().AppDir = dir_.string() + "/";
    WriteBytes(dir_ / "Emotions.dat", "%START%\r\nwave]waves|waves at %N\r\n");
    WriteBytes(dir_ / "Macros.dat", "%START%\nhi]Hello all\n%ENDMACRO%\n");
  }
  void TearDown() override {
    if (MainForm().Loaded()) MainForm().Unload();
    ResetSharedState();
  }

  // Runs the start-up; the log-on dialog (and, when no account is known yet, the account window
  // it asks for first) closes as soon as it shows.
  Quilm& Start(const std::string& commandLine, bool accountKnown = false) {
    if (!accountKnown) Script().AnswerModal([](Form& f) { f.Hide(); });
    Script().AnswerModal([](Form& f) {
      EXPECT_EQ(&f, &*Logon());
      f.Hide();
    });
    Quilm& q = *MainForm();
    q.EndProgram = nullptr;  // these tests go on waiting after the window closes
    q.Form_Load(commandLine);
    EXPECT_EQ(Script().Pending(), 0u) << "the log-on dialog opened at the end";
    return q;
  }

  // Ends the run as the user does, then starts a fresh one from the same file.
  Quilm& Restart(const std::string& commandLine, bool accountKnown) {
    MainForm().Unload();
    PumpPosted();
    const std::string appDir = TheSession().AppDir;
    ResetSharedState();
    TheSession().AppDir = appDir;
    return Start(commandLine, accountKnown);
  }

  // A later start's file: the ID with its protected password and cookie.
  static PrefsRecord StoredAccount() {
    PrefsRecord r;
    r.ownID = "al";
    r.sealedPass = ProtectForUser("pw");
    r.sealedCookie = ProtectForUser("Y=c");
    return r;
  }

  fs::path dir_;
};

TEST_F(StartupTest, WithoutAFileEverySettingHasItsDefault) {
  // Thoughts are counted from the current folder.
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  WriteBytes(dir_ / "Thoughts.dat", "one\r\ntwo\r\n\r\nnot counted");
  Quilm& q = Start("");
  fs::current_path(before);

  const Session& s = TheSession();
  const Settings& set = TheSettings();
  EXPECT_EQ(s.PrefsPath, (dir_ / "QuilmCL.dat").string());
  EXPECT_EQ(q.WindowState(), vbMaximized);
  EXPECT_TRUE(q.Visible());
  EXPECT_EQ(set.FontMin, 9);
  EXPECT_EQ(set.FontMax, 14);
  EXPECT_EQ(set.FavCount, 1);
  EXPECT_EQ(set.FavRooms[0].Room, "Quilm Newbies");
  EXPECT_EQ(set.OptA, 0x2014);
  EXPECT_EQ(set.OptB, 0x1081);
  EXPECT_EQ(set.OptC, 0x0624);
  EXPECT_EQ(set.OptD, 0x0002);
  EXPECT_EQ(set.SoundTag, "sound");
  EXPECT_EQ(set.TimestampFmt, "hh:mm  ");
  EXPECT_EQ(static_cast<unsigned char>(set.SoundEvents[5][0]), 0x81);
  EXPECT_EQ(set.TrnSize, 65536);
  EXPECT_EQ(set.TrnCut, 20480);
  EXPECT_EQ(set.RoomListHost, set.ChatWebHost);
  EXPECT_EQ(set.RepeatLines, 4);
  EXPECT_EQ(s.ThoughtCount, 2);
  EXPECT_EQ(q.CMD.Text(), "?");
  EXPECT_EQ(set.DefFontName, "Arial");
  ASSERT_GT(q.Fnt.ListCount(), 0);
  EXPECT_EQ(q.Fnt.List(0), "(default)");
  EXPECT_EQ(q.Fnt.ListIndex(), 0);
  EXPECT_EQ(q.FSz.ListCount(), 28);
  EXPECT_EQ(q.FSz.List(1), "6");
  EXPECT_EQ(q.Macros.ListCount(), 1);
  EXPECT_EQ(q.CEmo.ListCount(), 1);
  // The font boxes sit in the format bar and the macro list under the emotions, from the start.
  for (Control* c :
       {static_cast<Control*>(&q.Fnt), static_cast<Control*>(&q.FSz), static_cast<Control*>(&q.Macros)})
    EXPECT_TRUE(c->Visible());
  EXPECT_EQ(q.Macros.Top(), q.CEmo.Top() + q.CEmo.Height() + 5 * 15);
  EXPECT_NE(q.TXT.Text().find("client written by"), std::string::npos);
  EXPECT_FALSE(Lod().Loaded()) << "the splash is gone";
  EXPECT_FALSE(fs::exists(dir_ / "QuilmCL.dat")) << "nothing is written before the end";

  // The first end writes the file, which the next start reads.
  TheSession().LogonID = TheSession().OwnID = "alice";
  Restart("", false);  // no password yet: the account window asks first
  EXPECT_EQ(TheSession().OwnID, "alice");
}

TEST_F(StartupTest, TheStartSoundAndTheQuietVersionCheckComeOnceTheFirstDialogIsUp) {
  if (Update().Loaded()) Update().Unload();
  fs::create_directories(dir_ / "Sounds");
  WriteBytes(dir_ / "Sounds" / "Startup.wav", "RIFF");
  Quilm& q = *MainForm();
  q.EndProgram = nullptr;
  FakeMainLink link;  // after the main window's own
  const std::string sound = "play " + TheSession().AppDir + "Sounds/Startup.wav";
  const auto plays = [&] { return std::count(link.calls.begin(), link.calls.end(), sound); };
  bool earlyWork = true;
  // No account yet: the account window is the first dialog, then the log-on dialog.
  Script().AnswerModal([&](Form& f) {
    earlyWork = plays() > 0 || Update().Loaded();
    f.Hide();
  });
  Script().AnswerModal([](Form& f) { f.Hide(); });
  q.Form_Load("");
  EXPECT_EQ(Script().Pending(), 0u);
  EXPECT_FALSE(earlyWork) << "neither waits before the first window to type into";
  EXPECT_EQ(plays(), 1);
  ASSERT_TRUE(Update().Loaded());
  EXPECT_EQ(Update()->CMD.Caption(), "*") << "the check is the silent one";
}

TEST_F(StartupTest, TypingAfterTheLogOnDialogGoesIntoTheInputLine) {
  Quilm& q = Start("");
  q.Widget()->activateWindow();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == q.Widget(); }));
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QTest::keyClicks(focused, "hi all");
  EXPECT_EQ(q.IPt.Text(), "hi all");
}

// A first start whose account and log-on windows are both cancelled knows no chat ID: the
// main window, activated, is captioned with the bare name, not "Quilm - " with nothing after.
TEST_F(StartupTest, WithNoChatIdTheCaptionIsTheBareName) {
  const auto cancel = [](Form& f, CommandButton& button) {
    ASSERT_TRUE(PumpUntil([&] { return button.Widget()->isVisible(); }));
    QTest::mouseClick(button.Widget(), Qt::LeftButton);
    EXPECT_FALSE(f.Visible());
  };
  Script().AnswerModal([&](Form& f) { cancel(f, GetAcct()->Cnc); });
  Script().AnswerModal([&](Form& f) { cancel(f, Logon()->Qt); });
  Quilm& q = *MainForm();
  q.EndProgram = nullptr;
  q.Form_Load("");
  ASSERT_EQ(Script().Pending(), 0u);
  ASSERT_EQ(TheSession().OwnID, "");
  q.Widget()->activateWindow();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == q.Widget(); }));
  EXPECT_EQ(q.Caption(), "Quilm");
  EXPECT_EQ(q.Widget()->windowTitle().toStdString(), "Quilm");
}

TEST_F(StartupTest, TheCommandLineNamesTheFile) {
  fs::create_directories(dir_ / "elsewhere");
  const std::string path = (dir_ / "elsewhere" / "bob.QMD").string();
  struct Case {
    std::string commandLine;
    fs::path file;
  } cases[] = {{"alice.QMD", dir_ / "alice.QMD"}, {path, path}};
  for (const Case& c : cases) {
    PrefsRecord r;
    r.ownID = c.file.stem().string();
    r.sealedPass = ProtectForUser("pw");
    r.left = 32000;  // a screen that is not there any more
    r.width = 6000;
    r.height = 4000;
    r.windowState = 0;
    WriteBytes(c.file, WritePrefs(r));
    Quilm& q = Start(c.commandLine, true);
    EXPECT_EQ(TheSession().PrefsPath, c.file.string());
    EXPECT_EQ(TheSession().OwnID, c.file.stem().string());
    EXPECT_EQ(TheSession().LoginPass, "pw");
    EXPECT_EQ(q.WindowState(), vbNormal);
    EXPECT_LT(q.Left(), ScreenWidth()) << "back on the screen";
    MainForm().Unload();
    PumpPosted();
    ResetSharedState();
    TheSession().AppDir = dir_.string() + "/";
  }
  EXPECT_FALSE(fs::exists(dir_ / "QuilmCL.dat"));
}

TEST_F(StartupTest, TheBlendBoxIsRestoredWhenTheBlendersQueueHoldsColours) {
  // The Blend box is kept from the file when the blender, made as the file is read, holds
  // colours (here those of its "(Default)" scheme); with an empty queue it goes off.
  const struct {
    std::string colours;
    int box;
  } cases[] = {{std::string("\xFF\x00\x00\x00\x00\xFF", 6), vbChecked}, {"", vbUnchecked}};
  for (const auto& c : cases) {
    PrefsRecord r;
    r.ownID = "alice";
    r.sealedPass = ProtectForUser("pw");
    r.optB = static_cast<std::int16_t>(optB::kBlend);
    r.defaultBlend = c.colours;
    WriteBytes(dir_ / "QuilmCL.dat", WritePrefs(r));
    Quilm& q = Start("", true);
    EXPECT_EQ(q.Blnd.Value(), c.box) << c.colours.size();
    EXPECT_EQ(q.CLC[0].Enabled(), c.box == vbUnchecked) << c.colours.size();
    EXPECT_FALSE(CB()->Visible()) << "the blender is never shown at start-up";
    MainForm().Unload();
    PumpPosted();
    CB().Unload();
    ResetSharedState();
    TheSession().AppDir = dir_.string() + "/";
  }
}

TEST_F(StartupTest, ReadingTheFileLeavesTheBlenderToBeMadeWhenFirstNeeded) {
  // The stored schemes, choice and count reach the settings without the blender's window being
  // made; made later, it lists them and takes the choice, as if it had been made at start-up.
  PrefsRecord r;
  r.ownID = "alice";
  r.sealedPass = ProtectForUser("pw");
  r.optB = static_cast<std::int16_t>(optB::kBlend);
  r.defaultBlend = std::string("\x01\x02\x03", 3);
  r.blendRows = {
      {"sunset", std::string("\xFF\x80\x00\x00\x00\xFF\x07", 7)}, {"", "\x09\x09\x09"}, {"sea", ""}};
  r.blendSel = 1;
  r.altStep = 300;
  WriteBytes(dir_ / "QuilmCL.dat", WritePrefs(r));
  Quilm& q = Start("", true);
  EXPECT_FALSE(CB().Loaded()) << "the blender was made while the file was read";
  const Settings& set = TheSettings();
  const std::string sunset("\xFF\x80\x00\x00\x00\xFF", 6);  // whole colours only
  EXPECT_EQ(set.BlendColors, sunset);
  EXPECT_EQ(set.BlendSchemes[1].Colors, sunset);
  EXPECT_EQ(set.BlendSchemes[2].Name, "sea") << "a row without a name is left out";
  EXPECT_EQ(set.BlendCount, 3);
  EXPECT_EQ(set.BlendSel, 1);
  EXPECT_EQ(set.AltStep, 255);
  EXPECT_EQ(q.Blnd.Value(), vbChecked) << "the default scheme's colour keeps Blend on";

  CBWindow& blender = *CB();
  ASSERT_EQ(blender.SavP.ListCount(), 3);
  EXPECT_EQ(blender.SavP.List(1), "sunset");
  EXPECT_EQ(blender.SavP.List(2), "sea");
  EXPECT_EQ(blender.SavP.ListIndex(), 1);
  ASSERT_EQ(blender.Colors.ListCount(), 2);
  EXPECT_EQ(blender.Colors.List(0), "-255-128-000-");
  EXPECT_EQ(blender.BLAlt.Text(), "255");
  EXPECT_EQ(set.BlendColors, sunset);
  EXPECT_EQ(set.AltStep, 255);

  // A stored choice whose queue is empty unchecks Blend, as the blender's empty queue did.
  MainForm().Unload();
  PumpPosted();
  CB().Unload();
  ResetSharedState();
  TheSession().AppDir = dir_.string() + "/";
  r.defaultBlend.clear();
  r.blendSel = 0;
  WriteBytes(dir_ / "QuilmCL.dat", WritePrefs(r));
  Quilm& again = Start("", true);
  EXPECT_FALSE(CB().Loaded());
  EXPECT_EQ(again.Blnd.Value(), vbUnchecked);
  EXPECT_TRUE(again.CLC[0].Enabled());
  EXPECT_EQ(TheSettings().BlendColors, "");
}

TEST_F(StartupTest, TheMainWindowComesUpUsableAndOnTheScreenWhateverBoundsTheFileHolds) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const struct {
    const char* what;
    std::int16_t left, top, width, height;
    bool kept;  // the stored bounds exactly
  } cases[] = {
      {"sane", 1200, 900, 10500, 7200, true},
      // Its frame a little past the screen's right edge: moved in, as large as it was.
      {"just past the right edge", 1200, 900, 10800, 7200, false},
      // Narrower than the buttons right of the format bar: the window keeps them in view.
      {"small but usable", 600, 300, kMainMinWidth, kMainMinHeight, false},
      {"no bounds at all", 0, 0, 0, 0, false},
      {"no width", 1200, 900, 0, 7200, false},
      {"no height", 1200, 900, 9600, 0, false},
      {"negative", 1200, 900, -9600, -7200, false},
      {"a few pixels", 1200, 900, 30, 30, false},
      {"huge", 1200, 900, 32767, 32767, false},
      {"100000 as 16 bits", 1200, 900, static_cast<std::int16_t>(100000), static_cast<std::int16_t>(100000),
       false},
      {"off the screen", 32000, 30000, 9600, 7200, false},
      {"far above and left", -32000, -32000, 9600, 7200, false},
  };
  for (const auto& c : cases) {
    PrefsRecord r;
    r.ownID = "alice";
    r.sealedPass = ProtectForUser("pw");
    r.left = c.left;
    r.top = c.top;
    r.width = c.width;
    r.height = c.height;
    r.windowState = vbNormal;
    WriteBytes(dir_ / "QuilmCL.dat", WritePrefs(r));
    Quilm& q = Start("", true);
    const QWidget* w = q.Widget();
    ASSERT_TRUE(w->isVisible()) << c.what;
    // Up on the screen, with the frame the window system gave it.
    ASSERT_TRUE(PumpUntil([&] { return w->windowHandle() && w->windowHandle()->isExposed(); })) << c.what;
    EXPECT_EQ(q.WindowState(), vbNormal) << c.what;
    // The stored left and top are the frame's, the width and height the window's own.
    const QRect shown(w->frameGeometry().topLeft(), w->size());
    if (c.kept) {
      EXPECT_EQ(shown, QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15)) << c.what;
    } else {
      EXPECT_GE(w->width(), kMainMinWidth / 15) << c.what;
      EXPECT_GE(w->width(), q.UsrOn.Left() / 15 + q.UsrOn.Width() / 15) << c.what;
      EXPECT_GE(w->height(), kMainMinHeight / 15) << c.what;
      EXPECT_TRUE(screen.contains(w->frameGeometry())) << c.what;
    }
    // What the window writes back at the end is what it shows.
    q.SavePrefs();
    PrefsRecord saved;
    ReadPrefs(Contents(dir_ / "QuilmCL.dat"), saved);
    EXPECT_EQ(QRect(saved.left / 15, saved.top / 15, saved.width / 15, saved.height / 15), shown) << c.what;
    MainForm().Unload();
    PumpPosted();
    ResetSharedState();
    TheSession().AppDir = dir_.string() + "/";
  }
}

TEST_F(StartupTest, TheRecentUsersWindowIsMadeWhenFirstNeededWithTheBitsRead) {
  RecentU().Unload();  // it lives for the run: one an earlier test made goes
  PrefsRecord r;
  r.ownID = "alice";
  r.sealedPass = ProtectForUser("pw");
  r.optD = static_cast<std::int16_t>(optD::kCatchRecentTalkers | optD::kNoRecentJoins | 0x2);
  WriteBytes(dir_ / "QuilmCL.dat", WritePrefs(r));
  Start("", true);
  EXPECT_FALSE(RecentU().Loaded()) << "made at start-up";
  EXPECT_EQ(RecentU()->Tal.Value(), vbChecked);
  EXPECT_EQ(RecentU()->Joi.Value(), vbUnchecked);
  EXPECT_EQ(TheSettings().OptD, r.optD) << "the boxes wrote the same bits back";
  RecentU().Unload();
}

TEST_F(StartupTest, TheMainWindowIsLaidOutOnceBeforeItIsShown) {
  // Made (the controls' first places) and shown: no layout between for the window's maximized
  // state or the size it was given while hidden, and one layout as it shows. By the time the
  // account window is active, the window system has given the main window its maximized size,
  // the one layout after the showing.
  long made = -1, shown = -1;
  Script().AnswerModal([&](Form& f) {
    shown = MainForm()->LayoutsForTests();
    f.Hide();
  });
  Script().AnswerModal([](Form& f) { f.Hide(); });
  Quilm& q = *MainForm();
  made = q.LayoutsForTests();
  q.EndProgram = nullptr;
  q.Form_Load("");
  EXPECT_EQ(q.WindowState(), vbMaximized);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(shown, 3) << "laid out while hidden, or twice as it showed";
}

// Calls `then` when `watched` is about to be shown.
class OnShow : public QObject {
 public:
  OnShow(QObject* watched, std::function<void()> then) : then_(std::move(then)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && then_) std::exchange(then_, nullptr)();
    return false;
  }

 private:
  std::function<void()> then_;
};

// Nothing is laid out or measured for what the main window shows empty or draws only after the
// first window to type into: from the window's showing on, the welcome text is laid out once,
// at the maximized size it is drawn at (not first at the size the window shows at before the
// window system maximizes it), and the empty user list measures no row height.
TEST_F(StartupTest, TheWelcomeTextIsLaidOutOnceAtTheSizeItIsDrawnAt) {
  long measuredAtDialog = -1;
  Script().AnswerModal([&](Form& f) {
    measuredAtDialog = MainForm()->Users.RowHeightsMeasuredForTests();
    f.Hide();
  });
  Script().AnswerModal([](Form& f) { f.Hide(); });
  Quilm& q = *MainForm();
  q.EndProgram = nullptr;
  long atShow = -1;
  OnShow watch(q.Widget(), [&] { atShow = q.TXT.LayoutsForTests(); });
  q.Form_Load("");
  ASSERT_EQ(Script().Pending(), 0u);
  ASSERT_TRUE(PumpUntil([&] { return q.TXT.PaintsForTests() > 0; }));
  PumpPosted();
  ASSERT_EQ(q.WindowState(), vbMaximized);
  ASSERT_GE(atShow, 0);
  const std::string text = q.TXT.Text();
  long paragraphs = 1;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++paragraphs;
  EXPECT_EQ(q.TXT.LayoutsForTests() - atShow, paragraphs);
  EXPECT_EQ(measuredAtDialog, 0);
  EXPECT_EQ(q.Users.RowHeightsMeasuredForTests(), 0) << "drawn empty";
}

// The format bar's controls are placed (their captions measured, which loads the bar's bold and
// italic faces) when the main window is first drawn, which the program holds back until the
// first window to type into has been drawn: neither making the window nor showing it measures
// them. From the drawing on each has the place that placing them again gives.
TEST_F(StartupTest, TheFormatBarIsPlacedWhenTheMainWindowIsFirstDrawn) {
  const long before = CheckBox::CaptionsMeasuredForTests();
  Script().AnswerModal([](Form& f) { f.Hide(); });
  Script().AnswerModal([](Form& f) { f.Hide(); });
  Quilm& q = *MainForm();
  q.EndProgram = nullptr;
  long atShow = -1;
  OnShow watch(q.Widget(), [&] { atShow = CheckBox::CaptionsMeasuredForTests() - before; });
  q.Form_Load("");
  ASSERT_EQ(Script().Pending(), 0u);
  EXPECT_EQ(atShow, 0) << "captions measured before the window was drawn";
  ASSERT_TRUE(PumpUntil([&] { return q.TXT.PaintsForTests() > 0; }));
  EXPECT_GT(CheckBox::CaptionsMeasuredForTests(), before);
  std::vector<Control*> controls{&q.Bold, &q.Italic, &q.Underline, &q.Fnt,     &q.FSz,   &q.LCD,
                                 &q.Blnd, &q.Rand,   &q.NCL,       &q.Screwed, &q.BackW, &q.AC};
  for (int i = 0; i < 16; ++i) controls.push_back(&q.CLC[i]);
  std::vector<std::array<int, 5>> drawn;
  for (const Control* c : controls)
    drawn.push_back({c->Left(), c->Top(), c->Width(), c->Height(), static_cast<int>(c->FontSize() * 4)});
  q.ArrangeFormatBar();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Control& c = *controls[i];
    EXPECT_EQ(drawn[i], (std::array<int, 5>{c.Left(), c.Top(), c.Width(), c.Height(),
                                            static_cast<int>(c.FontSize() * 4)}))
        << i;
  }
  EXPECT_EQ(q.Bold.FontSize(), 7);
  EXPECT_GT(q.Italic.Left(), q.Bold.Left());
}

TEST_F(StartupTest, WhatOneRunSavesTheNextReads) {
  Quilm& q = Start("");
  Session& s = TheSession();
  Settings& set = TheSettings();
  s.LogonID = s.OwnID = "alice";
  s.LoginPass = "pw-secret";
  s.LoginCookie = "Y=cookie-secret; T=z";
  s.RoomName = "Den";
  s.ChatPort = 8003;
  s.PMHistory = {"bob", "carol"};
  s.BuddyNames[0] = "bob";
  s.BuddyNames[1] = "dave";
  s.NamesBlock = BuildNamesBlock({"alice", "alice2"});
  set.IgnoreList = "*eve*";
  set.HiliteList =
      "\x01"
      "bob\x01";
  set.AwayMsg = "out";
  set.OptC = 0x0625;
  set.OptD = 0x8002;
  set.FavRooms[1] = {"Den", "The den"};
  set.FavCount = 2;
  set.BlendCount = 2;
  set.BlendSel = 1;
  set.BlendSchemes[1] = {"sunset", std::string("\xFF\x80\x00", 3)};
  set.BlendSchemes[0].Colors = "\x01\x02\x03";
  set.SoundEvents[3] = "\x80/s/enter.wav";
  set.TrnSize = 20000;
  set.TrnCut = 30000;
  set.AwayMins = 12.5;
  set.ListFontName = "Courier";
  set.ListFontSize = 9;
  // The format bar is set as the user sets it, and no line is sent before the end.
  for (CheckBox* box : {&q.Bold, &q.Italic, &q.NCL, &q.BackW, &q.AC, &q.CLC[2], &q.CLC[15]}) box->setValue(1);
  q.LCD.setText("3");
  // Ticking Blend shows the blender, whose queue holds the "(Default)" scheme's colour: Blend stays.
  Script().AnswerModal([](Form& blender) { blender.Hide(); });
  q.Blnd.setValue(1);
  q.URLs.AddItem("http://a.example/");
  q.FSz.setListIndex(5);
  const FreeSizes dragged{90, 150, 70, 60};  // as the splitter bars leave them
  q.Free = dragged;
  q.Show();
  ResizeWindow(q, q.Widget()->width(), q.Widget()->height());
  q.setWindowState(vbMinimized);
  q.SavePrefs();

  const std::string bytes = Contents(dir_ / "QuilmCL.dat");
  for (const std::string secret : {"pw-secret", "cookie-secret"}) {
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    EXPECT_EQ(bytes.find(Inv(secret)), std::string::npos) << secret;
  }

  Quilm& next = Restart("", true);
  EXPECT_EQ(s.OwnID, "alice");
  EXPECT_EQ(s.LoginPass, "pw-secret");
  EXPECT_EQ(s.LoginCookie, "Y=cookie-secret; T=z");
  EXPECT_EQ(Logon()->Cookie.Text(), "Y=cookie-secret; T=z");
  EXPECT_EQ(s.RoomName, "Den");
  EXPECT_EQ(s.ChatPort, 8003);
  EXPECT_EQ(s.PMHistory, (std::vector<std::string>{"bob", "carol"}));
  EXPECT_EQ(s.BuddyNames[1], "dave");
  EXPECT_EQ(NamesFromBlock(s.NamesBlock), (std::vector<std::string>{"alice", "alice2"}));
  EXPECT_EQ(Logon()->Names.ListCount(), 2);
  EXPECT_EQ(set.IgnoreList, "*eve*");
  EXPECT_EQ(set.HiliteList,
            "\x01"
            "bob\x01");
  EXPECT_EQ(set.AwayMsg, "out");
  EXPECT_EQ(set.OptC, 0x0625);
  EXPECT_EQ(set.OptD, 0x8002);
  EXPECT_EQ(set.OptB & 0x10, 0x10) << "the Blend box";
  EXPECT_EQ(set.FavCount, 2);
  EXPECT_EQ(set.FavRooms[1].Title, "The den");
  EXPECT_EQ(set.BlendCount, 2);
  EXPECT_EQ(set.BlendSel, 1);
  EXPECT_EQ(set.BlendSchemes[1].Colors, std::string("\xFF\x80\x00", 3));
  EXPECT_EQ(set.BlendSchemes[0].Colors, "\x01\x02\x03");
  EXPECT_EQ(set.SoundEvents[3], "\x80/s/enter.wav");
  EXPECT_EQ(set.TrnSize, 20000);
  EXPECT_EQ(set.TrnCut, 6666);
  EXPECT_EQ(set.AwayMins, 12.5);
  EXPECT_EQ(set.ListFontName, "Courier") << "the list font came back through the command box";
  EXPECT_EQ(set.DispStyles[0], std::string(4, '\0')) << "an empty style is kept black and plain";
  // The format bar's boxes show what was kept, and their handlers ran.
  for (CheckBox* box : {&next.Bold, &next.Italic, &next.NCL, &next.BackW, &next.AC, &next.CLC[2]})
    EXPECT_EQ(box->Value(), 1) << box->Caption();
  for (CheckBox* box : {&next.Underline, &next.Rand, &next.Screwed, &next.CLC[0]}) EXPECT_EQ(box->Value(), 0);
  EXPECT_EQ(next.CLC[15].Value(), 0) << "box 15 is not kept";
  EXPECT_EQ(next.LCD.Text(), "3");
  EXPECT_TRUE(next.IPt.FontBold() && next.IPt.FontItalic()) << "the input line took the style";
  // The blender, made as the file is read, holds the "(Default)" scheme's colour, so the restored
  // Blend stays on and the colour boxes stay off.
  EXPECT_EQ(next.Blnd.Value(), 1);
  EXPECT_FALSE(next.CLC[0].Enabled());
  // A line sent now goes out in that style, and the next end keeps it again.
  next.ReadFmt();
  EXPECT_TRUE(next.Fmt.Bold && next.Fmt.Italic && next.Fmt.NCL && next.Fmt.BackW && next.Fmt.AC &&
              next.Fmt.CLC[2]);
  EXPECT_EQ(next.Fmt.LCD, "3");
  PrefsRecord saved, again;
  ReadPrefs(bytes, saved);
  next.SavePrefs();
  ReadPrefs(Contents(dir_ / "QuilmCL.dat"), again);
  EXPECT_EQ(again.formatBits, saved.formatBits);
  EXPECT_EQ(again.backBits, saved.backBits);
  EXPECT_EQ(again.colorBoxes, saved.colorBoxes);
  EXPECT_EQ(again.colorSpacing, 3);
  EXPECT_EQ(next.URLs.ListCount(), 1);
  EXPECT_EQ(next.FSz.ListIndex(), 5);
  EXPECT_EQ(next.Free, dragged) << "the splitter bars' sizes come back";
  EXPECT_EQ(next.WindowState(), vbNormal) << "a minimized window comes back normal";
  // OptC 0x1: the lists and boxes take the system's window colour.
  EXPECT_EQ(next.TXT.BackColor(), vbWindowBackground);
  EXPECT_EQ(next.IPt.BackColor(), vbWindowBackground);
  EXPECT_EQ(next.Macros.BackColor(), vbWindowBackground);
  // So does the send box, made only when first needed.
  EXPECT_FALSE(PMEn().Loaded());
  for (Control* c : {static_cast<Control*>(&PMEn()->TXT), static_cast<Control*>(&PMEn()->MSG),
                     static_cast<Control*>(&PMEn()->Users)})
    EXPECT_EQ(c->BackColor(), vbWindowBackground);
}

TEST_F(StartupTest, WithoutRememberingThePasswordNothingThatSignsInIsKept) {
  Start("");
  Session& s = TheSession();
  s.LogonID = s.OwnID = "alice";
  s.LoginPass = "pw";
  s.LoginCookie = "Y=c";
  s.BuddyNames[0] = "bob";
  s.NamesBlock = BuildNamesBlock({"alice"});
  TheSettings().OptB |= 0x4000;
  MainForm()->SavePrefs();
  EXPECT_EQ(s.LoginPass, "");
  EXPECT_EQ(s.BuddyNames[0], "");
  EXPECT_EQ(s.NamesBlock, std::string(1, '\0'));
  PrefsRecord r;
  ASSERT_EQ(ReadPrefs(Contents(dir_ / "QuilmCL.dat"), r), 67);
  EXPECT_EQ(r.sealedPass, "");
  EXPECT_EQ(r.sealedCookie, "") << "the cookie signs in as well as the password";
  EXPECT_TRUE(r.buddyNames.empty());
  EXPECT_TRUE(NamesFromBlock(r.namesBlock).empty());
  EXPECT_EQ(r.ownID, "alice");
}

TEST_F(StartupTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
  Quilm& q = Start("");
  TheSession().LogonID = TheSession().OwnID = "alice";
  q.SavePrefs();
  const std::string saved = Contents(dir_ / "QuilmCL.dat");
  ASSERT_FALSE(saved.empty());

  TheSession().LogonID = TheSession().OwnID = "changed";
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 100;  // the disk is full part-way through the file
  Script().AnswerMsgBox(vbOK);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  q.SavePrefs();
  setrlimit(RLIMIT_FSIZE, &before);
  ASSERT_EQ(Script().Asked().size(), 3u);
  EXPECT_NE(Script().Asked().back().prompt.find("not saved"), std::string::npos);
  EXPECT_EQ(Contents(dir_ / "QuilmCL.dat"), saved);
  EXPECT_FALSE(Lod().Loaded());
}

TEST_F(StartupTest, AnOlderFilesPlainPasswordAndCookieAreReadAndNotWrittenAgain) {
  PrefsRecord r;
  r.ownID = "al";
  r.listFontName = "Tahoma";
  r.floodSecs = 7;
  std::string file = WritePrefs(r);
  const std::size_t field7 = 46 + 8 + 3;
  file.replace(field7, 1, std::string(1, '\x06') + Inv("secret"));
  const std::string beforeCookie = std::string("Tahoma") + '\0' + '\0' + '\x07' + '\0';
  const std::size_t field39 = file.find(beforeCookie) + beforeCookie.size();
  file.replace(field39, 2, std::string("\x03\x00", 2) + Inv("Y=c"));
  file.resize(file.size() - 8);  // no protected fields yet
  WriteBytes(dir_ / "old.QMD", file);

  Start("old.QMD", true);
  EXPECT_EQ(TheSession().LoginPass, "secret");
  EXPECT_EQ(TheSession().LoginCookie, "Y=c");
  EXPECT_EQ(Logon()->Cookie.Text(), "Y=c");
  MainForm()->SavePrefs();

  const std::string again = Contents(dir_ / "old.QMD");
  EXPECT_EQ(again.find(Inv("secret")), std::string::npos);
  EXPECT_EQ(again.find(Inv("Y=c")), std::string::npos);
  const AccountFields account = ReadAccountFields(again);
  EXPECT_TRUE(account.isAccountFile);
  EXPECT_EQ(account.ownID, "al");
  EXPECT_EQ(account.legacyPass, "");
  EXPECT_EQ(StoredSecret(account.sealedPass, account.legacyPass, UnprotectForUser), "secret");
}

TEST_F(StartupTest, ALaterStartOpensThePasswordAndTheCookieWithOneLoadingOfTheCryptoLibrary) {
  PrefsRecord r = StoredAccount();
  WriteBytes(dir_ / "al.QMD", WritePrefs(r));
  EXPECT_EQ(test::LoadsOf("sodium", [this] { Start("al.QMD", true); }), 1);
  EXPECT_EQ(TheSession().LoginPass, "pw");
  EXPECT_EQ(TheSession().LoginCookie, "Y=c");
}

TEST_F(StartupTest, TheCryptoLibraryIsLetGoOnlyOnceTheLogOnDialogIsUp) {
  // Letting the library go costs time the first window to type into need not wait for; it is let
  // go once that window is up, and not kept after the start-up.
  PrefsRecord r = StoredAccount();
  WriteBytes(dir_ / "al.QMD", WritePrefs(r));
  int lettingsGoAtDialog = -1;
  Script().AnswerModal([&](Form& f) {
    EXPECT_EQ(&f, &*Logon());
    EXPECT_EQ(Logon()->Cookie.Text(), "Y=c");
    lettingsGoAtDialog = WatchedLettingsGo();
    f.Hide();
  });
  Quilm& q = *MainForm();
  q.EndProgram = nullptr;
  WatchLoads("sodium");
  q.Form_Load("al.QMD");
  StopWatchingLoads();
  EXPECT_EQ(WatchedLoads(), 1);
  EXPECT_EQ(lettingsGoAtDialog, 0);
  EXPECT_EQ(WatchedLettingsGo(), 1);
  EXPECT_EQ(TheSession().LoginPass, "pw");
}

TEST_F(StartupTest, TheAccountWindowIsMadeWhenFirstNeededWithTheStoredAccountAndOptions) {
  // Options the account window shows are read after the log-on dialog is made (the retrieval
  // option near the file's end): a window made then showed that option's default.
  PrefsRecord r = StoredAccount();
  r.optB = static_cast<std::int16_t>(optB::kForgetPassword);
  r.optD = static_cast<std::int16_t>(optD::kAlwaysRetrieve);
  WriteBytes(dir_ / "al.QMD", WritePrefs(r));
  Start("al.QMD", true);
  EXPECT_FALSE(GetAcct().IfLoaded()) << "a start does not build it for nothing";

  GetAcctWindow& account = *GetAcct();
  EXPECT_EQ(account.User.Text(), "al");
  EXPECT_EQ(account.Pass.Text(), "pw");
  EXPECT_EQ(account.RemP.Value(), vbUnchecked);
  EXPECT_EQ(account.AlGet.Value(), vbChecked);
}

TEST_F(StartupTest, TheAccountIsRetrievedAtStartOnlyWithARememberedPassword) {
  loopback::ServiceOptions options;
  options.chatPort = 0;
  options.eventPort = 0;
  options.webPort = 0;
  loopback::LoopbackService service(options);
  std::string why;
  ASSERT_TRUE(service.Start(&why)) << why;
  loopback::Account account;
  account.id = "alice";
  account.password = "pw";
  service.AddAccount(account);
  TheSettings().AccountHost = "127.0.0.1:" + std::to_string(service.WebPort());

  for (const bool remembered : {true, false}) {
    PrefsRecord r;
    r.ownID = "alice";
    r.sealedPass = ProtectForUser("pw");
    r.optD = 0x22;  // "Always retrieve account when loading"
    r.optB = remembered ? 0x1081 : 0x5081;
    WriteBytes(dir_ / "alice.QMD", WritePrefs(r));
    Start("alice.QMD", true);
    if (remembered) {
      EXPECT_TRUE(PumpUntil([] { return !TheSession().LoginCookie.empty(); })) << "the retrieval ran";
    } else {
      EXPECT_TRUE(TheSession().LoginCookie.empty());
    }
    MainForm().Unload();
    PumpPosted();
    const std::string host = TheSettings().AccountHost;
    ResetSharedState();
    TheSession().AppDir = dir_.string() + "/";
    TheSettings().AccountHost = host;
  }
}

TEST_F(StartupTest, TheSplashIsUpBeforeTheMainWindowIsBuiltAndNamesEachStep) {
  BeginStartup();
  ASSERT_FALSE(MainForm().Loaded()) << "the splash comes before the main window's controls";
  ASSERT_TRUE(Lod().Loaded());
  LodWindow& lod = *Lod();
  EXPECT_TRUE(lod.Visible());
  EXPECT_EQ(lod.LBL[0].Caption(), "Quilm v" + TheSession().AppVer + " - Please wait.");
  EXPECT_EQ(lod.St.Caption(), "Initializing...");
  std::vector<std::string> steps;
  const std::function<void()> centre = lod.St.onChange;
  lod.St.onChange = [&] {
    steps.push_back(lod.St.Caption());
    centre();
  };
  Start("");
  // The main window's start-up goes on from the splash already up rather than starting over.
  EXPECT_EQ(steps,
            (std::vector<std::string>{"Fonting...", "Loading preferences...", "Loading emotions...",
                                      "Loading macros...", "Counting random thoughts...", "WELCOME!"}));
  EXPECT_FALSE(Lod().Loaded());
  EXPECT_TRUE(MainForm()->Visible());
}

TEST_F(StartupTest, ANewProgramFolderFillsBothListsWithoutAMessage) {
  // The data files the build puts beside the programs, as a new user's folder holds them.
  for (const char* name : {"Emotions.dat", "Macros.dat"}) {
    fs::remove(dir_ / name);
    fs::copy_file(fs::path(AppPath()) / name, dir_ / name);
  }
  Quilm& q = Start("");  // an unscripted "not found" box would fail the test
  EXPECT_GE(q.CEmo.ListCount(), 5);
  EXPECT_GE(q.Macros.ListCount(), 2);
  EXPECT_TRUE(TheSettings().OptA & optA::kUseCustomEmotions) << "custom emotions stay on";
  // Every shipped emotion aims at its target, and every macro has lines to send.
  const std::vector<EmoEntry> emotions = ReadEmotions(Contents(dir_ / "Emotions.dat")).entries;
  ASSERT_EQ(static_cast<int>(emotions.size()), q.CEmo.ListCount());
  for (const EmoEntry& e : emotions) EXPECT_NE(e.at.find("%N"), std::string::npos) << e.name;
  for (const MacEntry& m : ReadMacros(Contents(dir_ / "Macros.dat")).entries)
    EXPECT_FALSE(m.lines.empty()) << m.name;
}

TEST_F(StartupTest, TheSplashShowsEveryProgressTextCentred) {
  LodWindow& lod = *Lod();
  for (const char* text :
       {"", "Loading preferences...", "A much longer progress text than any the start-up shows"}) {
    lod.St.setCaption(text);
    EXPECT_LE(std::abs(lod.St.Left() + lod.St.Width() / 2 - lod.Width() / 2), 15) << text;
  }
  lod.LBL[0].setCaption("Quilm v1.2.3 - Please wait.");
  EXPECT_LE(std::abs(lod.LBL[0].Left() + lod.LBL[0].Width() / 2 - lod.Width() / 2), 15);
  Lod().Unload();
}

TEST_F(StartupTest, TheEndSavesThenTellsTheLinkedProgramThenClosesTheWindows) {
  Quilm& q = Start("");
  TheSession().LogonID = TheSession().OwnID = "alice";
  ASSERT_TRUE(Logon().Loaded());
  bool savedFirst = false, windowsStillOpen = false;
  q.linkSink = [&](const std::string& message) {
    if (message != "!X!") return;
    savedFirst = ReadAccountFields(Contents(dir_ / "QuilmCL.dat")).ownID == "alice";
    windowsStillOpen = Logon().Loaded();
  };
  // Two conversation windows in use.
  q.PMs.PMWin[2]->Show();
  q.PMs.PMSlot[2] = 1;
  q.PMs.PMWin[5]->Show();
  q.PMs.PMSlot[5] = 1;
  MainForm().Unload();
  EXPECT_TRUE(savedFirst);
  EXPECT_TRUE(windowsStillOpen);
  EXPECT_FALSE(Logon().Loaded());
  EXPECT_FALSE(q.PMs.PMWin[2].Loaded());
  EXPECT_FALSE(q.PMs.PMWin[5].Loaded());
  EXPECT_FALSE(Lod().Loaded());
}

// "Help topics" opens the help page the build puts beside the program, through the desktop.
TEST_F(StartupTest, HelpTopicsOpensTheProgramsOwnHelpPage) {
  const fs::path built = QCoreApplication::applicationDirPath().toStdString() + "/quilm.html";
  std::ifstream in(built, std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NE(page.find("<title>Quilm help</title>"), std::string::npos) << built;
  // This program's own name, as the client's is "quilm".
  const fs::path own = dir_ / (AppExeName() + ".html");
  WriteBytes(own, page);
  std::vector<std::string> opened;
  SetUrlOpenerForTests([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Quilm& q = Start("");
  const size_t asked = Script().Asked().size();
  Choose(q.HT);
  SetUrlOpenerForTests({});
  EXPECT_EQ(opened, std::vector<std::string>{"file://" + own.string()});
  EXPECT_EQ(Script().Asked().size(), asked) << "no \"Failed to launch\" box";
}

// Message boxes carry the program's proper name, not its file's name.
TEST_F(StartupTest, MessageBoxesAreCaptionedWithTheProgramsName) {
  Start("");
  Script().AnswerMsgBox(vbOK);
  MsgBox("hello");
  ASSERT_FALSE(Script().Asked().empty());
  EXPECT_EQ(Script().Asked().back().title, "Quilm");
}

}  // namespace
}  // namespace quilm::test
