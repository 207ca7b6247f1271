#pragma once
// The ignore-list editor: the whole ignore list at once, to add and remove names, clear it, and
// export or import it as "Ignored.txt" (one name a line). The list box is the working copy; OK
// writes it back into the settings and brings the room list's marks and a linked program up to
// date for every name that came or went; the close box drops the edits.
#include <string>
#include <vector>

#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/menu.h"
#include "render/controls/skinned.h"

namespace quilm {

class IgnoreWindow : public Form {
 public:
  IgnoreWindow();

  Label LBL;      // "Users:"
  Label UC;       // the number of rows
  ListBox Users;  // the names without their stars, in stored order
  CommandButton Rm;
  CommandButton Ad;
  CommandButton Ok;
  Menu mnu;  // the right-click menu (hidden from the menu bar)
  Menu CAN;
  Menu mnuI;
  Menu mnuE;
  Skinned Skin;

  void Form_Load();
  void Ad_Click();
  void Rm_Click();
  void Users_Click();
  void Users_MouseDown(int button, int shift, float x, float y);
  void CAN_Click();
  void mnuE_Click();
  void mnuI_Click();
  void Ok_Click();

  std::vector<std::string> Rows() const;

 private:
  void ShowCount();
  void Fill(const std::vector<std::string>& rows);
};

// The editor, loaded when the preferences show it and unloaded by OK or its close box.
FormHolder<IgnoreWindow>& Ignore();

}  // namespace quilm
