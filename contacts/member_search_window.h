#pragma once
// Online member search: asks the member directory for members whose profiles match a text, with
// gender, age, picture and on-line filters, and follows each result page's "Next" link by
// itself until the last page or Stop Loading. The found members can be sent a private message,
// their profile viewed, followed into their room, invited, or asked to browse together.
#include <cstdint>
#include <string>

#include "contacts/rules/member_search.h"
#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/net/tcp_socket.h"
#include "platform/text_box.h"
#include "render/controls/skinned.h"
#include "web/rules/page_text.h"
#include "web/web_fetch.h"

namespace quilm {

class UserLWindow : public Form {
 public:
  UserLWindow();

  TextBox SHQ;        // the search text
  ComboBox Gen;       // "Any", "Male", "Female"
  ComboBox Age;       // "Any", "13-18" ... "70+"
  CheckBox pics;      // "Users with pics on profile only"
  CheckBox onl;       // "Online Users only"
  CommandButton SCG;  // "<- Search!"
  CommandButton STL;  // "Stop Loading"
  CommandButton GO;   // "Close"
  ListBox User;       // the found member IDs, sorted
  Label LBL;          // "Users:"
  Label LGen;
  Label LAge;
  Label NmC;          // the number of rows
  Label ST;           // status
  CommandButton UPM;  // "PM..."
  CommandButton UPo;  // "Profile..."
  CommandButton UGo;  // "Goto..."
  CommandButton UIn;  // "Invite..."
  CommandButton SWP;  // "Surf With"
  TcpSocket CS;       // its Tag keeps the member-directory host
  Skinned Skin;

  // The start of the next result page; 0: no further page.
  std::int32_t NextStart = 0;

  void Form_Load();
  void IntCS();
  void SHQ_Change();
  void SHQ_KeyPress(int& keyAscii);
  void SCG_Click();
  void STL_Click();
  void CS_Connect();
  void CS_DataArrival(long bytesTotal);
  void CS_Close();
  void CS_Error(int number, const std::string& description);
  void User_Click();
  void UPM_Click();
  void UPo_Click();
  void UGo_Click();
  void UIn_Click();
  void SWP_Click();

 private:
  // The close steps; `whole` when the directory ended the page itself, so its last line is
  // complete.
  void Closed(bool whole);
  void ReadLine(std::string_view line);
  // The selected member, when it is a chat ID.
  std::string Member() const;
  // Runs the typed command `verb` + " " + the member through the command box's door.
  void Command(const std::string& verb, const std::string& member);

  LineCarry carry_{false};
  std::int32_t pageStart_ = 0;  // the start the page being read was asked for with
  WebFetch fetch_;
};

FormHolder<UserLWindow>& UserL();

}  // namespace quilm
