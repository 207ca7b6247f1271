// The webcam plug-in's main window and its end of the link with the client.
#include "webcam/plugin_window.h"

#include "platform/prompts.h"
#include "platform/system.h"
#include "webcam/cam_server_window.h"
#include "webcam/cam_viewer_window.h"
#include "webcam/program_link_api.h"
#include "webcam/rules/link_handler.h"
#include "webcam/session_picker_window.h"

namespace quilm {

MainWindow::MainWindow()
    : Users(*this, true),
      Ser(*this, "Serve my Cam!"),
      Vew(*this, "View this cam..."),
      ST(*this, "Status."),
      Sek(*this, "Reconnect to Quilm"),
      CMD(*this),
      EndProgram([] { quilm::EndProgram(); }) {
  setCaption("Quilm WebCam Plugin");
  setBorderStyle(vbFixedSingle);
  setMaxButton(false);
  Move(Left(), Top(), 3735, 2985);
  FitCaption();  // a little wider than its design, or the title bar shortens its title
  Users.Move(105, 105, 1875, 2790);
  Users.setWrapLongRows(true);  // a chat ID too long for the list shows whole
  Ser.Move(2040, 90, 1665, 330);
  Ser.setEnabled(false);
  Vew.Move(2025, 465, 1665, 330);
  Vew.setEnabled(false);
  ST.Move(2040, 855, 1605, 1680);
  Sek.Move(2040, 2565, 1650, 330);
  CMD.setVisible(false);

  onLoad = [this] { Form_Load(); };
  onUnload = [this](int& cancel) { Form_Unload(cancel); };
  CMD.onChange = [this] { CMD_Change(); };
  Users.onClick = [this] { Users_Click(); };
  Vew.onClick = [this] { Vew_Click(); };
  Ser.onClick = [this] { Ser_Click(); };
  Sek.onClick = [this] { Sek_Click(); };

  // The client finds the box by its handle and writes into it; a text box answers 1.
  boxHandle_ = TheConnection().Api().Publish([this] { return Caption(); }, [this] { return CMD.Text(); },
                                             [this](const std::string& text) {
                                               if (!Unloaded()) CMD.setText(text);
                                               return 1;
                                             });
}

void MainWindow::Form_Load() {
  Reconnect();
}

void MainWindow::Reconnect() {
  QuilmConnection& link = TheConnection();
  Ser.setEnabled(false);
  Vew.setEnabled(false);
  setScreenMousePointer(vbHourglass);
  link.OwnCmdWnd = boxHandle_;
  link.Detach();
  // The users listed are the old client's room: without its link none of them can be viewed.
  ClearUsers();
  FindClients(boxHandle_);
  WatchClient();
  setScreenMousePointer(vbDefault);
}

void MainWindow::WatchClient() {
  const int client = TheConnection().ClientCmdWnd >= 1 ? TheConnection().ClientCmdWnd : 0;
  if (client == watched_) return;
  watched_ = client;
  // A client that ends without its farewell (killed, or crashed) would otherwise stay linked with
  // its room listed until the next send finds it gone.
  TheConnection().Api().Watch(client, [this, client] { ClientEnded(client); });
}

void MainWindow::ClientEnded(int client) {
  QuilmConnection& link = TheConnection();
  if (Unloaded() || link.ClientCmdWnd != client) return;
  link.ClientCmdWnd = 0;
  link.OwnCmdWnd = 0;
  ClearUsers();
  Ser.setEnabled(false);
  WatchClient();
}

void MainWindow::CMD_Change() {
  const std::string text = CMD.Text();
  const HandlerPlan plan = PlanMessage(text, Caption());
  if (text.empty()) return;
  QuilmConnection& link = TheConnection();
  CamState& state = TheCamState();
  if (plan.clientGone) {
    link.ClientCmdWnd = 0;
    link.OwnCmdWnd = 0;
    if (Visible()) Users.SetFocus();
    ClearUsers();
    Ser.setEnabled(false);
  }
  if (plan.camRoom) state.CamRoom = *plan.camRoom;
  if (plan.ownLogin) state.OwnLogin = *plan.ownLogin;
  if (plan.camCookie) state.CamCookie = *plan.camCookie;
  if (plan.roomCamValue) state.RoomCamValue = *plan.roomCamValue;
  using Op = HandlerPlan::ListOp;
  if (plan.listOp == Op::kClear) ClearUsers();
  if (plan.listOp == Op::kAdd && Users.ListCount() < kMaxCamUsers) Users.AddItem(plan.name);
  if (plan.listOp == Op::kRemove) RemoveUser(plan.name);
  for (const std::string& message : plan.sends) {
    const bool linked = link.ClientCmdWnd >= 1;
    link.SendCmd(message);
    // The window may have been closed while the send waited: nothing more is done for it.
    if (Unloaded()) return;
    // A client that no longer answers is let go, and its room's users with it.
    if (linked && link.ClientCmdWnd < 1) ClearUsers();
  }
  if (plan.enableServe) Ser.setEnabled(true);
  WatchClient();
  if (!plan.keepText) CMD.setText("");
}

void MainWindow::ClearUsers() {
  // An empty list has nobody to view.
  Vew.setEnabled(false);
  Users.Clear();
}

void MainWindow::RemoveUser(const std::string& name) {
  for (int i = Users.ListCount() - 1; i >= 0; --i) {
    if (!SameUser(Users.List(i), name)) continue;
    if (Users.ListIndex() == i) Vew.setEnabled(false);
    Users.RemoveItem(i);
  }
}

void MainWindow::Users_Click() {
  Vew.setEnabled(true);
}

void MainWindow::Vew_Click() {
  OpenViewer(Users.Text());
}

void MainWindow::Ser_Click() {
  Serv()->Show();
  Serv()->SetFocus();
}

void MainWindow::Sek_Click() {
  Reconnect();
}

void MainWindow::Form_Unload(int&) {
  QuilmConnection& link = TheConnection();
  link.SendCmd("^*WebCam is shutting down, see ya later!");
  for (int slot = 0; slot < kViewSlots; ++slot)
    if (ViewSlots()[static_cast<size_t>(slot)]) Views(slot).Unload();
  link.Detach();
  link.Api().Watch(0, nullptr);
  watched_ = 0;
  link.Api().Withdraw();
  if (EndProgram) EndProgram();
}

FormHolder<MainWindow>& Main() {
  static FormHolder<MainWindow> holder;
  return holder;
}

}  // namespace quilm
