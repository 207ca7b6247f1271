#pragma once
// The buddy list window PagerB: the account's buddies with status icons, bold rows for buddies
// on line and a tooltip that spells the status out; a menu acts on a buddy and adds or removes
// buddies through the account-edit web host, after which the account window fetches the list
// again. BudStat, which the packet dispatcher calls for every buddy of a status packet, keeps
// the status bits and the rows in step.
#include <optional>
#include <string>
#include <string_view>

#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/menu.h"
#include "platform/net/tcp_socket.h"
#include "render/controls/owner_drawn_list.h"
#include "web/web_fetch.h"

namespace quilm {

class PagerBWindow : public Form {
 public:
  PagerBWindow();

  GList Buddies;
  CommandButton BudMan;  // "Buddy management..."
  CommandButton OK;
  Menu USM;
  Menu XIPU, XVP, XGU, XIU, XSep, RFL, XAdd, XRem;
  Label CMD;  // "+" or "-" + name; its Tag keeps the prepared request
  TcpSocket CS;

  int SelRow = -1;

  void Form_Load();
  void Form_Resize();
  void BudRfh();
  // The row that shows a buddy (any case); -1 when none.
  int RowOf(const std::string& name) const;
  void Buddies_MouseMove(int row);
  void Buddies_MouseDown(int row, int button);
  void USM_Click();
  void XIPU_Click();
  void XVP_Click();
  void XGU_Click();
  void XIU_Click();
  void XAdd_Click();
  void XRem_Click();
  void RFL_Click();
  void BudMan_Click();
  void CMD_Change();
  void CS_Connect();
  void CS_DataArrival(long bytesTotal);
  void CS_Close();
  void CS_Error(int number, const std::string& description);

 private:
  std::string SelectedName() const;

  // The account-edit host's reply to the last request is collected here.
  WebFetch fetch_;
};

FormHolder<PagerBWindow>& PagerB();

// A status change of a buddy: sets (positive) or clears (negative) the buddy's bits and shows
// them in the buddy list's row, loading the window hidden when needed.
void BudStat(const std::string& name, int change);
// What BudStat has recorded of a buddy (any case), as the status packet's digit bits; nothing
// for a name that is no buddy.
std::optional<int> BuddyKnownStatus(std::string_view name);

}  // namespace quilm
