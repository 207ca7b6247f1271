// The private-room dialog (CRoom): creates a user room through the chat web host.
#include "web/private_room_dialog.h"

#include "core/numbers.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "platform/keys.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "web/room_selector_window.h"
#include "web/rules/room_catalogue.h"
#include "web/rules/room_forms.h"

namespace quilm {

namespace {

constexpr int kBackspace = 8;

}  // namespace

CRoomWindow::CRoomWindow()
    : LBL([this](int) { return std::make_unique<Label>(*this); }),
      Title(*this),
      Topic(*this, true),
      MaxU(*this),
      Room(*this),
      VIS(*this, "Visible in room list"),
      IVO(*this, "Invite only"),
      VC(*this, "Voice Enabled"),
      GO(*this, "OK"),
      Cncl(*this, "Cancel"),
      Skin(*this),
      fetch_(CS, WebReply::kCollect,
             [this](int number, const std::string& text) { CS_Error(number, text); }) {
  setCaption("Create a private room:");
  setBorderStyle(vbFixedToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpOwner);
  Move(Left(), Top(), 3975, 3105);
  const char* captions[] = {"Title:", "Topic:", "Max users (99 max):", "Create in;"};
  for (int i = 0; i < 4; ++i) {
    LBL.Add(i).setCaption(captions[i]);
    LBL[i].setBackStyle(0);
  }
  LBL[0].Move(60, 60, 1800, 225);
  Title.Move(60, 285, 1800, 285);
  Title.setMaxLength(64);
  LBL[1].Move(60, 600, 1800, 225);
  Topic.Move(60, 825, 1800, 765);
  LBL[2].Move(60, 1620, 1800, 225);
  MaxU.Move(60, 1845, 600, 285);
  MaxU.setText("40");
  MaxU.setMaxLength(3);
  LBL[3].Move(1950, 60, 1900, 225);
  Room.Move(1950, 285, 1900, 1845);
  VIS.Move(60, 2190, 1900, 240);
  VIS.setValue(vbChecked);
  IVO.Move(60, 2430, 1900, 240);
  VC.Move(2010, 2190, 1800, 240);
  VC.setValue(vbChecked);
  GO.Move(1950, 2430, 930, 330);
  GO.setDefault(true);
  GO.setEnabled(false);
  Cncl.Move(2910, 2430, 930, 330);
  Cncl.setCancel(true);

  onLoad = [this] { Form_Load(); };
  onActivate = [this] { Form_Activate(); };
  onResize = [this] { Skin.Refresh(); };
  Title.onChange = [this] { Room_Click(); };
  Room.onClick = [this] { Room_Click(); };
  // The topic wraps within its box, so that a long one is read from its start. Enter in it
  // still presses OK, as in a multi-line box of a dialog with a default button, and never
  // breaks the line: a topic is one line to the service.
  Topic.onKeyDown = [this](int& key, int) {
    if (key != vbKeyReturn) return;
    key = 0;
    if (GO.Enabled() && GO.Visible()) GO.Click();
  };
  MaxU.onKeyPress = [this](int& k) { MaxU_KeyPress(k); };
  MaxU.onLostFocus = [this] { MaxU_LostFocus(); };
  MaxU.onChange = [this] { warned_.reset(); };
  GO.onClick = [this] { GO_Click(); };
  Cncl.onClick = [this] { Cncl_Click(); };
  CS.onConnect = [this] { CS_Connect(); };
  CS.onDataArrival = [this](long n) { CS_DataArrival(n); };
  CS.onClose = [this] { CS_Close(); };
  CS.onError = [this](int number, std::string text) { CS_Error(number, text); };
}

void CRoomWindow::Form_Load() {
  const std::string title = TheSession().OwnID + "'s private room";
  Title.setText(title);
  Topic.setText("Welcome to " + title + ".");
}

void CRoomWindow::Form_Activate() {
  if (Room.ListCount() > 0) return;
  // A fresh room selector fetches the categories, and the end of that fetch fills this list.
  Rooms().Unload();
  (void)*Rooms();
}

void CRoomWindow::Room_Click() {
  GO.setEnabled(!Title.Text().empty() && Room.ListIndex() >= 0);
}

void CRoomWindow::MaxU_KeyPress(int& keyAscii) {
  // Only digits: the maximum is a whole number.
  if (keyAscii != kBackspace && (keyAscii < '0' || keyAscii > '9')) keyAscii = 0;
}

bool CRoomWindow::MaxU_LostFocus() {
  if (WholeNumberIn(MaxU.Text(), kMinRoomUsers, kMaxRoomUsers)) return true;
  const double v = Val(MaxU.Text());
  MsgBox(v > kMaxRoomUsers ? "Too many users (99 max)" : "Too few users (2 min)", vbOKOnly);
  warned_ = MaxU.Text();
  MaxU.SetFocus();
  return false;
}

void CRoomWindow::GO_Click() {
  // A maximum out of range is not sent: the service would refuse it. A click on OK has just
  // warned about the value as the box lost the focus; Enter in the box has not.
  if (!WholeNumberIn(MaxU.Text(), kMinRoomUsers, kMaxRoomUsers)) {
    if (warned_ != MaxU.Text()) MaxU_LostFocus();
    return;
  }
  busy_ = true;
  fetch_.Start(TheSettings().ChatWebHost);
}

void CRoomWindow::Cncl_Click() {
  fetch_.Cancel();
  busy_ = false;
  Hide();
}

void CRoomWindow::CS_Connect() {
  PrivateRoomForm form;
  form.title = Title.Text();
  form.topic = Topic.Text();
  form.visible = VIS.Value() == vbChecked;
  form.inviteOnly = IVO.Value() == vbChecked;
  form.voice = VC.Value() == vbChecked;
  const int i = Room.ListIndex();
  // A category beyond the table's rows still has its id beside its entry.
  if (i >= 0 && i < kRoomCatRows && !TheSession().RoomCats[static_cast<size_t>(i)][0].empty()) {
    form.category = TheSession().RoomCats[static_cast<size_t>(i)][0];
  } else if (i >= 0) {
    form.category = std::to_string(Room.ItemData(i));
  }
  form.maxUsers = WholeNumberIn(MaxU.Text(), kMinRoomUsers, kMaxRoomUsers).value_or(0);
  body_ = PrivateRoomBody(form);
  fetch_.Send("POST /chat/create", body_, true);
}

void CRoomWindow::CS_DataArrival(long) {
  // The answer says whether the room was made; it is read whole at the close.
  fetch_.Receive();
}

void CRoomWindow::CS_Close() {
  const std::string reply = fetch_.TakeReply();
  CS.Close();
  if (!busy_) return;
  busy_ = false;
  const CreateAnswer answer = ReadCreateAnswer(reply);
  if (!answer.ok) {
    MsgBox(answer.error, vbExclamation);
    return;
  }
  const std::string room = Trim(Title.Text());
  Hide();
  JoinRoom(room);
}

void CRoomWindow::CS_Error(int, const std::string& description) {
  fetch_.Cancel();
  if (!busy_) return;
  busy_ = false;
  MsgBox("The room was not created: " + description, vbExclamation);
}

FormHolder<CRoomWindow>& CRoom() {
  static FormHolder<CRoomWindow> holder;
  return holder;
}

}  // namespace quilm
