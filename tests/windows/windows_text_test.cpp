// Every window of the four programs, opened and laid out as the programs first show them (the
// main window also at its later start-up size and its least size, a conversation window, a
// looked-up profile, the cam viewer and server), with the faces this desktop maps: nothing that
// text_faults.h lists is cut, covered or crossed, and every window's title fits openbox's title
// bar, the real message and input boxes' too. Every offender is listed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "activities/browse_together_window.h"
#include "activities/file_exists_dialog.h"
#include "activities/voice_users_window.h"
#include "activities/whiteboard_window.h"
#include "contacts/buddy_list_window.h"
#include "contacts/ignore_list_window.h"
#include "contacts/member_search_window.h"
#include "contacts/private_message_window.h"
#include "contacts/profile_viewer_window.h"
#include "contacts/recent_users_window.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "editor/colour_blender.h"
#include "editor/emotion_macro_editor.h"
#include "editorapp/emblor.h"
#include "launcher/launcher_window.h"
#include "mainwin/full_screen_window.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/prefs_file.h"
#include "mainwin/splash_window.h"
#include "platform/qt_text.h"
#include "prefs/about_box.h"
#include "prefs/avatar_picker.h"
#include "prefs/character_map_window.h"
#include "prefs/display_styles_window.h"
#include "prefs/font_changer_window.h"
#include "prefs/preferences_dialog.h"
#include "prefs/raw_data_window.h"
#include "prefs/sound_picker.h"
#include "prefs/sound_settings_window.h"
#include "render/controls/file_picker.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"
#include "tests/webcam/fake_link.h"
#include "tests/windows/text_faults.h"
#include "web/account_window.h"
#include "web/club_search_window.h"
#include "web/favourite_rooms_window.h"
#include "web/live_events_window.h"
#include "web/logon_dialog.h"
#include "web/private_room_dialog.h"
#include "web/proxy_settings_window.h"
#include "web/room_selector_window.h"
#include "web/rules/http.h"
#include "web/version_window.h"
#include "web/web_fetch.h"
#include "webcam/cam_server_window.h"
#include "webcam/cam_viewer_window.h"
#include "webcam/plugin_window.h"
#include "webcam/program_link_api.h"
#include "webcam/session_picker_window.h"

