/*
 * The main window's calls into the account window: starting retrieval uses the window from GetAcct
 * directly, while the password and skin updates act only through IfLoaded.
 */
#include "mainwin/account_window.h"

#include "web/get_acct.h"

namespace quilm {

void StartAccountRetrieval() {
  GetAcctWindow& account = *GetAcct();
  account.AlGet.setValue(1);
  account.ST.setCaption("***");
}

void AccountPasswordRead(const std::string& password) {
  if (GetAcctWindow* account = GetAcct().IfLoaded()) account->Pass.setText(password);
}

void AccountSkinChanged() {
  if (GetAcctWindow* account = GetAcct().IfLoaded()) account->Skin.Reload();
}

FormHolderBase& AccountWindow() {
  return GetAcct();
}

}  // namespace quilm
