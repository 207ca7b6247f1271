// The launcher's window over a folder of its own: the account list, the password gate, New,
// Remove and the client started with the account's file (a stand-in client records its
// arguments).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "launcher/launcher_window.h"
#include "mainwin/rules/prefs_file.h"
#include "markup/text_utils.h"
#include "platform/files.h"
#include "platform/services/data_protection.h"
#include "tests/support/counting_dlopen.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"
#include "tests/windows/text_faults.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(std::getenv("HOME")) /
           ("launcher-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (holder_) holder_->Unload();
  }

  // The client's stand-in, under the client's name.
  void PlaceClient() {
    fs::create_symlink(QCoreApplication::applicationDirPath().toStdString() + "/quilm_args_recorder",
                       dir_ / "quilm");
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  void Account(const std::string& file, const std::string& id, const std::string& password = "") {
    PrefsRecord r;
    r.ownID = id;
    if (!password.empty()) r.sealedPass = ProtectForUser(password);
    Write(file, WritePrefs(r));
  }
  QMMUWindow& Open() {
    holder_ = std::make_unique<FormHolder<QMMUWindow>>(
        [this] { return std::make_unique<QMMUWindow>(dir_.string()); });
    QMMUWindow& w = **holder_;
    w.EndProgram = [this] { ++ended_; };
    w.Show();  // as the program shows it at start
    return w;
  }
  std::vector<std::string> Entries(QMMUWindow& w) {
    std::vector<std::string> out;
    for (int i = 0; i < w.QMD.ListCount(); ++i) out.push_back(w.QMD.List(i));
    return out;
  }
  std::string Path(const std::string& file) const { return (dir_ / file).string(); }
  // The arguments the client was started with, as the toolkit left them to it, once it has
  // written them.
  std::optional<std::vector<std::string>> Launched() {
    const fs::path file = dir_ / "launched-args.txt";
    if (!PumpUntil([&] { return fs::exists(file); })) return std::nullopt;
    std::ifstream in(file);
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);) args.push_back(line);
    fs::remove(file);
    return args;
  }

  fs::path dir_;
  std::unique_ptr<FormHolder<QMMUWindow>> holder_;
  int ended_ = 0;
};

TEST_F(LauncherTest, ListsTheAccountFilesOfItsFolder) {
  PlaceClient();
  Account("zed.qmd", "zed");
  Account("QuilmCL.dat", "mainuser", "pw");
  // An older file keeps its password in field 7.
  Write("old.dat",
        std::string(kPrefsHeader) + std::string(8, '\0') + "\x03" + Inv("old") + "\x02" + Inv("pw"));
  Account("blank.qmd", "  ");  // never logged on: listed under its file's name
  Write("other.dat", "not an account file at all, and longer than the header is");
  Account("notes.txt", "ignored");
  Account(".hidden.qmd", "hidden");
  QMMUWindow& w = Open();
  EXPECT_EQ(Entries(w), (std::vector<std::string>{"hidden", "blank", "old", "mainuser (default)", "zed"}));
  EXPECT_EQ(w.Rows()[2].password, "pw");
  EXPECT_EQ(w.Rows()[3].password, "pw");
  EXPECT_TRUE(Script().Asked().empty());
  EXPECT_FALSE(w.LQM.Enabled());
  EXPECT_FALSE(w.Rmv.Enabled());

  w.QMD.setListIndex(4);
  EXPECT_TRUE(w.LQM.Enabled());
  EXPECT_TRUE(w.Rmv.Enabled());
  EXPECT_EQ(w.STT.Caption().rfind("zed\r\n\r\nLast Used:\r\n", 0), 0u);
  EXPECT_GT(w.STT.Caption().size(), std::string("zed\r\n\r\nLast Used:\r\n").size());
}