namespace quilm::test {
namespace {

// One window to open: how, how many states (pages) it shows, and how to close it again.
struct Opened {
  std::string name;
  std::function<Form*(int state)> open;
  std::function<void()> close;
  int states = 1;
};

template <typename T>
Opened Open(std::string name, FormHolder<T>& holder, std::function<void(T&, int)> prepare = nullptr,
            int states = 1) {
  return {std::move(name),
          [&holder, prepare](int state) {
            T& w = *holder;
            w.Show();
            if (prepare) prepare(w, state);
            PumpPosted();
            return static_cast<Form*>(&w);
          },
          [&holder] {
            if (!holder.Unload()) holder.ForceRelease();
            PumpPosted();
          },
          states};
}

// While it lives, every message and input box shows as the program's real box, whose title is
// measured, and is answered with OK (an input box is cancelled); a window shown modally (the
// start-up's log-on dialogs) closes at once.
class OkToEveryBox : public ScriptedPrompts {
 public:
  explicit OkToEveryBox(std::vector<std::string>& faults) {
    SetPrompts(this);
    ShowRealBoxes(true);
    InspectRealBoxes([&faults](QDialog& box) {
      ++shown;
      if (std::string t = TitleFault(&box); !t.empty()) faults.push_back("box: " + t);
    });
  }
  ~OkToEveryBox() override { SetPrompts(&Script()); }
  OkToEveryBox(const OkToEveryBox&) = delete;
  OkToEveryBox& operator=(const OkToEveryBox&) = delete;
  int MessageBox(const std::string& prompt, int style, const std::string& title) override {
    AnswerMsgBox(vbOK);
    return ScriptedPrompts::MessageBox(prompt, style, title);
  }
  std::optional<std::string> Input(const std::string& prompt, const std::string& title,
                                   const std::string& defaultText, bool masked) override {
    AnswerInput(std::nullopt);
    return ScriptedPrompts::Input(prompt, title, defaultText, masked);
  }
  void RunModal(Form& form, Form*) override { form.Hide(); }
  static inline int shown = 0;
};

// The client's main window as the program starts it: the preferences read (none yet, so it
// opens maximised, as at a first start), the lists filled, the log-on dialog opened and closed;
// then at the size a later start without stored bounds gives it, and at the least size its
// border can be dragged to.
Opened StartedClient() {
  return {"Quilm",
          [](int state) {
            Quilm& q = *MainForm();
            if (state == 0) {
              const std::filesystem::path dir = std::filesystem::path(std::getenv("HOME")) / "started-client";
              std::filesystem::create_directories(dir);
              TheSession().AppDir = dir.string() + "/";
              q.EndProgram = nullptr;
              q.Form_Load("");
            } else {
              q.setWindowState(vbNormal);
              if (state == 1) q.Move(q.Left(), q.Top(), kMainDesignWidth, kMainDesignHeight);
              if (state == 2) q.Widget()->resize(1, 1);  // the window keeps its least size
            }
            PumpPosted();
            return static_cast<Form*>(&q);
          },
          [] {
            MainForm().Unload();
            PumpPosted();
          },
          3};
}

// A conversation window as a message from "friend" opens it: at once, and minimised (without
// "New PM's take focus") and restored by the user.
Opened Conversation() {
  return {"PM window",
          [](int state) {
            MainForm()->PMs.UnloadAll();
            PumpPosted();
            long& optD = TheSettings().OptD;
            optD = state == 0 ? optD | optD::kPmTakesFocus : optD & ~optD::kPmTakesFocus;
            MainForm()->PMs.Deliver("friend", "friend, \"are you there?\"\r\n");
            PMEnWindow& w = *MainForm()->PMs.PMWin[0];
            if (state == 1) w.setWindowState(vbNormal);
            PumpPosted();
            return static_cast<Form*>(&w);
          },
          [] {
            MainForm()->PMs.UnloadAll();
            PumpPosted();
          },
          2};
}

// The longest texts a web window's status shows of a fetch that ended: state 0 leaves the status
// as the window opened with it.
template <typename W>
std::function<void(W&, int)> FetchEnded() {
  return [](W& w, int state) {
    const std::string texts[] = {"", std::string(kReplyTooLong), std::string(kReplyNotHttp),
                                 RedirectNotFollowed(302)};
    if (state > 0) w.ST.setCaption(texts[state]);
  };
}

// The status line and the links a lookup of the service's sample member fills in.
void ShowLookedUp(ProfileWindow& p, int state) {
  if (state == 0) return;
  p.LUpd.setText("Uses Messenger" + std::string(15, ' ') +
                 "Hexlarkin9's profile updated on Mar 3, 2026, Member since Jan 5, 2019");
  for (const char* link :
       {"http://hex.example.org/photos", "https://hex.example.org/blog", "ftp://files.example.org/hex"})
    p.Lnk.AddItem(link);
}

// Chat IDs as long as the service's records hold them (32 characters): one of narrow letters and
// one of the widest.
constexpr const char* kLongId = "maximilian_von_hohenzollern_1979";
constexpr const char* kWideId = "WWWWWWWWWWMMMMMMMMMMWWWWWWWWWWMM";

class WindowsText : public ::testing::Test {
 protected:
  void SetUp() override { UseLinkApi(&link_); }
  void TearDown() override {
    if (MainWindow* m = Main().IfLoaded()) m->EndProgram = nullptr;
    // A window that reached the client's main window made it again, as the program does.
    if (MainForm().Loaded()) MainForm()->EndProgram = nullptr;
    UnloadAllForms();
    PumpPosted();
    UseLinkApi(nullptr);
  }
  FakeLink link_;
};

TEST_F(WindowsText, EveryTextOfEveryWindowIsWhole) {
  std::vector<Opened> windows = {
      // The client (a transfer window first: the main window holds it).
      Open("FileT", MainForm()->FTWin[0]),
      StartedClient(),
      Open("Lod", Lod()),
      Open("QMFull", QMFull()),
      Open("GetAcct", GetAcct(), FetchEnded<GetAcctWindow>(), 4),
      Open("Logon", Logon()),
      Open("ProxyC", ProxyC()),
      Open("Update", Update()),
      Open("Rooms", Rooms(), FetchEnded<RoomsWindow>(), 4),
      Open("ClubL", ClubL(), FetchEnded<ClubLWindow>(), 4),
      Open("EveL", EveL(), FetchEnded<EveLWindow>(), 4),
      Open("FavR", FavR()),
      Open("CRoom", CRoom()),
      Open("PMEn", PMEn(),
           std::function<void(PMEnWindow&, int)>([](PMEnWindow& w, int) { w.Users.setText("friend"); })),
      Conversation(),
      Open("PagerB", PagerB()),
      Open("Ignore", Ignore()),
      Open("UserL", UserL(), FetchEnded<UserLWindow>(), 4),
      Open("Profile", Profile(), std::function<void(ProfileWindow&, int)>(ShowLookedUp), 2),
      Open("RecentU", RecentU()),
      Open("FileTR", FileTR()),
      Open("VCWnd", VCWnd()),
      Open("WebSurf", WebSurf()),
      Open("Graf", Graf()),
      // The three pages, then the ignoring page again with a time window of 0 ("at any speed.").
      Open("Opts", Opts(), std::function<void(OptsWindow&, int)>([](OptsWindow& w, int page) {
             Click(w.SHF[page == 3 ? 1 : page]);
             if (page == 3) w.AIGM.setText("0");
           }),
           4),
      Open("Colors", Colors()),
      Open("FontC", FontC()),
      Open("Sounds", Sounds()),
      Open("SoundSet", SoundSet()),
      Open("AboutBox", AboutBox()),
      Open("Avatars", Avatars()),
      Open("CharMap", CharMap()),
      Open("DispRaw", DispRaw()),
      Open("DirF", DirF()),
      // The picker as first drawn, before the window manager activates it.
      {"DirF unactivated", [](int) { return static_cast<Form*>(&*DirF()); },
       [] {
         DirF().Unload();
         PumpPosted();
       }},
      Open("DATEd", DATEd()),
      Open("CB", CB()),
      // The stand-alone editor.
      Open("emblor DATEd", emblor::DATEd()),
      Open("emblor CB", emblor::CB()),
      // The plug-in, its picker, a cam of "friend" and the upload window.
      // The plug-in's and the launcher's windows end their program when they close; here they
      // close only themselves.
      // The plug-in's windows also with the longest chat IDs the service has.
      Open("camrill Main", Main(), std::function<void(MainWindow&, int)>([this](MainWindow& w, int state) {
             w.EndProgram = nullptr;
             if (state == 1)
               for (const char* id : {"friend", kLongId, kWideId}) link_.Answer("EW1" + std::string(id));
           }),
           2),
      Open("QMCONN", QMCONN(), std::function<void(QMCONNWindow&, int)>([](QMCONNWindow& w, int state) {
             if (state == 1)
               for (const char* id : {kLongId, kWideId}) w.QML.AddItem(id);
           }),
           2),
      Open("Viewr", Views(0), std::function<void(ViewrWindow&, int)>([](ViewrWindow& w, int state) {
             w.CMD.setCaption(std::string("U") + (state == 0 ? "friend" : state == 1 ? kLongId : kWideId));
           }),
           3),
      Open("Serv", Serv()),
      // The launcher.
      Open("QMMU", QMMU(),
           std::function<void(QMMUWindow&, int)>([](QMMUWindow& w, int) { w.EndProgram = nullptr; })),
  };
  // The editors say when the program folder has no data files, and the launcher when it has no
  // client or account: whatever they say is answered.
  std::vector<std::string> faults;
  OkToEveryBox boxes(faults);
  for (Opened& o : windows) {
    SCOPED_TRACE(o.name);
    std::set<std::string> seen;
    for (int state = 0; state < o.states; ++state) {
      Form* form = o.open(state);
      ASSERT_NE(form, nullptr);
      for (const std::string& f : TextFaults(*form))
        if (seen.insert(f).second) faults.push_back(o.name + ": " + f);
    }
    o.close();
  }
  // The editors' and the launcher's own boxes were measured; a short prompt under a long title
  // is measured too.
  const int raised = OkToEveryBox::shown;
  MsgBox("Saved.", vbOKOnly, "File transfer completed, and the file is waiting");
  InputBox("Name:", "Account name to create for the launcher");
  EXPECT_GE(raised, 2);
  EXPECT_EQ(OkToEveryBox::shown, raised + 2);
  std::string list;
  for (const std::string& f : faults) list += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not fit:\n" << list;
}

}  // namespace
}  // namespace quilm::test
