#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/contacts/people_fixture.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

class IgnoreEditor : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    dir_ = fs::path(std::getenv("HOME")) / "ignore-files";
    fs::remove_all(dir_);  // each test (and each repetition) starts without files
    fs::create_directories(dir_);
  }
  static std::vector<std::string> Rows() { return Ignore()->Rows(); }
  // The editor as the user has it in front of them.
  static IgnoreWindow& Shown() {
    IgnoreWindow& w = *Ignore();
    if (!w.Visible()) w.Show();
    return w;
  }
  // An item of the list's right-click menu, chosen as the user does.
  static void FromMenu(Menu& item) { ChooseFrom(Shown().Users, item); }
  // The picker answers with a folder and a typed name, as a user would.
  static void PickFile(const fs::path& folder, const std::string& name) {
    Script().AnswerModal([folder, name](Form& form) {
      auto& picker = static_cast<DirFWindow&>(form);
      picker.SD.setPath(folder.string());
      picker.FleB.setText(name);
      Click(picker.GO);
    });
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(IgnoreEditor, LoadEditAndOkKeepTheMarks) {
  TheSession().OwnID = "me";
  TheSettings().IgnoreList = "*A**B**Gone*";
  IgnoreWindow& w = Shown();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "Gone"}));
  EXPECT_EQ(w.UC.Caption(), "3");
  EXPECT_FALSE(w.Rm.Enabled());

  Script().AnswerInput("  carl  ");
  Click(w.Ad);
  Script().AnswerInput("carl");
  Click(w.Ad);  // a name may stand twice
  Script().AnswerInput("   ");
  Click(w.Ad);  // blank: refused without a word
  Script().AnswerInput("st*r");
  Script().AnswerMsgBox(vbOK);
  Click(w.Ad);  // a star would split the entry: refused and said so
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "Gone", "carl", "carl"}));
  EXPECT_EQ(w.UC.Caption(), "5");

  // Remove takes exactly the selected rows.
  w.Users.setSelected(2, true);
  EXPECT_TRUE(w.Rm.Enabled());
  w.Users.setSelected(4, true);
  Click(w.Rm);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "carl"}));
  EXPECT_EQ(w.UC.Caption(), "3");
  EXPECT_EQ(TheSettings().IgnoreList, "*A**B**Gone*") << "untouched until OK";

  Click(w.Ok);
  EXPECT_EQ(TheSettings().IgnoreList, "*A**B**carl*");
  EXPECT_FALSE(Ignore().Loaded());
  // The main window marks the names that came and went and tells a linked program.
  EXPECT_EQ(CallsButStatus(), (std::vector<std::string>{"command IG0Gone", "command IG1carl"}));

  // OK without changes writes the same list back and tells nobody.
  Click(Shown().Ok);
  EXPECT_EQ(TheSettings().IgnoreList, "*A**B**carl*");
  EXPECT_EQ(CallsButStatus().size(), 2u);
}

TEST_F(IgnoreEditor, ClearAllAsksAndTheCloseBoxDropsEdits) {
  TheSettings().IgnoreList = "*A**B*";
  Script().AnswerMsgBox(vbNo);
  FromMenu(Ignore()->CAN);
  EXPECT_EQ(Ignore()->UC.Caption(), "2");
  Script().AnswerMsgBox(vbYes);
  FromMenu(Ignore()->CAN);
  EXPECT_EQ(Script().Asked().back().prompt, "Clear all ignored people?");
  EXPECT_EQ(Script().Asked().back().style & vbDefaultButton2, vbDefaultButton2);
  EXPECT_EQ(Ignore()->UC.Caption(), "0");
  Ignore().Unload(vbFormControlMenu);
  EXPECT_EQ(TheSettings().IgnoreList, "*A**B*");
  Script().AnswerMsgBox(vbYes);
  FromMenu(Ignore()->CAN);
  Click(Shown().Ok);
  EXPECT_EQ(TheSettings().IgnoreList, "");
}

TEST_F(IgnoreEditor, RoundTripThroughIgnoredTxt) {
  TheSettings().IgnoreList = "*Ann**bob*";
  // Export to a name without an extension: ".txt" is added.
  PickFile(dir_, "list");
  FromMenu(Ignore()->mnuE);
  EXPECT_EQ(Read(dir_ / "list.txt"), "Ann\r\nbob\r\n");
  // Over an existing file the user is asked; No leaves it as it was.
  Script().AnswerModal([this](Form& form) {
    auto& picker = static_cast<DirFWindow&>(form);
    EXPECT_EQ(picker.FleB.Text(), "Ignored.txt");
    picker.SD.setPath(dir_.string());
    picker.FleB.setText("list.txt");
    Click(picker.GO);
  });
  Ignore()->Users.AddItem("zed");
  Script().AnswerMsgBox(vbNo);
  FromMenu(Ignore()->mnuE);
  EXPECT_EQ(Script().Asked().back().prompt,
            "File already exists. Replace it?\r\n" + (dir_ / "list.txt").string());
  EXPECT_EQ(Read(dir_ / "list.txt"), "Ann\r\nbob\r\n");

  // A file with blank, padded and starred lines, and names already listed in other letter case.
  std::ofstream(dir_ / "in.txt", std::ios::binary) << "  BOB  \r\n\r\n   \r\nst*r\r\n*\r\nnew one\r\nann";
  PickFile(dir_, "in.txt");
  FromMenu(Ignore()->mnuI);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"zed", "BOB", "new one", "ann"}));
  EXPECT_EQ(Ignore()->UC.Caption(), "4");
  // A cancelled picker and a missing file change nothing.
  Script().AnswerModal([](Form& form) {
    auto& picker = static_cast<DirFWindow&>(form);
    Click(picker.Cncl);
  });
  FromMenu(Ignore()->mnuI);
  PickFile(dir_, "missing.txt");
  FromMenu(Ignore()->mnuI);
  EXPECT_EQ(Rows().size(), 4u);

  // Replacing the export, then reading it back into a fresh editor gives the same list.
  PickFile(dir_, "list.txt");
  Script().AnswerMsgBox(vbYes);
  FromMenu(Ignore()->mnuE);
  Click(Shown().Ok);
  const std::string stored = TheSettings().IgnoreList;
  EXPECT_EQ(stored, "*zed**BOB**new one**ann*");
  Script().AnswerMsgBox(vbYes);
  FromMenu(Ignore()->CAN);
  PickFile(dir_, "list.txt");
  FromMenu(Ignore()->mnuI);
  Click(Shown().Ok);
  EXPECT_EQ(TheSettings().IgnoreList, stored);

  // An export that cannot be written says so.
  PickFile(dir_, (dir_ / "no-such-folder" / "x.txt").string());
  Script().AnswerMsgBox(vbOK);
  FromMenu(Ignore()->mnuE);
  EXPECT_NE(Script().Asked().back().prompt.find("not exported"), std::string::npos);
}

TEST_F(IgnoreEditor, RightClickOpensTheMenu) {
  Ignore()->Show();
  Script().AnswerPopup([](Menu& menu) { EXPECT_EQ(menu.Caption(), Ignore()->mnu.Caption()); });
  Click(Ignore()->Users, Qt::RightButton);
  Click(Ignore()->Users);  // the left button opens nothing
}

}  // namespace
}  // namespace quilm::test
