// The main window's menus: the "&Chat" menu with log-in and log-out (BLO) and the full-screen
// view (FSV).
#include "core/shared_state.h"
#include "mainwin/quilm.h"
#include "platform/prompts.h"
#include "web/logon.h"
#include "web/rooms.h"

namespace quilm {

void Quilm::WireMenus() {
  FSV.setShortcut("Shift+F2");
  BLO.onClick = [this] { BLO_Click(); };
  RoomC.onClick = [this] { Rooms()->Show(vbModeless, this); };
  mnChat.onClick = [this] {
    BLO.setCaption(CS.State() == TcpSocket::sckClosed ? "Log &In..." : "Log &Out...");
  };
}

void Quilm::BLO_Click() {
  TheSession().ReconnLeft = 0;
  if (CS.State() == TcpSocket::sckClosed) {
    LogonWindow& logon = *Logon();
    logon.CMD.setCaption("?");
    logon.Show(vbModal, this);
  } else {
    CS_Close();
  }
}

}  // namespace quilm
