#pragma once
// The favourite rooms editor: a working copy of the favourites (room joined, title shown in the
// main window's favourites menu) that replaces the shared table on "Ok".
#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/text_box.h"
#include "render/controls/skinned.h"
#include "web/rules/room_forms.h"

namespace quilm {

class FavRWindow : public Form {
 public:
  FavRWindow();

  Label LRoom;
  ListBox Room;  // the titles, in table order
  Label LRT;
  TextBox RT;  // title of the selected row
  Label LRI;
  TextBox RI;  // room name of the selected row
  CommandButton Add;
  CommandButton MvU;
  CommandButton MvD;
  CommandButton Rmv;
  CommandButton Clr;
  CommandButton GO;
  CommandButton Cncl;
  Skinned Skin;

  const FavList& EditRooms() const { return edit_; }

  void Form_Load();
  void Room_Click();
  void RT_Change();
  void RI_Change();
  void Add_Click();
  void MvU_Click();
  void MvD_Click();
  void Rmv_Click();
  void Clr_Click();
  void GO_Click();
  void Cncl_Click();

 private:
  void RowButtonsOff();

  FavList edit_;
};

// The one favourites editor of the program.
FormHolder<FavRWindow>& FavR();

}  // namespace quilm
