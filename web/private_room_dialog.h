#pragma once
// The private-room dialog: title, topic, maximum number of users, category and three options of
// a new user room, posted as a form to the chat web host. The service's answer is read: a room
// it made is joined at once; a refusal or a failed connection is shown and the dialog stays
// open with what was typed.
#include <optional>
#include <string>

#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/net/tcp_socket.h"
#include "platform/text_box.h"
#include "render/controls/skinned.h"
#include "web/web_fetch.h"

namespace quilm {

class CRoomWindow : public Form {
 public:
  CRoomWindow();

  ControlArray<Label> LBL;
  TextBox Title;
  TextBox Topic;
  TextBox MaxU;  // whole numbers from 2 to 99
  ListBox Room;  // entry i stands for row i of RoomCats; item data: the category id
  CheckBox VIS;  // "Visible in room list"
  CheckBox IVO;  // "Invite only"
  CheckBox VC;   // "Voice Enabled"
  CommandButton GO;
  CommandButton Cncl;
  TcpSocket CS;
  Skinned Skin;

  void Form_Load();
  void Form_Activate();
  void Room_Click();
  void MaxU_KeyPress(int& keyAscii);
  // Warns about a maximum out of range and puts the focus back; false then.
  bool MaxU_LostFocus();
  void GO_Click();
  void Cncl_Click();
  void CS_Connect();
  void CS_DataArrival(long bytesTotal);
  void CS_Close();
  void CS_Error(int number, const std::string& description);

  // Whether a request is under way.
  bool Busy() const { return busy_; }

 private:
  std::optional<std::string> warned_;  // the maximum last warned about
  std::string body_;
  bool busy_ = false;
  WebFetch fetch_;  // the answer is collected here and read at the close
};

// The one private-room dialog of the program.
FormHolder<CRoomWindow>& CRoom();

}  // namespace quilm
