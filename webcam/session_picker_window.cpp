// The session picker (QMCONN): which running client the plug-in links to.
#include "webcam/session_picker_window.h"

#include "platform/system.h"
#include "webcam/program_link_api.h"

namespace quilm {

QMCONNWindow::QMCONNWindow()
    : QML(*this, true), LBL(*this, "Current sessions:"), GO(*this, "Ok"), Cncl(*this, "Cancel"), CMD(*this) {
  setCaption("Running Quilm sessions");
  setBorderStyle(vbFixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setStartUpPosition(vbStartUpScreen);
  Move(Left(), Top(), 3990, 1695);
  QML.Move(120, 210, 2640, 1395);
  QML.setFontBold(true);
  QML.setWrapLongRows(true);  // a chat ID too long for the list shows whole
  LBL.Move(120, 0, 1350, 195);
  GO.Move(2880, 210, 990, 345);
  GO.setFontBold(true);
  GO.setDefault(true);
  GO.setEnabled(false);
  Cncl.Move(2880, 540, 990, 345);
  Cncl.setFontBold(true);
  Cncl.setCancel(true);
  CMD.setVisible(false);

  CMD.onChange = [this] { CMD_Change(); };
  QML.onClick = [this] { QML_Click(); };
  QML.onDblClick = [this] { QML_DblClick(); };
  GO.onClick = [this] { GO_Click(); };
  Cncl.onClick = [this] { Cncl_Click(); };
}

void QMCONNWindow::CMD_Change() {
  const std::string text = CMD.Caption();
  if (text.empty()) return;
  if (text != "*") {
    CMD.setCaption("");
    return;
  }
  switch (DecidePicker(QML.ListCount())) {
    case PickerChoice::kLinkAtOnce:
      QML.setListIndex(0);
      GO_Click();
      break;
    case PickerChoice::kNothing:
      Unload();
      break;
    case PickerChoice::kShow:
      setScreenMousePointer(vbDefault);
      Show();
      CMD.setCaption("");
      break;
  }
}

void QMCONNWindow::QML_Click() {
  GO.setEnabled(!QML.Text().empty());
}

void QMCONNWindow::QML_DblClick() {
  if (GO.Enabled()) GO_Click();
}

void QMCONNWindow::GO_Click() {
  // A refilled list can leave "Ok" enabled with nothing selected: there is nothing to link.
  const int selected = QML.ListIndex();
  if (selected < 0) return;
  QuilmConnection& link = TheConnection();
  link.ClientCmdWnd = static_cast<int>(QML.ItemData(selected));
  link.SendCmd(RegistrationText(link.OwnCmdWnd));
  Cncl_Click();
}

void QMCONNWindow::Cncl_Click() {
  Unload();
}

FormHolder<QMCONNWindow>& QMCONN() {
  static FormHolder<QMCONNWindow> holder;
  return holder;
}

void FindClients(int formWindow) {
  const std::vector<SessionEntry> found = TheConnection().FindClients(formWindow);
  QMCONNWindow& picker = *QMCONN();
  picker.QML.Clear();
  for (const SessionEntry& e : found) {
    picker.QML.AddItem(e.name);
    picker.QML.setItemData(picker.QML.NewIndex(), e.handle);
  }
  // A picker that decided on one entry still holds its "*": the new decision must run.
  picker.CMD.setCaption("");
  picker.CMD.setCaption("*");
}

}  // namespace quilm
