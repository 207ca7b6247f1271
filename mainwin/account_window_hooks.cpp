// What the main window's start-up and shut-down ask of the account window.
#include "mainwin/account_window_hooks.h"

#include "web/account_window.h"

namespace quilm {

void StartAccountRetrieval() {
  GetAcctWindow& account = *GetAcct();
  account.AlGet.setValue(1);
  account.ST.setCaption("***");
}

void AccountPasswordRead(const std::string& password) {
  GetAcct().ApplyAfter([password](GetAcctWindow& account) { account.Pass.setText(password); });
}

void AccountSkinChanged() {
  if (GetAcctWindow* account = GetAcct().IfLoaded()) account->Skin.Reload();
}

FormHolderBase& AccountWindow() {
  return GetAcct();
}

}  // namespace quilm
