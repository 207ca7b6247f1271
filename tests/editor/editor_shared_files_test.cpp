// The editor's files when it does not have them to itself: another editor on the same folder that
// saved since this one read them, and a file that is there but cannot be read. An Enter at the
// question keeps everything, a reload chosen while closing leaves the window open to show it,
// and a file the editor could not read is named with the reason and replaced only on a Yes.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "editor/emotion_macro_editor.h"
#include "platform/files.h"
#include "tests/editor/editor_folder.h"
#include "tests/support/activation.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEmotions = "%START%\r\nwave]waves|waves at %N\r\nwink]winks|winks at %N\r\n";
constexpr const char* kMacros = "%START%\r\nhi]Hello\r\n%ENDMACRO%\r\n";
const std::string kChanged = "Emotions.dat was changed by another program since the editor read it.";

// This thread without the capabilities that let root read any file: a file of mode 000 is then
// as unreadable to it as another user's file is to a user (and so it is without them already).
class FileRightsDropped {
 public:
  FileRightsDropped() {
    ::syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct fewer[2] = {saved_[0], saved_[1]};
    fewer[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    ::syscall(SYS_capset, &header_, fewer);
  }
  ~FileRightsDropped() { ::syscall(SYS_capset, &header_, saved_); }
  FileRightsDropped(const FileRightsDropped&) = delete;
  FileRightsDropped& operator=(const FileRightsDropped&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};

class EditorSharedFiles : public EditorFolderTest {
 protected:
  void SetUp() override {
    UseFolder("editor-shared");
    Write("Emotions.dat", kEmotions);
    Write("Macros.dat", kMacros);
  }
  void TearDown() override {
    for (FormHolder<DATEdWindow>* editor : {&a_, &b_}) {
      if (DATEdWindow* ed = editor->IfLoaded()) ed->EmoMod = ed->MacMod = 0;
      editor->Unload();
    }
    PumpPosted();
    EditorFolderTest::TearDown();
  }
  FormHolder<DATEdWindow> OnFolder() {
    return FormHolder<DATEdWindow>([this] {
      EditorOptions o = ClientEditorOptions();
      o.folder = [this] { return dir_.string() + "/"; };
      o.saved = nullptr;
      return std::make_unique<DATEdWindow>(std::move(o));
    });
  }
  static void ClickName(ListBox& list, const std::string& name) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == name) ClickItem(list, i);
  }
  // Both editors read the files; then A adds an emotion and saves it, and B's user types " hard"
  // behind wave's text and applies it with Modify.
  void BothEditWave() {
    ASSERT_EQ(a_->CEmo.ListCount(), 2);
    ASSERT_EQ(b_->CEmo.ListCount(), 2);
    ASSERT_TRUE(ShowActivated(*a_));
    Click(a_->CEw);
    Click(a_->CEV);
    other_ = Read("Emotions.dat");
    ASSERT_NE(other_.find("ZZZ_Emotion"), std::string::npos);
    ASSERT_TRUE(ShowActivated(*b_));
    ClickName(b_->CEmo, "wave");
    Click(b_->CES);
    QTest::keyClick(b_->CES.Widget(), Qt::Key_End);
    QTest::keyClicks(b_->CES.Widget(), " hard");
    Click(b_->CEM);
    ASSERT_EQ(b_->EmoData[0].self, "waves hard");
  }
  bool Closed(FormHolder<DATEdWindow>& editor) {
    return PumpUntil([&] { return editor.IfLoaded() == nullptr || editor->Unloaded(); });
  }

  FormHolder<DATEdWindow> a_ = OnFolder(), b_ = OnFolder();
  std::string other_;  // the file as A saved it
};

// Enter at the question saves nothing and drops nothing, from Save and from the close box; No
// then writes the user's edits over the other program's.
TEST_F(EditorSharedFiles, EnterAtTheChangedFileQuestionLosesNothing) {
  ASSERT_NO_FATAL_FAILURE(BothEditWave());
  Script().AnswerMsgBoxWithEnter();
  Click(b_->CEV);
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Script().Asked()[0].prompt.substr(0, kChanged.size()), kChanged);
  EXPECT_EQ(Read("Emotions.dat"), other_) << "saved nothing";
  EXPECT_EQ(b_->EmoData[0].self, "waves hard") << "the edit is kept";
  EXPECT_EQ(b_->CEmo.ListCount(), 2) << "not reloaded";

  Script().AnswerMsgBox(vbYes);  // save the emotions?
  Script().AnswerMsgBoxWithEnter();
  b_->Widget()->close();
  PumpPosted();
  ASSERT_NE(b_.IfLoaded(), nullptr);
  EXPECT_FALSE(b_->Unloaded()) << "nothing saved: the window stays";
  EXPECT_EQ(b_->EmoData[0].self, "waves hard");
  EXPECT_EQ(Read("Emotions.dat"), other_);

  // The user keeps his edits: they go over the other program's.
  Script().AnswerMsgBox(vbYes);
  Script().AnswerMsgBox(vbNo);
  b_->Widget()->close();
  ASSERT_TRUE(Closed(b_));
  EXPECT_NE(Read("Emotions.dat").find("wave]waves hard|"), std::string::npos);
}

