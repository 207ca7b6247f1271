// The voice users window against the recording voice control: the join, every event of the
// control and what it does to the list, the count and the main window's voice panel.
#include "activities/voice_users_window.h"

#include <gtest/gtest.h>

#include "core/shared_state.h"
#include "platform/form.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

// The main window's voice panel, on a window of its own.
class PanelForm : public Form {
 public:
  PanelForm() : vcU(*this), VCR(*this), vcX(*this), vcT(*this), vcM(*this, "Mute") {
    vcX.setScaleMode(vbPixels);
    vcX.setAutoRedraw(true);
    vcX.setBackColor(0);
    vcX.Move(0, 0, 116 * 15, 2 * 15);
  }
  TextBox vcU;
  ListBox VCR;
  PictureBox vcX;
  PictureBox vcT;
  CheckBox vcM;
};

class VoiceWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    ResetVoiceChat();
    TheSession().OwnID = "me";
    TheSession().RoomName = "Lobby";
    TheSession().VoiceAuth = std::string("abc\x01xyz");
    SetVoicePanel({&panel_.vcU, &panel_.VCR, &panel_.vcX, &panel_.vcT, &panel_.vcM});
  }
  void TearDown() override {
    VCWnd().Unload();
    PumpPosted();
    SetVoicePanel({});
    ResetVoiceChat();
  }
  VCWndWindow& JoinedWindow() {
    VCWndWindow& w = *VCWnd();
    w.c.setCaption(".");
    return w;
  }
  VoiceChat& v() { return TheVoiceChat(); }
  PanelForm panel_;
  FakeMainLink link_;
};

TEST_F(VoiceWindow, JoiningWritesThePropertiesThenJoinsAndLeavingLeaves) {
  VCWndWindow& w = JoinedWindow();
  EXPECT_EQ(panel_.vcU.Text(), "PREPARING");
  EXPECT_EQ(w.c.Caption(), "");
  EXPECT_FALSE(w.Visible());  // the join does not show the window
  EXPECT_EQ(v().Calls(), (std::vector<std::string>{"28=mc(5, 5, 0, 1246)&u=me&ia=us", "3=me", "20=xyz",
                                                   "4=ch/Lobby::abc", "23"}));
  v().ClearCalls();
  VCWnd().Unload();
  EXPECT_EQ(v().Calls(), (std::vector<std::string>{"7"}));
  EXPECT_FALSE(v().onSystemConnect);  // the events are let go
}

TEST_F(VoiceWindow, UsersComeAndGoAndTheServiceSourcesAreMuted) {
  VCWndWindow& w = JoinedWindow();
  panel_.vcM.setValue(1);
  v().ClearCalls();
  VoiceChat::Raise(v().onSystemConnect);
  EXPECT_EQ(panel_.vcU.Text(), "- mic available -");
  EXPECT_EQ(panel_.vcT.Top(), -24 * 15);
  EXPECT_EQ(v().Calls(), (std::vector<std::string>{"12=1"}));
  TheSettings().IgnoreList = "*MALLORY*";
  VoiceChat::Raise(v().onSourceEntry, 7, "carol");
  VoiceChat::Raise(v().onSourceEntry, 8, "bob");
  VoiceChat::Raise(v().onSourceEntry, 9, "Access");
  VoiceChat::Raise(v().onSourceEntry, 10, "mallory");
  EXPECT_EQ(w.UC.Caption(), "VC Users: 3");
  ASSERT_EQ(w.VCUl.ListCount(), 3);
  EXPECT_EQ(w.VCUl.List(0), "bob");  // sorted
  EXPECT_EQ(v().Calls(), (std::vector<std::string>{"12=1", "24(Access,9)", "24(mallory,0)"}));
  VoiceChat::Raise(v().onSourceExit, 7, "CAROL");
  EXPECT_EQ(w.UC.Caption(), "VC Users: 2");
  EXPECT_EQ(w.VCUl.List(1), "mallory");
  VoiceChat::Raise(v().onSystemConnectFailure, 1, "no route");
  EXPECT_EQ(panel_.vcU.Text(), "*ERR no route");
  VoiceChat::Raise(v().onAudioError, 2, "no microphone");
  EXPECT_EQ(panel_.vcU.Text(), "no microphone");
}

