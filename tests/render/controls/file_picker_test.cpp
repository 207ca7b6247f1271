// The file and folder picker, driven the way callers drive it: set it up, show it modally (the
// scripted prompt service acts as the user), read the result, unload it.
#include "render/controls/file_picker.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "tests/render/controls/test_files.h"
#include "tests/support/activation.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm {
namespace {

class DirFTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    dir_ = test::FreshFolder("dirf");
    std::filesystem::create_directories(dir_ / "sub");
    for (const char* name : {"a.txt", "b.wav", "c.wav"}) std::ofstream(dir_ / name) << "x";
  }
  void TearDown() override {
    DirF().Unload();
    test::PumpPosted();
    std::filesystem::remove_all(dir_);
  }
  std::string Dir() const { return dir_.string(); }

  // The caller's side: mode, pattern, cleared file selection, optional presets; then the modal
  // display with `user` acting in it; the result read afterwards.
  std::string Pick(const std::string& mode, const std::string& folder, const std::string& name,
                   std::function<void(DirFWindow&)> user, const std::string& pattern = "*.*") {
    DirF()->MD.setCaption(mode);
    DirF()->Fle.setFileName("");
    DirF()->Fle.setPattern(pattern);
    if (!name.empty()) DirF()->FleB.setText(name);
    if (!folder.empty()) DirF()->SD.setPath(folder);
    test::Script().AnswerModal([user](Form& form) {
      auto& picker = static_cast<DirFWindow&>(form);
      user(picker);
    });
    DirF()->Show(vbModal);
    return DirF()->cdr.Caption();
  }

  std::filesystem::path dir_;
};

TEST_F(DirFTest, ModesShowTheirControlsAndWidth) {
  struct Case {
    const char* md;
    bool files, folders;
    int width;
    int folderLeft;
  };
  const std::vector<Case> cases = {
      {"A", true, true, 5835, 2 * 4 + 150}, {"F", true, false, 3855, 4}, {"", false, true, 3810, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.md);
    const std::string result = Pick(c.md, Dir(), "", [&](DirFWindow& d) {
      EXPECT_EQ(d.Fle.Visible(), c.files);
      EXPECT_EQ(d.FleB.Visible(), c.files);
      EXPECT_EQ(d.LBL1.Visible(), c.files);
      EXPECT_EQ(d.SD.Visible(), c.folders);
      EXPECT_EQ(d.Drv.Visible(), c.folders);
      EXPECT_EQ(d.LBL.Visible(), c.folders);
      EXPECT_EQ(d.Width(), c.width);
      EXPECT_TRUE(d.TopMost());
      EXPECT_EQ(d.Caption(), "File/Directory:");
      EXPECT_EQ(d.SD.Left(), c.folderLeft);
      EXPECT_EQ(d.Drv.Left(), c.folderLeft);
      EXPECT_EQ(d.GO.Left(), d.SD.Width() + d.SD.Left() + d.Fle.Left());
      EXPECT_TRUE(d.GO.Enabled());
      test::Click(d.Cncl);
    });
    EXPECT_EQ(result, "") << "cancelled: the next touch finds a fresh dialog";
    DirF().Unload();
  }
}