// A reload chosen while closing shows what the other program saved: the window stays open.
TEST_F(EditorSharedFiles, AReloadChosenWhileClosingLeavesTheWindowOpen) {
  ASSERT_NO_FATAL_FAILURE(BothEditWave());
  Script().AnswerMsgBox(vbYes);  // save the emotions?
  Script().AnswerMsgBox(vbYes);  // reload
  b_->Widget()->close();
  PumpPosted();
  ASSERT_NE(b_.IfLoaded(), nullptr);
  EXPECT_FALSE(b_->Unloaded());
  EXPECT_TRUE(b_->Visible());
  EXPECT_EQ(Items(b_->CEmo), (std::vector<std::string>{"wave", "wink", "ZZZ_Emotion"}));
  EXPECT_EQ(Read("Emotions.dat"), other_);
  b_->Widget()->close();
  EXPECT_TRUE(Closed(b_)) << "nothing left to save: closed without a question";
  EXPECT_EQ(Script().Asked().size(), 2u);
}

// A data file that is there but cannot be read is named with the reason, not as missing; a Save
// over it asks first, with the reason, and Enter keeps it. Yes replaces it.
TEST_F(EditorSharedFiles, AFileThatCannotBeReadIsNotReplacedWithoutAsking) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(const fs::path&)> make;
    std::string reason;
    bool dropRights;
  };
  const Case cases[] = {
      {"not the user's to read", "Macros.dat", [](const fs::path& p) { ::chmod(p.c_str(), 0); },
       "Permission denied", true},
      {"over the read cap", "Emotions.dat",
       [](const fs::path& p) { fs::resize_file(p, static_cast<std::uintmax_t>(kMaxTextFileBytes) + 1); },
       "it is larger than the 64 MB this program reads", false},
      {"a folder", "Macros.dat",
       [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       "it is a folder, not a file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const bool macros = std::string(c.file) == "Macros.dat";
    c.make(dir_ / c.file);
    const auto sizeNow = [&] { return fs::is_directory(dir_ / c.file) ? 0 : fs::file_size(dir_ / c.file); };
    const std::uintmax_t size = sizeNow();
    std::optional<FileRightsDropped> dropped;
    if (c.dropRights) dropped.emplace();

    Script().AnswerMsgBox(vbOK);
    DATEdWindow& ed = *DATEd();
    ASSERT_EQ(Script().Asked().size(), 1u);
    const std::string described = macros ? "Macros file (MACROS.DAT)" : "Custom emotions file (EMOTIONS.DAT)";
    EXPECT_EQ(Script().Asked()[0].prompt, described + " cannot be read (" + c.reason +
                                              ").  The editor does not show what it holds, and does not "
                                              "replace it without asking.");
    ASSERT_TRUE(ShowActivated(ed));
    if (macros) Click(ed.MCPC);
    Click(macros ? ed.MCw : ed.CEw);
    Script().AnswerMsgBoxWithEnter();
    Click(macros ? ed.MCv : ed.CEV);
    ASSERT_EQ(Script().Asked().size(), 2u);
    EXPECT_EQ(
        Script().Asked()[1].prompt,
        std::string(c.file) + " cannot be read (" + c.reason +
            "), so the editor does not know what it holds.  Replace it with the editor's list?  What it "
            "holds now is lost.");
    EXPECT_EQ(sizeNow(), size) << "kept";
    EXPECT_EQ(macros ? ed.MacMod : ed.EmoMod, 2) << "still to be saved";

    // Closing asks to save, and the same question keeps the window when the answer is No.
    Script().AnswerMsgBox(vbYes);
    Script().AnswerMsgBox(vbNo);
    EXPECT_FALSE(DATEd().Unload());
    EXPECT_EQ(sizeNow(), size);
    Script().Reset();

    if (c.dropRights) {
      Script().AnswerMsgBox(vbYes);
      // Nobody may write it either: that is asked about as well.
      Script().AnswerMsgBox(vbYes);
      Click(ed.MCv);
      ASSERT_EQ(Script().Asked().size(), 2u);
      EXPECT_NE(Script().Asked()[1].prompt.find("is read-only.  Replace it all the same?"),
                std::string::npos);
      dropped.reset();
      EXPECT_NE(Read("Macros.dat").find("ZZZ Macro]"), std::string::npos) << "replaced on Yes";
    }
    dropped.reset();
    CloseEditor();
    Script().Reset();
  }
}

}  // namespace
}  // namespace quilm::test
