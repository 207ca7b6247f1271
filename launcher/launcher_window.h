#pragma once
// The multi-user launcher's window: the accounts of the program folder (the client's
// preferences files), each behind its stored password, with New, Remove and Launch. Launch
// starts the client with the account's file as its one argument and ends the launcher; so does
// closing the window.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "launcher/rules/accounts.h"
#include "platform/buttons.h"
#include "platform/file_lists.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"

namespace quilm {

class QMMUWindow : public Form {
 public:
  // `folder` is the program folder (ending in "/"): the accounts and the client live there.
  explicit QMMUWindow(std::string folder);

  Label LBL;
  ListBox QMD;  // one entry per row of the account table
  CommandButton LQM;
  CommandButton Nw;
  CommandButton Rmv;
  Label STT;  // the selected account's details
  FileListBox DAT;

  void Form_Load();
  void Form_Unload();
  void QMD_Click();
  void QMD_DblClick();
  void QMD_KeyPress(int& keyAscii);
  void LQM_Click();
  void Nw_Click();
  void Rmv_Click();
  bool GotPW(int row);

  const std::string& Folder() const { return folder_; }
  const std::vector<AccountRow>& Rows() const { return rows_; }
  // Ends the program once the client has started or the window is closed (tests keep the
  // launcher).
  std::function<void()> EndProgram;

 private:
  void Launch(int row);

  std::string folder_;
  std::vector<AccountRow> rows_;
  // Files of the folder that may be accounts but are not listed, by upper-cased name, with why.
  std::map<std::string, std::string> leftOut_;
};

// The launcher's one window, made for the folder the launcher program lies in.
FormHolder<QMMUWindow>& QMMU();

}  // namespace quilm
