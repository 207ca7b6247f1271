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
  // The picker answers with a folder and a typed name, as a user would.
  static void PickFile(const fs::path& folder, const std::string& name) {
    Script().AnswerModal([folder, name](Form& form) {
      auto& picker = static_cast<DirFWindow&>(form);
      picker.SD.setPath(folder.string());
      picker.FleB.setText(name);
      picker.GO.Click();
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
  IgnoreWindow& w = *Ignore();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "Gone"}));
  EXPECT_EQ(w.UC.Caption(), "3");
  EXPECT_FALSE(w.Rm.Enabled());

  Script().AnswerInput("  carl  ");
  w.Ad.Click();
  Script().AnswerInput("carl");
  w.Ad.Click();  // a name may stand twice
  Script().AnswerInput("   ");
  w.Ad.Click();  // blank: refused without a word
  Script().AnswerInput("st*r");
  Script().AnswerMsgBox(vbOK);
  w.Ad.Click();  // a star would split the entry: refused and said so
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "Gone", "carl", "carl"}));
  EXPECT_EQ(w.UC.Caption(), "5");

  // Remove takes exactly the selected rows.
  w.Users.setSelected(2, true);
  EXPECT_TRUE(w.Rm.Enabled());
  w.Users.setSelected(4, true);
  w.Rm.Click();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "carl"}));
  EXPECT_EQ(w.UC.Caption(), "3");
  EXPECT_EQ(TheSettings().IgnoreList, "*A**B**Gone*") << "untouched until OK";

  w.Ok.Click();
  EXPECT_EQ(TheSettings().IgnoreList, "*A**B**carl*");
  EXPECT_FALSE(Ignore().Loaded());
  // The main window marks the names that came and went and tells a linked program.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"command IG0Gone", "command IG1carl"}));

  // OK without changes writes the same list back and tells nobody.
  Ignore()->Ok.Click();
  EXPECT_EQ(TheSettings().IgnoreList, "*A**B**carl*");
  EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(IgnoreEditor, ClearAllAsksAndTheCloseBoxDropsEdits) {
  TheSettings().IgnoreList = "*A**B*";
  Script().AnswerMsgBox(vbNo);
  Ignore()->CAN.Click();
  EXPECT_EQ(Ignore()->UC.Caption(), "2");
  Script().AnswerMsgBox(vbYes);
  Ignore()->CAN.Click();
  EXPECT_EQ(Script().Asked().back().prompt, "Clear all ignored people?");
  EXPECT_EQ(Script().Asked().back().style & vbDefaultButton2, vbDefaultButton2);
  EXPECT_EQ(Ignore()->UC.Caption(), "0");
  Ignore().Unload(vbFormControlMenu);
  EXPECT_EQ(TheSettings().IgnoreList, "*A**B*");
  Script().AnswerMsgBox(vbYes);
  Ignore()->CAN.Click();
  Ignore()->Ok.Click();
  EXPECT_EQ(TheSettings().IgnoreList, "");
}

TEST_F(IgnoreEditor, RoundTripThroughIgnoredTxt) {
  TheSettings().IgnoreList = "*Ann**bob*";
  // Export to a name without an extension: ".txt" is added.
  PickFile(dir_, "list");
  Ignore()->mnuE.Click();
  EXPECT_EQ(Read(dir_ / "list.txt"), "Ann\r\nbob\r\n");
  // Over an existing file the user is asked; No leaves it as it was.
  Script().AnswerModal([this](Form& form) {
    auto& picker = static_cast<DirFWindow&>(form);
    EXPECT_EQ(picker.FleB.Text(), "Ignored.txt");
    picker.SD.setPath(dir_.string());
    picker.FleB.setText("list.txt");
    picker.GO.Click();
  });
  Ignore()->Users.AddItem("zed");
  Script().AnswerMsgBox(vbNo);
  Ignore()->mnuE.Click();
  EXPECT_EQ(Script().Asked().back().prompt,
            "File already exists. Replace it?\r\n" + (dir_ / "list.txt").string());
  EXPECT_EQ(Read(dir_ / "list.txt"), "Ann\r\nbob\r\n");

  // A file with blank, padded and starred lines, and names already listed in other letter case.
  std::ofstream(dir_ / "in.txt", std::ios::binary) << "  BOB  \r\n\r\n   \r\nst*r\r\n*\r\nnew one\r\nann";
  PickFile(dir_, "in.txt");
  Ignore()->mnuI.Click();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"zed", "BOB", "new one", "ann"}));
  EXPECT_EQ(Ignore()->UC.Caption(), "4");
  // A cancelled picker and a missing file change nothing.
  Script().AnswerModal([](Form& form) {
    auto& picker = static_cast<DirFWindow&>(form);
    picker.Cncl.Click();
  });
  Ignore()->mnuI.Click();
  PickFile(dir_, "missing.txt");
  Ignore()->mnuI.Click();
  EXPECT_EQ(Rows().size(), 4u);

  // Replacing the export, then reading it back into a fresh editor gives the same list.
  PickFile(dir_, "list.txt");
  Script().AnswerMsgBox(vbYes);
  Ignore()->mnuE.Click();
  Ignore()->Ok.Click();
  const std::string stored = TheSettings().IgnoreList;
  EXPECT_EQ(stored, "*zed**BOB**new one**ann*");
  Script().AnswerMsgBox(vbYes);
  Ignore()->CAN.Click();
  PickFile(dir_, "list.txt");
  Ignore()->mnuI.Click();
  Ignore()->Ok.Click();
  EXPECT_EQ(TheSettings().IgnoreList, stored);

  // An export that cannot be written says so.
  PickFile(dir_, (dir_ / "no-such-folder" / "x.txt").string());
  Script().AnswerMsgBox(vbOK);
  Ignore()->mnuE.Click();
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