TEST_F(VoiceWindow, WhoIsTalkingTheRecentSpeakersAndTheLevelBar) {
  VCWndWindow& w = JoinedWindow();
  w.Show();
  VoiceChat::Raise(v().onSystemConnect);
  for (const char* name : {"amy", "bob"}) VoiceChat::Raise(v().onSourceEntry, 1, name);
  VoiceChat::Raise(v().onRemoteSourceOnAir, 1, "BOB");
  EXPECT_EQ(panel_.vcU.Text(), "BOB");
  EXPECT_TRUE(w.VCUl.Selected(1));
  EXPECT_FALSE(w.VCUl.Selected(0));
  // A click on the list never changes the talking marks.
  ClickItem(w.VCUl, 0);
  EXPECT_FALSE(w.VCUl.Selected(0));
  EXPECT_TRUE(w.VCUl.Selected(1));
  VoiceChat::Raise(v().onRemoteSourceOffAir, 1, "bob");
  EXPECT_EQ(panel_.vcU.Text(), "- mic available -");
  EXPECT_FALSE(w.VCUl.Selected(1));
  VoiceChat::Raise(v().onLocalOnAir);
  EXPECT_EQ(panel_.vcU.Text(), "You are speaking");
  for (const char* name : {"c", "d", "e", "f", "g"}) VoiceChat::Raise(v().onRemoteSourceOnAir, 1, name);
  ASSERT_EQ(panel_.VCR.ListCount(), 5);
  EXPECT_EQ(panel_.VCR.List(0), "g");
  EXPECT_EQ(panel_.VCR.List(4), "c");
  // An input level of -50: red from 0 to 29, black from 29 to 58; the output half in green.
  VoiceChat::Raise(v().onInputLevelChange, -50.0);
  EXPECT_EQ(panel_.vcX.Point(10, 1), 0x0000FF);
  EXPECT_EQ(panel_.vcX.Point(40, 1), 0x000000);
  VoiceChat::Raise(v().onOutputLevelChange, 0.0);
  EXPECT_EQ(panel_.vcX.Point(100, 1), 0x00FF00);
  VoiceChat::Raise(v().onLocalOffAir);
  EXPECT_EQ(panel_.vcX.Point(10, 1), 0x000000);
}

TEST_F(VoiceWindow, MutingOneUserFromTheMenuAndTalkingFromTheButton) {
  VCWndWindow& w = JoinedWindow();
  w.Show();
  VoiceChat::Raise(v().onSystemConnect);
  for (const char* name : {"amy", "bob"}) VoiceChat::Raise(v().onSourceEntry, 1, name);
  v().ClearCalls();
  // The menu acts on the entry last clicked with the left button. In this list of marks a click
  // toggles its item, and MouseDown comes before the toggle: bob's row is the selected one then.
  w.VCUl.setListIndex(1);
  ClickItem(w.VCUl, 1);
  Script().AnswerPopup([&](Menu& menu) {
    EXPECT_EQ(w.mUI.Caption(), "Ignore bob");
    EXPECT_FALSE(w.mUI.Checked());
    (void)menu;
    Choose(w.mUI);
  });
  ClickItem(w.VCUl, 0, Qt::RightButton);
  EXPECT_EQ(w.VCUl.ItemData(1), 1);
  Script().AnswerPopup([&](Menu&) {
    EXPECT_TRUE(w.mUI.Checked());
    Choose(w.mUI);
  });
  ClickItem(w.VCUl, 0, Qt::RightButton);
  EXPECT_EQ(v().Calls(), (std::vector<std::string>{"24(bob,0)", "25(bob,0)"}));
  EXPECT_EQ(TheSettings().IgnoreList, "");  // the ignore list is not touched
  Click(w.Tlk);                             // pressed while talking, let go after
  EXPECT_EQ(link_.calls, (std::vector<std::string>{"command YVC1", "command YVC0"}));
  Click(w.Cl);
  EXPECT_FALSE(w.Visible());
}

}  // namespace
}  // namespace quilm::test
