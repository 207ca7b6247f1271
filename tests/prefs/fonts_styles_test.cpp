// The font changer and the display styles editor driven through their handlers.
#include "platform/richtext/rich_text_box.h"
#include "prefs/display_styles_window.h"
#include "prefs/font_changer_window.h"
#include "prefs/rules/display_styles.h"
#include "tests/prefs/prefs_fixture.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

// The main window's transcript and link list as the font changer reads them.
class MainBoxes : public Form {
 public:
  MainBoxes() : TXT(*this), URLs(*this) {}
  RichTextBox TXT;
  ListBox URLs;
};

class FontsTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    boxes_ = std::make_unique<MainBoxes>();
    link_.transcript = &boxes_->TXT;
    link_.links = &boxes_->URLs;
    boxes_->URLs.setFontName(Face(1));
    boxes_->URLs.setFontSize(8);
    boxes_->TXT.setSelFontName(Face(0));
    boxes_->TXT.setSelFontSize(12);
  }
  void TearDown() override {
    PrefsTest::TearDown();
    boxes_.reset();
  }
  // An installed face, as the changer lists them.
  static std::string Face(int i) {
    static std::vector<std::string> faces = [] {
      std::vector<std::string> all;
      FontCWindow& w = *FontC();
      for (int k = 0; k < w.Fonts.ListCount(); ++k) all.push_back(w.Fonts.List(k));
      FontC().Unload();
      return all;
    }();
    return faces.empty() ? std::string() : faces[static_cast<std::size_t>(i) % faces.size()];
  }
  std::unique_ptr<MainBoxes> boxes_;
};

TEST_F(FontsTest, OpensOnTheChatFontAndSendsBothWords) {
  ASSERT_FALSE(Face(0).empty()) << "no fonts installed";
  FontCWindow& w = *FontC();
  EXPECT_EQ(w.FC.Caption(), std::to_string(w.Fonts.ListCount()));
  EXPECT_EQ(w.Fonts.Text(), Face(0));
  EXPECT_EQ(w.FS.Text(), "12");
  Click(Shown(w).GO);
  EXPECT_EQ(Calls("command"),
            (std::vector<std::string>{"FD" + Face(0) + "@12", "FB" + boxes_->URLs.FontName() + "@8"}));
  EXPECT_TRUE(FontC().Loaded()) << "OK only hides it";
  EXPECT_FALSE(w.Visible());
}

TEST_F(FontsTest, SizeFieldCaseAndBoxChoice) {
  FontCWindow& w = *FontC();
  w.FS.setText("14pt");
  EXPECT_EQ(w.FS.Text(), "14");
  EXPECT_EQ(w.Chat().size, 14);
  w.FS.setText("");
  EXPECT_EQ(w.FS.Text(), "0");
  link_.calls.clear();
  Click(Shown(w).Aply);  // size 0: the main window keeps the chat font's size
  EXPECT_EQ(Calls("command").at(0), "FD" + Face(0) + "@0");
  // A picked chat font without Apply is dropped by choosing the other boxes.
  w.Fonts.setListIndex((w.Fonts.ListIndex() + 1) % w.Fonts.ListCount());
  w.CBx[1].setValue(true);
  EXPECT_EQ(w.Chat().name, Face(0));
  EXPECT_EQ(w.Chat().size, 12);
  EXPECT_EQ(w.Fonts.Text(), boxes_->URLs.FontName());
  EXPECT_EQ(w.FS.Text(), "8");
  // A name that differs only in case selects the entry.
  boxes_->TXT.setSelFontName(UCase(Face(0)));
  w.CBx[0].setValue(true);
  EXPECT_EQ(w.Fonts.Text(), Face(0));
  Click(Shown(w).Cncl);
  EXPECT_FALSE(w.Visible());
}

class StylesTest : public PrefsTest {};

TEST_F(StylesTest, OkUntouchedWritesBackEveryEntry) {
  Settings& set = TheSettings();
  set.DispStyles[0] = "";
  set.DispStyles[3] = "\x01\x02";  // short: kept as it is unless a control changes
  set.DispStyles[17] = "keep";
  const auto before = set.DispStyles;
  ColorsWindow& w = *Colors();
  EXPECT_EQ(w.List.ListIndex(), 0);
  for (int i : {1, 9, 14, 1}) w.List.setListIndex(i);
  EXPECT_EQ(w.Working()[1], before[1]);
  EXPECT_EQ(w.Working()[9], before[9]);
  Click(Shown(w).GO);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(set.DispStyles[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]) << i;
}

TEST_F(StylesTest, NumbersBarsColourDialogAndReset) {
  Settings& set = TheSettings();
  ColorsWindow& w = *Colors();
  w.Show();
  w.List.setListIndex(1);  // "User names": 192, 0, 0, bold
  w.CS[1].setText("300");
  EXPECT_EQ(w.CS[1].Text(), "255");
  EXPECT_EQ(w.SC[1].Value(), 255);
  EXPECT_EQ(w.Working()[1], SCC(192, 255, 0, 1, 0, 0));
  w.CS[1].setText("-5");
  EXPECT_EQ(w.CS[1].Text(), "0");
  Script().AnswerColor(0x302010);
  Click(w.ST);
  EXPECT_EQ(w.SC[0].Value(), 0x10);
  EXPECT_EQ(w.SC[2].Value(), 0x30);
  EXPECT_EQ(w.Working()[1], SCC(0x10, 0x20, 0x30, 1, 0, 0)) << "the attributes stay";
  w.SItalic.setValue(vbChecked);
  EXPECT_EQ(w.Working()[1], SCC(0x10, 0x20, 0x30, 1, 1, 0));
  EXPECT_EQ(set.DispStyles[1], SCC(192, 0, 0, 1, 0, 0)) << "only OK stores";
  // Reset puts the defaults into the table at once; Cancel does not take them back.
  set.DispStyles[2] = SCC(1, 1, 1, 0, 0, 0);
  Click(Shown(w).Defs);
  EXPECT_EQ(w.Working()[1], SCC(192, 0, 0, 1, 0, 0));
  Click(Shown(w).Cncl);
  EXPECT_EQ(set.DispStyles[2], SCC(0, 0, 192, 0, 0, 0));
}

}  // namespace
}  // namespace quilm::test