TEST_F(LauncherTest, ADeviceOrAPipeAmongTheAccountFilesIsPassedOver) {
  PlaceClient();
  Account("real.dat", "real");
  // Read as files, the first would fill memory without end and the second wait for ever.
  fs::create_symlink("/dev/zero", dir_ / "zero.dat");
  ASSERT_EQ(::mkfifo((dir_ / "fifo.dat").c_str(), 0600), 0);
  QMMUWindow& w = Open();
  w.Show();
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(Entries(w), (std::vector<std::string>{"real"}));
  EXPECT_TRUE(Script().Asked().empty());
  EXPECT_EQ(w.STT.Caption(), "Not listed: 2 files that could not be read.");
}

TEST_F(LauncherTest, SaysWhatIsMissing) {
  Script().AnswerMsgBox(vbOK);
  Script().AnswerMsgBox(vbOK);
  QMMUWindow& w = Open();
  ASSERT_EQ(Script().Asked().size(), 2u);
  EXPECT_EQ(Script().Asked()[0].prompt,
            "Quilm was not found.  This program is usless with out it.  Be sure this is in the same "
            "directory as Quilm.");
  EXPECT_EQ(Script().Asked()[1].prompt, "No users found.  Be sure this is in the same directory as Quilm.");
  EXPECT_EQ(w.QMD.ListCount(), 0);

  // Without the client a launch fails and the launcher stays.
  Script().AnswerInput("solo");
  Script().AnswerMsgBox(vbNo);
  Click(w.Nw);
  Script().AnswerMsgBox(vbOK);
  Click(w.LQM);
  EXPECT_EQ(Script().Asked().back().prompt, "Error launching Quilm!");
  EXPECT_EQ(ended_, 0);
}

TEST_F(LauncherTest, TheStoredPasswordGuardsLaunch) {
  PlaceClient();
  Account("alice.QMD", "alice", "Secret");
  QMMUWindow& w = Open();
  w.QMD.setListIndex(0);

  Script().AnswerInput(std::nullopt);  // cancelled: refused without a word
  Click(w.LQM);
  Script().AnswerInput("secret");
  Script().AnswerMsgBox(vbOK);
  w.Show();
  DoubleClickItem(w.QMD, 0);
  EXPECT_EQ(Script().Asked().back().prompt, "Incorect password.");
  EXPECT_EQ(Script().Asked()[0].kind, "password");
  EXPECT_EQ(Script().Asked()[0].prompt, "Enter the password for this account:");
  EXPECT_EQ(ended_, 0);
  EXPECT_FALSE(fs::exists(dir_ / "launched-args.txt"));

  Script().AnswerInput("Secret");
  // Enter in the list launches, and goes no further: the list never sees it to activate a row.
  bool reachedList = false;
  auto* list = qobject_cast<QAbstractItemView*>(w.QMD.Widget());
  ASSERT_NE(list, nullptr);
  const auto seen = QObject::connect(list, &QAbstractItemView::activated, [&] { reachedList = true; });
  PressKeyIn(w.QMD, Qt::Key_Return);
  QObject::disconnect(seen);
  EXPECT_FALSE(reachedList);
  EXPECT_EQ(Launched(), (std::vector<std::string>{Path("alice.QMD")}));
  EXPECT_EQ(ended_, 1);
}

TEST_F(LauncherTest, APasswordThatCannotBeOpenedRefusesTheAccount) {
  PlaceClient();
  // Sealed with a key this user does not have: the account is listed, but neither launched nor
  // removed, and the user is told why.
  PrefsRecord r;
  r.ownID = "locked";
  r.sealedPass = "sealed for somebody else";
  Write("locked.qmd", WritePrefs(r));
  QMMUWindow& w = Open();
  ASSERT_EQ(Entries(w), (std::vector<std::string>{"locked"}));
  w.QMD.setListIndex(0);
  for (CommandButton* button : {&w.LQM, &w.Rmv}) {
    Script().AnswerMsgBox(vbOK);
    Click(*button);
    EXPECT_NE(Script().Asked().back().prompt.find("password is stored protected and cannot be opened"),
              std::string::npos);
  }
  EXPECT_EQ(Script().Asked().size(), 2u) << "no password was asked for";
  EXPECT_TRUE(fs::exists(dir_ / "locked.qmd"));
  EXPECT_FALSE(fs::exists(dir_ / "launched-args.txt"));
  EXPECT_EQ(ended_, 0);
}

