#pragma once
// The account window: the account's ID and password, and the retrieval that fetches, from the
// account web host, the log-in cookie (first request) and the buddy list with the account's
// chat aliases (second request, carrying the cookie). The cookie goes into the log-on dialog's
// hidden cookie box, which enables its log-on button; the aliases fill its alias list.
//
// A retrieval starts from OK, from "***" written into the status label ST, and from "$"
// written into the command label CMD. The caption "*" of CMD marks a log-in reply that was
// accepted, from its parse until the buddy-list reply has been handled.
#include <functional>
#include <string>

#include "core/options.h"
#include "web/rules/account_reply.h"

#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/net/tcp_socket.h"
#include "platform/text_box.h"
#include "render/controls/skinned.h"
#include "web/web_fetch.h"

namespace quilm {

class LogonWindow;

// OptB bit: the password is not remembered in the preferences.
inline constexpr long kForgetPassword = optB::kForgetPassword;
// OptD bit: retrieve the account at every start.
inline constexpr long kAlwaysRetrieve = optD::kAlwaysRetrieve;

// The most of a reply the retrieval reads; a longer one ends the retrieval.
constexpr size_t kMaxAccountReply = kMaxWebReply;

// The message shown when the log-in was refused.
inline constexpr const char* kAccountFailure =
    "Error getting account, check your logon and password then try again.\r"
    "It might even be possible your ISP requires you to connect through a Proxy Server.  Check "
    "up on that, and if so - Enter the Proxy's HTTP host and port in Quilm's proxy settings.";

class GetAcctWindow : public Form {
 public:
  GetAcctWindow();

  Label LUser;
  TextBox User;  // the account ID
  Label LPass;
  TextBox Pass;  // the password, shown as "*"
  CheckBox RemP;
  CheckBox AlGet;
  CommandButton GO;   // "OK": start a retrieval
  CommandButton Cnc;  // "Cancel": stop and hide
  CommandButton Prx;  // "Proxy...": the proxy settings
  Label ST;           // status; "***" starts a retrieval
  Label CMD;          // hidden: "$" starts a retrieval; "*" marks an accepted log-in
  TcpSocket CS;
  Skinned Skin;  // the user's skin picture behind the controls

  // Which request the connection carries: 0 the log-in, 1 the buddy list.
  int ReqStep = 0;

  void Form_Load();
  void Form_Resize();
  void GO_Click();
  void Cnc_Click();
  void CS_Connect();
  void CS_DataArrival(long bytesTotal);
  // Closes the socket (the close handling run before a new start, by Cancel and at load).
  void CS_Close();
  // The host ended the reply: it is read, and the retrieval goes on or ends.
  void CS_Ended();
  void CS_Error(int number, const std::string& description);
  void ReadD(const std::string& inpp);
  void SortBud();
  void ST_Change();
  void CMD_Change();
  void User_Change();
  void User_KeyPress(int& keyAscii);
  void Pass_KeyPress(int& keyAscii);
  void RemP_Click();
  void Prx_Click();

 private:
  LogonWindow& LogonDialog();
  // Stops a retrieval under way and drops what it had read.
  void EndRetrieval();
  // The end of a retrieval: a validated one takes its cookie, buddies and aliases.
  void Finish(bool validated);

  // What the retrieval under way has read so far; taken only at a validated end.
  struct Pending {
    std::string cookie;
    BuddyReply buddies;
  };
  Pending pending_;
  // Counts the retrievals started, so that a handling that waited on a modal window can tell
  // that a newer retrieval has taken over.
  unsigned run_ = 0;
  bool active_ = false;     // a retrieval is under way
  bool inFailure_ = false;  // the refused log-in's message or window is up
  WebFetch fetch_;          // the reply of the current connection is collected here
};

// Called after a retrieval replaced the buddy arrays (the buddy list window rebuilds itself).
void SetBuddyListReloaded(std::function<void()> hook);

// The one account window of the program.
FormHolder<GetAcctWindow>& GetAcct();

}  // namespace quilm
