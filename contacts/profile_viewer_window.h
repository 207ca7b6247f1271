#pragma once
// The profile viewer: fetches a member's page from the profile web host and shows its fields.
// Other windows start a lookup by writing the ID into User and "X" into the hidden label CMD,
// then showing the window. The page is collected whole and read when the host closes.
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

struct ProfileFields;

class ProfileWindow : public Form {
 public:
  ProfileWindow();

  Frame FRM;  // its caption shows the page's title line
  TextBox User;
  CommandButton Go;  // "Lookup..."
  TextBox Host;      // the profile web host
  CommandButton OK;  // "Close"
  Label CMD;         // hidden: "X" starts a lookup
  Label ST;
  TextBox RName, Nick, Age, Sex, Loca, Stat, Occu, Eml;
  TextBox Likes, Nws;  // several lines
  TextBox QT;
  TextBox MURL;
  CommandButton HURG;
  TextBox PLoc;
  CommandButton PURG;
  ListBox Lnk;
  CommandButton CLnkGo;
  TextBox LUpd;
  ControlArray<Label> LBL;
  TcpSocket CS;
  Skinned Skin;

  // The page as it is read, once the fetch has ended.
  std::string PageText;

  void GO_Click();
  void User_KeyPress(int& keyAscii);
  void CMD_Change();
  void CS_Connect();
  void CS_DataArrival(long bytesTotal);
  void CS_Close();
  void CS_Error(int number, const std::string& description);
  void Lnk_Click();
  void MURL_Change();
  void PLoc_Change();
  void HURG_Click();
  void PURG_Click();
  void CLnkGo_Click();
  void Ok_Click();
  // Parses a page (tags removed) into the fields.
  void ReadD(const std::string& inpp);

 private:
  // The close steps; `whole` when the host ended the page itself, so its last line is complete.
  void Closed(bool whole);
  void ShowFields(const ProfileFields& fields);

  WebFetch fetch_;
};

FormHolder<ProfileWindow>& Profile();

// Looks a member up as the other windows do: the ID into User, "X" into CMD (which starts the
// lookup at once), then the viewer is shown without waiting.
void LookUpProfile(const std::string& id);

}  // namespace quilm
