#pragma once
// The room selector: the room categories, the main rooms of the chosen category (or the numbered
// instances of one main room) and its user rooms, fetched from the room-list web host on the
// window's own socket. OK joins the chosen room through the main window's command box and
// leaves it in the hidden label Seld, which a modal caller reads. The window is hidden, not
// unloaded, by OK and Cancel, so its lists last between showings.
#include <memory>
#include <string>

#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/net/tcp_socket.h"
#include "render/controls/skinned.h"
#include "web/rules/room_catalogue.h"
#include "web/web_fetch.h"

namespace quilm {

class RoomsWindow : public Form {
 public:
  RoomsWindow();

  ControlArray<Label> LBL;  // headings: categories, main rooms, user rooms
  ListBox RCate;            // categories; item data: the category id
  ListBox Rooms;            // main rooms, sorted; item data: the slot in RoomSlots
  ListBox PRoom;            // user rooms; item data: the user count
  Label CC, MC, PC;         // entry counts, written when a fetch ends
  Label Seld;               // hidden: the chosen room ("" for none)
  Label ST;                 // status; a click stops loading
  CommandButton Rfh;        // "&Refresh"
  CommandButton CLB;        // "&Clubs"
  CommandButton Eve;        // "&Events"
  CommandButton GO;         // "OK"
  CommandButton Cncl;       // "Cancel"
  TcpSocket CS;
  Skinned Skin;

  // What the current or last fetch asks for (CatalogueMode).
  int ListMode = kCategories;
  // Per main-room entry: its expansion value, "'", its user count.
  RoomSlotsTable RoomSlots;

  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void IntCS();
  void ReadD(const std::string& inpp);
  void CS_Connect();
  void CS_DataArrival(long bytesTotal);
  void CS_Close();
  void CS_Error(int number, const std::string& description);
  void Rfh_Click();
  void RCate_Click();
  void Rooms_Click();
  void Rooms_MouseDown();
  void PRoom_Click();
  void PRoom_MouseDown();
  void Seld_Change();
  void GO_Click();
  void Cncl_Click();
  // Leaves the window: a fetch under way ends with it (a host that answers slowly would
  // otherwise hold the connection until the next fetch), and the window hides.
  void Leave();
  void CLB_Click();
  void Eve_Click();
  void ST_Click();

 private:
  // The close handling; a stopped fetch leaves its unfinished last line unread.
  void EndFetch(bool stopped);
  void AddEntries(const std::vector<ListEntry>& entries);
  ListBox* FetchedList();

  std::unique_ptr<CatalogueReader> reader_;
  WebFetch fetch_;
};

// The one room selector of the program.
FormHolder<RoomsWindow>& Rooms();

// Joins a room the way a typed "/join" does, through the main window's command box; a room
// name that holds a control byte (it came from a web page) is not joined.
void JoinRoom(const std::string& room);

}  // namespace quilm