TEST_F(DirFTest, ResultsOfOkAndCancel) {
  struct Case {
    const char* name;
    const char* md;
    bool presetFolder;
    const char* typed;  // nullptr: leave the name box alone
    bool ok;
    std::string expected;
  };
  const std::string d = Dir();
  const std::vector<Case> cases = {
      {"name in the folder", "A", true, "new.txt", true, d + "/new.txt"},
      {"mode F the same", "F", true, "log.rtf", true, d + "/log.rtf"},
      {"a name with a folder part is taken as typed", "A", true, "/tmp/x.rtf", true, "/tmp/x.rtf"},
      {"cancel after typing", "A", true, "new.txt", false, ""},
      {"folder mode ends with a slash", "", true, nullptr, true, d + "/"},
      {"untouched dialog gives the preset folder", "A", true, nullptr, true, d + "/"},
      {"untouched dialog without presets gives nothing", "A", false, nullptr, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string result = Pick(c.md, c.presetFolder ? d : "", "", [&](DirFWindow& w) {
      if (c.typed) w.FleB.setText(c.typed);
      if (c.ok) {
        test::Click(w.GO);
      } else {
        test::Click(w.Cncl);
      }
    });
    EXPECT_EQ(result, c.expected);
    DirF().Unload();
  }
}

TEST_F(DirFTest, CancelLeavesNoResultInTheWindowThatClosed) {
  // The transcript's save reads the result from the window it showed, after it closed.
  DirFWindow& picker = *DirF();
  picker.MD.setCaption("A");
  picker.FleB.setText("Quilm.RTF");
  picker.SD.setPath(Dir());
  test::Script().AnswerModal([](Form& form) { test::Click(static_cast<DirFWindow&>(form).Cncl); });
  picker.Show(vbModal);
  EXPECT_EQ(picker.cdr.Caption(), "");
}

TEST_F(DirFTest, FolderModeAtTheRoot) {
  EXPECT_EQ(Pick("", "/", "", [](DirFWindow& w) { test::Click(w.GO); }), "/");
  DirF().Unload();
  // Not moved from the folder it opened in, OK takes that folder (a file offer accepted this
  // way was declined).
  const std::string opened = std::filesystem::current_path().string();
  EXPECT_EQ(Pick("", "", "", [](DirFWindow& w) { test::Click(w.GO); }), opened == "/" ? "/" : opened + "/");
  DirF().Unload();
  // Opening a subfolder moves the file list along.
  Pick("A", Dir(), "", [&](DirFWindow& w) {
    w.SD.setPath(Dir() + "/sub");
    EXPECT_EQ(w.Fle.Path(), Dir() + "/sub");
    EXPECT_EQ(w.Fle.ListCount(), 0);
    test::Click(w.GO);
  });
  EXPECT_EQ(DirF()->cdr.Caption(), Dir() + "/sub/");
}

TEST_F(DirFTest, OkFollowsTheNameBoxAndDoubleClickConfirmsOnlyInModeA) {
  for (const char* md : {"A", "F"}) {
    SCOPED_TRACE(md);
    const bool modeA = std::string(md) == "A";
    bool shownAfterDoubleClick = false;
    const std::string result = Pick(
        md, Dir(), "",
        [&](DirFWindow& w) {
          ASSERT_EQ(w.Fle.ListCount(), 2);  // the two wave files
          w.FleB.setText("x");
          w.FleB.setText("");
          EXPECT_FALSE(w.GO.Enabled());
          w.Fle.setFileName("c.wav");  // picking a file writes its name
          EXPECT_EQ(w.FleB.Text(), "c.wav");
          EXPECT_TRUE(w.GO.Enabled());
          test::DoubleClickItem(w.Fle, w.Fle.ListIndex());
          shownAfterDoubleClick = w.Visible();
          if (!modeA) test::Click(w.GO);
        },
        "*.WAV");
    EXPECT_EQ(result, Dir() + "/c.wav");
    EXPECT_EQ(shownAfterDoubleClick, !modeA);
    DirF().Unload();
  }
  // A folder-mode dialog after a file dialog left OK off: OK works again.
  Pick("A", Dir(), "", [](DirFWindow& w) {
    w.FleB.setText("x");
    test::Click(w.GO);
  });
  DirF()->FleB.setText("");
  EXPECT_FALSE(DirF()->GO.Enabled());
  EXPECT_EQ(Pick("", Dir(), "",
                 [](DirFWindow& w) {
                   EXPECT_TRUE(w.GO.Enabled());
                   test::Click(w.GO);
                 }),
            Dir() + "/");
}

TEST_F(DirFTest, PickPathSetsThePickerUpAndGivesOnlyAChoiceBack) {
  struct Case {
    const char* name;
    PickRequest request;
    std::string md;
    std::function<void(DirFWindow&)> user;
    std::string expected;
  };
  const std::string d = Dir();
  const auto ok = [](DirFWindow& w) { test::Click(w.GO); };
  // The close box is the window's own: a real close event, not a button of the picker's.
  const auto closeBox = [](DirFWindow& w) { w.Widget()->close(); };
  const std::vector<Case> cases = {
      {"a preset name in the start folder",
       {PickerMode::kAll, "Quilm.RTF", "", {d}, ""},
       "A",
       ok,
       d + "/Quilm.RTF"},
      {"a file of the pattern picked",
       {PickerMode::kFiles, "", "*.WAV", {d}, ""},
       "F",
       [](DirFWindow& w) {
         EXPECT_EQ(w.Fle.ListCount(), 2);
         w.Fle.setFileName("c.wav");
         test::Click(w.GO);
       },
       d + "/c.wav"},
      {"a folder", {PickerMode::kFolders, "", "", {d}, ""}, "", ok, d + "/"},
      {"cancelled",
       {PickerMode::kAll, "Quilm.RTF", "", {d}, ""},
       "A",
       [](DirFWindow& w) { test::Click(w.Cncl); },
       ""},
      {"closed with a name", {PickerMode::kAll, "Quilm.RTF", "", {d}, ""}, "A", closeBox, ""},
      {"closed on a folder", {PickerMode::kFolders, "", "", {d}, ""}, "", closeBox, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::Script().AnswerModal([&](Form& form) {
      auto& picker = static_cast<DirFWindow&>(form);
      EXPECT_EQ(picker.MD.Caption(), c.md);
      EXPECT_EQ(picker.FleB.Text(), c.request.name);
      EXPECT_EQ(picker.SD.Path(), d);
      c.user(picker);
    });
    EXPECT_EQ(PickPath(c.request, nullptr), c.expected);
    EXPECT_EQ(DirF().IfLoaded(), nullptr);
  }
}

// Every picker starts where the user last picked for the same purpose, else in the first folder
// the settings beside it name that is there, else in the user's home: never in the program's
// current folder.
TEST_F(DirFTest, ThePickerStartsAtTheLastPickForItsPurposeElseBesideElseHome) {
  const std::string d = Dir();
  const std::string home = getenv("HOME");
  std::filesystem::current_path(dir_ / "sub");  // the current folder is never where it starts
  const auto startsIn = [&](const PickRequest& request, const std::function<void(DirFWindow&)>& user) {
    std::string started;
    test::Script().AnswerModal([&](Form& form) {
      auto& picker = static_cast<DirFWindow&>(form);
      started = picker.SD.Path();
      user(picker);
    });
    PickPath(request, nullptr);
    return started;
  };
  const auto cancel = [](DirFWindow& w) { test::Click(w.Cncl); };
  const auto pickC = [&](DirFWindow& w) {
    w.SD.setPath(d);
    w.Fle.setFileName("c.wav");
    test::Click(w.GO);
  };
  EXPECT_EQ(startsIn({PickerMode::kAll, "", "*.*", {}, "send file"}, cancel), home);
  EXPECT_EQ(startsIn({PickerMode::kAll, "", "*.*", {d + "/gone", "", d}, "sound"}, cancel), d);
  EXPECT_EQ(startsIn({PickerMode::kAll, "", "*.*", {d + "/gone"}, "sound"}, cancel), home);
  // A pick is kept for its purpose: a cancelled one is none.
  EXPECT_EQ(startsIn({PickerMode::kAll, "", "*.*", {}, "send file"}, pickC), home);
  EXPECT_EQ(startsIn({PickerMode::kAll, "", "*.*", {}, "send file"}, cancel), d);
  EXPECT_EQ(startsIn({PickerMode::kAll, "", "*.*", {home}, "send file"}, cancel), d);
  EXPECT_EQ(startsIn({PickerMode::kAll, "", "*.*", {home}, "sound"}, cancel), home);
  // A folder picked is kept as it is.
  EXPECT_EQ(startsIn({PickerMode::kFolders, "", "", {}, "received files"},
                     [&](DirFWindow& w) {
                       w.SD.setPath(d + "/sub");
                       test::Click(w.GO);
                     }),
            home);
  EXPECT_EQ(startsIn({PickerMode::kFolders, "", "", {d}, "received files"}, cancel), d + "/sub");
  // A kept folder that is gone is passed over.
  std::filesystem::current_path(dir_);
  std::filesystem::remove_all(dir_ / "sub");
  EXPECT_EQ(startsIn({PickerMode::kFolders, "", "", {d}, "received files"}, cancel), d);
}

TEST_F(DirFTest, HintsGoToTheStatusLine) {
  test::FakeMainLink main;
  DirFWindow& w = *DirF();
  w.MD.setCaption("A");  // files and folders: every list is shown
  ASSERT_TRUE(test::ShowActivated(w));
  ASSERT_TRUE(test::FocusOn(w.FleB));  // the focus away from the drives, whose hint it shows
  main.calls.clear();
  test::Hover(w.Fle);
  test::Hover(w.SD);
  test::Hover(w.GO);
  test::Hover(w.Cncl);
  ASSERT_TRUE(test::FocusOn(w.Drv));
  EXPECT_EQ(main.calls,
            (std::vector<std::string>{"status Files in the directory.", "status Current directory.",
                                      "status Ok", "status Oops!", "status Drives on your computer."}));
}

}  // namespace
}  // namespace quilm