TEST_F(LauncherTest, AFileNamedLikeAnOptionReachesTheClientAsAFile) {
  PlaceClient();
  Account("-stylesheet=evil.dat", "evil");
  QMMUWindow& w = Open();
  ASSERT_EQ(Entries(w), (std::vector<std::string>{"evil"}));
  w.QMD.setListIndex(0);
  Click(w.LQM);
  EXPECT_EQ(Launched(), (std::vector<std::string>{Path("-stylesheet=evil.dat")}));
}

TEST_F(LauncherTest, ClosingTheWindowEndsTheLauncher) {
  PlaceClient();
  Account("a.qmd", "a");
  QMMUWindow& w = Open();
  w.Show();
  ASSERT_TRUE(PumpUntil([&] { return w.Widget()->isVisible(); }));
  w.Widget()->close();
  EXPECT_TRUE(w.Unloaded());
  EXPECT_EQ(ended_, 1);
}

TEST_F(LauncherTest, NewListsTheAccountAtOnceAndCanLaunchIt) {
  PlaceClient();
  Account("taken.qmd", "someone");
  QMMUWindow& w = Open();

  Script().AnswerInput("  my.name!  ");
  Script().AnswerMsgBox(vbNo);
  Click(w.Nw);
  EXPECT_EQ(Entries(w), (std::vector<std::string>{"someone", "myname"}));
  EXPECT_EQ(w.Rows()[1], (AccountRow{"myname.QMD", "myname", ""}));
  EXPECT_EQ(w.QMD.ListIndex(), 1);
  EXPECT_TRUE(w.LQM.Enabled());
  EXPECT_EQ(
      Script().Asked().back().prompt,
      "You will need launch Quilm under this name to set the password and other options.\r\nDo you want to "
      "now?");
  EXPECT_FALSE(fs::exists(dir_ / "myname.QMD")) << "the client writes the file";

  // The name of an account file already there, in another letter case: refused.
  Script().AnswerInput("TAKEN");
  Script().AnswerMsgBox(vbOK);
  Click(w.Nw);
  EXPECT_EQ(w.QMD.ListCount(), 2);
  EXPECT_NE(Script().Asked().back().prompt.find("TAKEN.QMD already exists"), std::string::npos);

  // A name of nothing but dropped characters, or of no letter or digit: refused, no blank entry.
  for (const char* typed : {"???", "-_~"}) {
    Script().AnswerInput(typed);
    Script().AnswerMsgBox(vbOK);
    Click(w.Nw);
    EXPECT_EQ(Script().Asked().back().prompt, "An account name needs a letter or a digit.") << typed;
    EXPECT_EQ(w.QMD.ListCount(), 2) << typed;
  }
  // The name another account is listed under, in other letters: refused.
  Script().AnswerInput("SomeOne");
  Script().AnswerMsgBox(vbOK);
  Click(w.Nw);
  EXPECT_EQ(Script().Asked().back().prompt,
            "An account named \"someone\" exists already.  Choose another name.");
  EXPECT_EQ(w.QMD.ListCount(), 2);
  // A letter of the code page that is no ASCII letter names an account.
  Script().AnswerInput("\xE9");
  Script().AnswerMsgBox(vbYes);
  Click(w.Nw);
  EXPECT_EQ(w.QMD.List(2), "\xE9");
  EXPECT_EQ(Launched(), (std::vector<std::string>{Path("\xC3\xA9.QMD")})) << "the system's own spelling";

  Script().AnswerInput("   ");  // blank: nothing happens
  Click(w.Nw);
  EXPECT_EQ(w.QMD.ListCount(), 3);
}

