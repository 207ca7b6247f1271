// The main window's menu bar and buttons: "&Chat" (log in and out, the full-screen view, pause,
// save and clear, the windows it opens, exit), "&Room Stuff" with the favourite rooms rebuilt at
// each opening, "&Options", the service's pages and "&Help". Windows of other parts of the
// program open by name (ShowWindowNamed); one that is not there yet does nothing.
#include "activities/whiteboard_window.h"
#include "contacts/buddy_list_window.h"
#include "core/shared_state.h"
#include "editor/colour_blender.h"
#include "editor/emotion_macro_editor.h"
#include "mainwin/full_screen_window.h"
#include "mainwin/quilm.h"
#include "platform/prompts.h"
#include "prefs/about_box.h"
#include "prefs/avatar_picker.h"
#include "prefs/character_map_window.h"
#include "prefs/raw_data_window.h"
#include "render/media.h"
#include "web/club_search_window.h"
#include "web/favourite_rooms_window.h"
#include "web/live_events_window.h"
#include "web/logon_dialog.h"
#include "web/private_room_dialog.h"
#include "web/room_selector_window.h"
#include "web/version_window.h"

namespace quilm {

void Quilm::WireMenus() {
  FSV.setShortcut("Shift+F2");
  BLO.onClick = [this] { BLO_Click(); };
  mnChat.onClick = [this] { Bott_Click(); };
  FSV.onClick = [this] { FSV_Click(); };
  PauC.onClick = [this] { PauC_Click(); };
  BST.onClick = [this] { Tst_Click(); };
  CCR.onClick = [this] { TCA_Click(); };
  CPg.onClick = [this] { Pagr_Click(); };
  CGs.onClick = [this] { Grafi_Click(); };
  ChF.onClick = [this] { ChF_Click(); };
  mnuExit.onClick = [this] { Unload(); };
  BST.setShortcut("F7");
  CCR.setShortcut("Ctrl+F12");
  CPg.setShortcut("F5");
  CGs.setShortcut("Ctrl+G");
}

void Quilm::WireMenuBar() {
  // The windows of other parts of the program that are built so far.
  windowOpeners["Rooms"] = [this](int mode) { Rooms()->Show(mode, this); };
  windowOpeners["FavR"] = [this](int mode) { FavR()->Show(mode, this); };
  windowOpeners["CRoom"] = [this](int mode) { CRoom()->Show(mode, this); };
  windowOpeners["ClubL"] = [this](int mode) { ClubL()->Show(mode, this); };
  windowOpeners["EveL"] = [this](int mode) { EveL()->Show(mode, this); };
  windowOpeners["Update"] = [this](int mode) { Update()->Show(mode, this); };
  windowOpeners["PagerB"] = [this](int mode) { PagerB()->Show(mode, this); };
  windowOpeners["Avatars"] = [this](int mode) {
    Avatars()->Show(mode, this);
    // The icon column shows the choice: wide while there is an avatar to show.
    Users.setXIndent(!TheSettings().AvatarTag.empty() || TheSession().AvatarCount >= 1 ? 25 : 1);
  };
  // The map belongs to the window whose input line it types into: a click on a character hands
  // the keyboard back to that window, and the map stays over it.
  windowOpeners["CharMap"] = [this](int mode) {
    Form* owner = this;
    if (FSV.Checked() && QMFull().IfLoaded()) owner = QMFull().IfLoaded();
    CharMap()->Show(mode, owner);
  };
  windowOpeners["AboutBox"] = [this](int mode) { AboutBox()->Show(mode); };
  windowOpeners["DispRaw"] = [this](int mode) { DispRaw()->Show(mode); };
  windowOpeners["DATEd"] = [this](int mode) { DATEd()->Show(mode, this); };
  labelWriters["DATEd.CMD"] = [](const std::string& text) { DATEd()->CMD.setCaption(text); };
  windowOpeners["CB"] = [this](int mode) {
    if (mode == vbModal)
      CB()->ShowModal(this);
    else
      CB()->Show(mode, this);
  };
  windowOpeners["Graf"] = [this](int mode) {
    Graf()->Show(mode, this);
    Graf()->SetFocus();
  };
  RomS.onClick = [this] { RomS_Click(); };
  CCrm.onClick = [this] { RoomC_Click(); };
  CPR.onClick = [this] { ShowWindowNamed("CRoom", vbModal); };
  ClbS.onClick = [this] { ShowWindowNamed("ClubL", vbModal); };
  RSEv.onClick = [this] { ShowWindowNamed("EveL", vbModal); };
  UIU.onClick = [this] { UIU_Click(); };
  AddR.onClick = [this] { AddR_Click(); };
  MaFR.onClick = [this] { ShowWindowNamed("FavR", vbModal); };
  FRI.Add(0).setCaption("?");
  FRI[0].onClick = [this] { FRI_Click(0); };
  FRI[0].setVisible(false);
  SPr.setVisible(false);
  CCrm.setShortcut("Ctrl+R");
  CPR.setShortcut("Ctrl+P");
  UIU.setShortcut("Ctrl+I");

  BCF.onClick = [this] { TFT_Click(); };
  CO.onClick = [this] { ShowWindowNamed("Opts", vbModal); };
  SNDS.onClick = [this] { ShowWindowNamed("SoundSet", vbModal); };
  OEEM.onClick = [this] {
    ShowWindowNamed("DATEd");
    WriteLabel("DATEd.CMD", "1");
  };
  OSP.onClick = [this] { OSP_Click(); };
  OCLY.onClick = [this] { ShowWindowNamed("Update"); };
  BCF.setShortcut("Ctrl+F");
  CO.setShortcut("F2");

  Menu* pages[] = {&YSch, &YMl, &YGam, &YMyY};
  for (int i = 0; i < 4; ++i) pages[i]->onClick = [this, i] { OpenURL(ServicePage(i)); };

  HT.onClick = [this] { HT_Click(); };
  HCLY.onClick = [this] { ShowWindowNamed("Update"); };
  CAB.onClick = [this] { ShowWindowNamed("AboutBox"); };

  RoomC.onClick = [this] { RoomC_Click(); };
  Pagr.onClick = [this] { Pagr_Click(); };
  Grafi.onClick = [this] { Grafi_Click(); };
  BPref.onClick = [this] { ShowWindowNamed("Opts", vbModal); };
  CM.onClick = [this] {
    // The map types into the input line: that is where the keyboard waits for the user when the
    // map closes, not on this button, where the Enter that ends the line would open it again.
    IPt.SetFocus();
    ShowWindowNamed("CharMap");
  };
  Cncl.onClick = [this] { Unload(); };
  onActivate = [this] { Form_Activate(); };
}

void Quilm::Bott_Click() {
  BLO.setCaption(LogInCaption(CS.State()));
}

void Quilm::BLO_Click() {
  TheSession().ReconnLeft = 0;
  if (CS.State() == TcpSocket::sckClosed) {
    Logon()->CMD.setCaption("?");
    ShowLogOn();
  } else {
    CS_Close();
  }
}

void Quilm::FSV_Click() {
  FSV.setChecked(!FSV.Checked());
  if (FSV.Checked()) {
    QMFullWindow& full = *QMFull();
    full.CHT.setTextRTF(TXT.TextRTF());
    TXT.setTextRTF("");
    full.Show(vbModeless);
    full.CHT.setSelStart(static_cast<long>(full.CHT.Text().size()));
    full.IPt.SetFocus();  // typing goes on where it went in the main window: into a line to send
    return;
  }
  QMFullWindow* full = QMFull().IfLoaded();
  if (!full) {
    // Nothing to bring back: the view is gone, so the item shows it as off.
    MsgBox("Error transferring chat transcripts between windows.", vbOKOnly);
    return;
  }
  TakeBackTranscript(*full);
  QMFull().Unload();
}

void Quilm::TakeBackTranscript(QMFullWindow& full) {
  FSV.setChecked(false);
  TXT.setTextRTF(full.CHT.TextRTF());
  full.CHT.setTextRTF("");
  TXT.setSelStart(static_cast<long>(TXT.Text().size()));
}

void Quilm::RomS_Click() {
  const Settings& set = TheSettings();
  const FavouritesPlan plan = PlanFavourites(set.FavCount, highestFav_);
  for (int i = 0; i < plan.shown; ++i) {
    if (!FRI.Exists(i)) FRI.Add(i).onClick = [this, i] { FRI_Click(i); };
    FRI[i].setCaption(set.FavRooms[static_cast<size_t>(i)].Title);
    FRI[i].setVisible(true);
  }
  FRI[0].setVisible(plan.firstAndSeparator);
  SPr.setVisible(plan.firstAndSeparator);
  for (int i = plan.destroyFrom; i <= plan.destroyTo; ++i)
    if (i > 0 && FRI.Exists(i)) FRI.Unload(i);
  highestFav_ = plan.highest;
}

void Quilm::FRI_Click(int index) {
  const Settings& set = TheSettings();
  if (index < 0 || index >= set.FavCount) return;
  // Room names may have come from the server: they pass the door for received values.
  const std::string& room = set.FavRooms[static_cast<size_t>(index)].Room;
  if (link_.Admit(room)) ProcInput("/join " + room);
}

void Quilm::AddR_Click() {
  Settings& set = TheSettings();
  // The table holds 100 rooms; a full table takes no more.
  if (set.FavCount >= static_cast<int>(set.FavRooms.size())) return;
  const std::string& room = TheSession().RoomName;
  set.FavRooms[static_cast<size_t>(set.FavCount)] = {room, room};
  ++set.FavCount;
}

void Quilm::RoomC_Click() {
  ShowWindowNamed("Rooms");
}

void Quilm::Pagr_Click() {
  ShowWindowNamed("PagerB");
}

void Quilm::Grafi_Click() {
  ShowWindowNamed("Graf");
}

void Quilm::OSP_Click() {
  const int state = WindowState();
  CMD.setText("SP");
  UnloadWindowNamed("Lod");
  setWindowState(state);
}

void Quilm::HT_Click() {
  // The leading byte 00 opens the help file with the program folder as the working folder.
  OpenURL(std::string(1, '\0') + TheSession().HelpFile);
}

void Quilm::ChF_Click() {
  ShowWindowNamed("Avatars", vbModal);
  SetMyA();
}

void Quilm::Form_Activate() {
  const Session& s = TheSession();
  RoomC.setCaption(s.RoomName);
  setCaption(MainCaption(s.OwnID));
}

std::string Quilm::ServicePage(int index) const {
  const auto& pages = TheSettings().ServicePages;
  return index >= 0 && index < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(index)]
                                                              : std::string();
}

void Quilm::ShowWindowNamed(const std::string& name, int mode) {
  const auto it = windowOpeners.find(name);
  if (it != windowOpeners.end() && it->second) it->second(mode);
}

void Quilm::UnloadWindowNamed(const std::string& name) {
  const auto it = windowUnloaders.find(name);
  if (it != windowUnloaders.end() && it->second) it->second();
}

void Quilm::WriteLabel(const std::string& label, const std::string& text) {
  const auto it = labelWriters.find(label);
  if (it != labelWriters.end() && it->second) it->second(text);
}

}  // namespace quilm
