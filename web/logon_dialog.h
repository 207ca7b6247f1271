#pragma once
// The log-on dialog: the chat alias, the chat server and port, the start room and the log-in
// cookie, and the button that opens the chat connection. It is hidden, not unloaded, when it
// closes, so its lists and texts last for the whole run.
//
// The dialog knows nothing of the main window: "Log On..." writes its notice into the main
// window's command box and opens the chat connection through the MainLink.
#include <string>
#include <vector>

#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/picture_box.h"
#include "platform/text_box.h"
#include "render/controls/skinned.h"
#include "web/rules/logon_rules.h"
#include "web/rules/version_file.h"

namespace quilm {

class LogonWindow : public Form {
 public:
  LogonWindow();

  PictureBox LGO;  // the logo: a left click opens the home page
  Label LNames;
  ComboBox Names;      // the account's chat aliases; its text is the alias to log on with
  CommandButton ChAc;  // "Change/Update account": the account window
  Label LSIR;
  TextBox SIR;        // the start room
  CommandButton SIC;  // "&Change room": the room selector picks the start room
  Label LHost;
  ComboBox Host;
  Label LPort;
  ComboBox Port;
  CommandButton GO;  // "Log On..."
  CommandButton Qt;  // "Cancel"
  TextBox Cookie;    // hidden: the log-in cookie
  Label CMD;         // hidden command label
  Skinned Skin;      // the user's skin picture behind the controls

  void Form_Load();
  void Form_Resize();
  void Cookie_Change();
  void Names_Change();
  void GO_Click();
  void Qt_Click();
  void CMD_Change();
  void ChAc_Click();
  void SIC_Click();
  void LGO_MouseDown(int button, int shift);
  void LGO_MouseUp(int button);

  // The version check's changes to the server list: the list changes, the chosen host stays.
  void ApplyServerList(const std::vector<ServerListStep>& steps);

 private:
  void UpdateGo();
  // The logo is drawn when the dialog first shows: a start that opens the account window
  // first, or never shows the dialog, does not draw it.
  void DrawLogo();
  bool logoDrawn_ = false;
};

// The one log-on dialog of the program.
FormHolder<LogonWindow>& Logon();

}  // namespace quilm