TEST_F(LauncherTest, RemoveDeletesTheFileAndKeepsTheRowsInStep) {
  PlaceClient();
  Account("a.qmd", "a");
  Account("b.qmd", "b", "pw");
  Account("c.qmd", "c");
  QMMUWindow& w = Open();

  w.QMD.setListIndex(1);
  Script().AnswerInput("wrong");
  Script().AnswerMsgBox(vbOK);
  Click(w.Rmv);
  EXPECT_TRUE(fs::exists(dir_ / "b.qmd"));

  w.QMD.setListIndex(0);
  Script().AnswerMsgBox(vbYes);
  Script().AnswerMsgBox(vbOK);
  Click(w.Rmv);
  EXPECT_EQ(Script().Asked().back().prompt, "User 'a' removed.");
  EXPECT_FALSE(fs::exists(dir_ / "a.qmd"));
  EXPECT_EQ(Entries(w), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(w.QMD.ListIndex(), -1);
  EXPECT_FALSE(w.LQM.Enabled());
  EXPECT_FALSE(w.Rmv.Enabled());

  // The entries behind it act on their own files.
  w.QMD.setListIndex(1);
  Click(w.LQM);
  EXPECT_EQ(Launched(), (std::vector<std::string>{Path("c.qmd")}));

  // A file that cannot be deleted: said so, and the entry stays.
  fs::remove(dir_ / "c.qmd");
  fs::create_directories(dir_ / "c.qmd" / "inside");
  w.QMD.setListIndex(1);
  Script().AnswerMsgBox(vbYes);
  Script().AnswerMsgBox(vbOK);
  Click(w.Rmv);
  EXPECT_EQ(Script().Asked().back().prompt, "User 'c' was not removed: its file could not be deleted.");
  EXPECT_EQ(Entries(w), (std::vector<std::string>{"b", "c"}));

  // An account made in this run has no file yet: it goes at once.
  Script().AnswerInput("fresh");
  Script().AnswerMsgBox(vbNo);
  Click(w.Nw);
  Script().AnswerMsgBox(vbYes);
  Script().AnswerMsgBox(vbOK);
  Click(w.Rmv);
  EXPECT_EQ(Script().Asked().back().prompt, "User 'fresh' removed.");
  EXPECT_EQ(Entries(w), (std::vector<std::string>{"b", "c"}));
}

// An account's file holds all of its settings: Remove asks first, every time, and Enter (or
// No) keeps it.
TEST_F(LauncherTest, RemoveAsksFirstAndKeepsTheFileUnlessToldYes) {
  PlaceClient();
  Account("a.qmd", "a");
  Account("b.qmd", "b", "pw");
  QMMUWindow& w = Open();
  // No password to ask for: the question comes all the same, and Enter in it keeps the file.
  ASSERT_TRUE(ClickItem(w.QMD, 0));
  std::vector<std::string> entered;
  Script().PressEnterInRealBoxes(entered);
  Script().AnswerMsgBox(vbNo);
  ASSERT_TRUE(Click(w.Rmv));
  Script().ShowRealBoxes(false);
  EXPECT_EQ(Script().Asked().back().prompt, "Remove user 'a'?  Its settings file a.qmd will be deleted.");
  EXPECT_EQ(Script().Asked().back().style, vbQuestion + vbYesNo + vbDefaultButton2);
  EXPECT_EQ(entered, std::vector<std::string>{"No"});
  EXPECT_TRUE(fs::exists(dir_ / "a.qmd"));

  // With a password: the password first, then the question.
  ASSERT_TRUE(ClickItem(w.QMD, 1));
  Script().AnswerInput("pw");
  Script().AnswerMsgBox(vbNo);
  ASSERT_TRUE(Click(w.Rmv));
  ASSERT_EQ(Script().Asked().size(), 3u);
  EXPECT_EQ(Script().Asked()[1].kind, "password");
  EXPECT_EQ(Script().Asked()[2].prompt, "Remove user 'b'?  Its settings file b.qmd will be deleted.");
  EXPECT_TRUE(fs::exists(dir_ / "b.qmd"));
  EXPECT_EQ(Entries(w), (std::vector<std::string>{"a", "b"}));

  Script().AnswerInput("pw");
  Script().AnswerMsgBox(vbYes);
  Script().AnswerMsgBox(vbOK);
  ASSERT_TRUE(Click(w.Rmv));
  EXPECT_EQ(Script().Asked().back().prompt, "User 'b' removed.");
  EXPECT_FALSE(fs::exists(dir_ / "b.qmd"));
  EXPECT_EQ(Entries(w), (std::vector<std::string>{"a"}));
}

// A name whose file the file system could not hold, or not the file a save writes first beside
// it, is refused: the client could never keep the account's settings. A name at the limit is
// taken, and its file can be saved.
TEST_F(LauncherTest, NewRefusesANameTooLongForItsFile) {
  PlaceClient();
  Script().AnswerMsgBox(vbOK);  // no users yet
  QMMUWindow& w = Open();
  const std::string e = "\xE9";  // two bytes in the system's names
  struct Case {
    std::string typed;
    bool taken;
  };
  const Case cases[] = {
      {std::string(260, 'a'), false},
      {std::string(238, 'b'), false},
      {std::string(237, 'c'), true},
      {std::string(236, 'd') + "!", true},  // what is cleaned away does not count
      {[&] {
         std::string s;
         for (int i = 0; i < 119; ++i) s += e;
         return s;
       }(),
       false},
      {[&] {
         std::string s = "f";
         for (int i = 0; i < 118; ++i) s += e;
         return s;
       }(),
       true},
      {"g" + std::string(234, 'g') + "\x80", false},  // the euro sign takes three
  };
  for (const Case& c : cases) {
    const int before = w.QMD.ListCount();
    Script().AnswerInput(c.typed);
    Script().AnswerMsgBox(c.taken ? vbNo : vbOK);
    ASSERT_TRUE(Click(w.Nw));
    SCOPED_TRACE(c.typed.size());
    if (!c.taken) {
      EXPECT_EQ(Script().Asked().back().prompt,
                "That name is too long for its account's file.  An account name can have at most 237 "
                "characters; an accented letter or a sign counts as two or three.");
      EXPECT_EQ(w.QMD.ListCount(), before);
      continue;
    }
    ASSERT_EQ(w.QMD.ListCount(), before + 1);
    const std::string file = w.Rows().back().file;
    EXPECT_EQ(SaveFileReplacing(Path(file), "settings"), "") << "the client saves the account's file";
    EXPECT_TRUE(FileExists(Path(file)));
  }
}

// A client closed before it first logged on writes its file without a chat ID. The account is
// listed under its file's name, so it can still be launched, removed, and not made twice.
TEST_F(LauncherTest, AnAccountNeverLoggedOnIsListedUnderItsFilesName) {
  PlaceClient();
  {
    Script().AnswerMsgBox(vbOK);  // no users yet
    QMMUWindow& w = Open();
    Script().AnswerInput("Mia.Smith");
    Script().AnswerMsgBox(vbYes);
    ASSERT_TRUE(Click(w.Nw));
    EXPECT_EQ(Launched(), (std::vector<std::string>{Path("MiaSmith.QMD")}));
  }
  // What the client saves when it closes without a chat ID.
  ASSERT_EQ(SaveFileReplacing(Path("MiaSmith.QMD"), WritePrefs(PrefsRecord{})), "");
  holder_->Unload();
  QMMUWindow& w = Open();
  ASSERT_EQ(Entries(w), (std::vector<std::string>{"MiaSmith"}));

  Script().AnswerInput("miasmith");
  Script().AnswerMsgBox(vbOK);
  ASSERT_TRUE(Click(w.Nw));
  EXPECT_EQ(Script().Asked().back().prompt,
            "An account named \"MiaSmith\" exists already.  Choose another name.");

  ASSERT_TRUE(ClickItem(w.QMD, 0));
  EXPECT_EQ(w.STT.Caption().rfind("MiaSmith\r\n\r\nLast Used:\r\n", 0), 0u);
  ASSERT_TRUE(Click(w.LQM));
  EXPECT_EQ(Launched(), (std::vector<std::string>{Path("MiaSmith.QMD")}));

  Script().AnswerMsgBox(vbYes);
  Script().AnswerMsgBox(vbOK);
  ASSERT_TRUE(Click(w.Rmv));
  EXPECT_EQ(Script().Asked().back().prompt, "User 'MiaSmith' removed.");
  EXPECT_FALSE(fs::exists(dir_ / "MiaSmith.QMD"));
}

TEST_F(LauncherTest, TheStoredPasswordsAreOpenedWithOneLoadingOfTheCryptoLibrary) {
  PlaceClient();
  for (const std::string id : {"ann", "bob", "cy"}) Account(id + ".qmd", id, id + "-pw");
  QMMUWindow* w = nullptr;
  EXPECT_EQ(LoadsOf("sodium", [&] { w = &Open(); }), 1);
  ASSERT_EQ(w->Rows().size(), 3u);
  for (const AccountRow& row : w->Rows()) EXPECT_EQ(row.password, row.loginID + "-pw");
}

TEST_F(LauncherTest, TheTableHoldsTwoHundredFiftySixAccountsAndSaysWhatItLeftOut) {
  PlaceClient();
  for (int i = 0; i < 258; ++i)
    Account("user" + std::to_string(1000 + i) + ".qmd", "user" + std::to_string(i));
  fs::create_symlink("/dev/zero", dir_ / "broken.qmd");
  QMMUWindow& w = Open();
  EXPECT_EQ(w.QMD.ListCount(), 256);
  EXPECT_EQ(w.Rows().size(), 256u);
  EXPECT_EQ(w.QMD.List(255), "user255");
  // Said without a box to answer, where the selected account's details go.
  EXPECT_TRUE(Script().Asked().empty());
  EXPECT_EQ(w.STT.Caption(),
            "Not listed: 2 accounts past the 256 the list holds; 1 file that could not be read.");
  const std::vector<std::string> faults = TextFaults(w);
  EXPECT_TRUE(faults.empty()) << faults.front();

  // A name whose file is there but not listed is refused with the reason.
  Script().AnswerInput("user1257");
  Script().AnswerMsgBox(vbOK);
  Click(w.Nw);
  EXPECT_EQ(
      Script().Asked().back().prompt,
      "An account file named user1257.QMD already exists, not listed because the list holds no more than "
      "256 accounts.  Choose another name.");
  Script().AnswerInput("broken");
  Script().AnswerMsgBox(vbOK);
  Click(w.Nw);
  EXPECT_EQ(
      Script().Asked().back().prompt,
      "An account file named broken.QMD already exists, not listed because it could not be read.  Choose "
      "another name.");
  Script().AnswerInput("one more");
  Script().AnswerMsgBox(vbOK);
  Click(w.Nw);
  EXPECT_EQ(Script().Asked().back().prompt, "No more accounts can be added.");
  EXPECT_EQ(w.QMD.ListCount(), 256);
}

TEST_F(LauncherTest, NewDropsPastedControlCharactersFromTheNameAndItsFile) {
  PlaceClient();
  Account("zed.qmd", "zed");
  QMMUWindow& w = Open();
  Script().AnswerInput(
      "an\x01"
      "n\x07"
      "e");
  Script().AnswerMsgBox(vbYes);
  Click(w.Nw);
  EXPECT_EQ(Entries(w), (std::vector<std::string>{"zed", "anne"}));
  EXPECT_EQ(Launched(), (std::vector<std::string>{Path("anne.QMD")}));
}

TEST_F(LauncherTest, ALongNameWithoutBlanksShowsWholeUnderRemove) {
  PlaceClient();
  // As long as the list shows whole, twice the width of the details beside it.
  const std::string id = "longnamewithoutablank1";
  Account("long.qmd", id);
  QMMUWindow& w = Open();
  ClickItem(w.QMD, 0);
  ASSERT_EQ(w.STT.Caption().rfind(id + "\r\n", 0), 0u);
  const std::vector<std::string> faults = TextFaults(w);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace
}  // namespace quilm::test
