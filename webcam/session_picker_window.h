#pragma once
// The session picker: the running clients the search found, by session name. With one client
// the plug-in links to it without showing the picker; with none nothing is shown; with several
// the user chooses.
#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"

namespace quilm {

class QMCONNWindow : public Form {
 public:
  QMCONNWindow();

  ListBox QML;  // sorted; item data: the client's command box
  Label LBL;
  CommandButton GO;
  CommandButton Cncl;
  Label CMD;  // "*" runs the decision

  void CMD_Change();
  void QML_Click();
  void QML_DblClick();
  void GO_Click();
  void Cncl_Click();
};

FormHolder<QMCONNWindow>& QMCONN();

// Searches for clients from the plug-in's window `formWindow`, fills the picker and decides.
void FindClients(int formWindow);

}  // namespace quilm
