#pragma once
// The plug-in's main window and its end of the link: the hidden command box CMD takes every
// message the linked client writes into it; the window keeps what the cam windows need (room,
// own chat ID, cookie, the room's cam value) and lists the users of the client's room whose
// cams can be viewed. Closing it ends the program.
#include <functional>

#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/text_box.h"

namespace quilm {

class MainWindow : public Form {
 public:
  MainWindow();

  ListBox Users;  // sorted: the room's users with cams
  CommandButton Ser;
  CommandButton Vew;
  Label ST;
  CommandButton Sek;
  TextBox CMD;

  void Form_Load();
  void Form_Unload(int& cancel);
  void CMD_Change();
  void Users_Click();
  void Vew_Click();
  void Ser_Click();
  void Sek_Click();
  // The search for clients and the registration with one (the load and "Reconnect to Quilm").
  void Reconnect();

  // The window's command box as other programs reach it.
  int CommandBoxHandle() const { return boxHandle_; }
  // Ends the program after the shutdown (tests keep running).
  std::function<void()> EndProgram;

 private:
  void RemoveUser(const std::string& name);
  void ClearUsers();
  // Watches the program of the client linked now (none when none is).
  void WatchClient();
  void ClientEnded(int client);

  int boxHandle_ = 0;
  int watched_ = 0;
};

// The plug-in's one main window.
FormHolder<MainWindow>& Main();

}  // namespace quilm
