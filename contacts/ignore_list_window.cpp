// The ignore-list editor (Ignore).
#include "contacts/ignore_list_window.h"

#include "contacts/rules/ignore_file.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "protocol/filters.h"
#include "protocol/text_file.h"
#include "render/controls/file_picker.h"
#include "render/main_link.h"

namespace quilm {

// Rm stays disabled until a row is clicked.
IgnoreWindow::IgnoreWindow()
    : LBL(*this, "Users:"),
      UC(*this, "0"),
      Users(*this),
      Rm(*this, "Remove"),
      Ad(*this, "Add New"),
      Ok(*this, "OK"),
      mnu(*this, "mnu"),
      CAN(mnu, "Clear all names"),
      mnuI(mnu, "Import"),
      mnuE(mnu, "Export"),
      Skin(*this) {
  setCaption("You are ignoring:");
  setBorderStyle(vbFixedToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpOwner);
  Move(Left(), Top(), 3570, 3240);
  mnu.setVisible(false);

  LBL.Move(120, 90, 720, 255);
  UC.Move(840, 90, 1200, 255);
  Users.Move(120, 360, 3210, 2040);
  Users.setMultiSelect(2);
  Rm.Move(120, 2460, 1020, 315);
  Rm.setEnabled(false);
  Ad.Move(1200, 2460, 1020, 315);
  Ok.Move(2280, 2460, 1050, 315);
  Ok.setDefault(true);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Skin.Refresh(); };
  Ad.onClick = [this] { Ad_Click(); };
  Rm.onClick = [this] { Rm_Click(); };
  Ok.onClick = [this] { Ok_Click(); };
  Users.onClick = [this] { Users_Click(); };
  Users.onMouseDown = [this](int button, int shift, float x, float y) {
    Users_MouseDown(button, shift, x, y);
  };
  CAN.onClick = [this] { CAN_Click(); };
  mnuI.onClick = [this] { mnuI_Click(); };
  mnuE.onClick = [this] { mnuE_Click(); };
  Ad.onMouseMove = [](int, int, float, float) {
    TheMainLink().SetStatusText("Add new person to ignore list");
  };
  Rm.onMouseMove = [](int, int, float, float) { TheMainLink().SetStatusText("Remove selected"); };
  Users.onMouseMove = [](int, int, float, float) {
    TheMainLink().SetStatusText("List of users you have on ignore");
  };
}

void IgnoreWindow::Form_Load() {
  // The rows come from the stored ignore list, split into names by IgnoreNames.
  Fill(IgnoreNames(TheSettings().IgnoreList));
}

// The rows in list order; Ok_Click, export and import all work from this copy.
std::vector<std::string> IgnoreWindow::Rows() const {
  std::vector<std::string> rows;
  for (int i = 0; i < Users.ListCount(); ++i) rows.push_back(Users.List(i));
  return rows;
}

// Clearing first makes every fill replace the rows instead of adding to them.
void IgnoreWindow::Fill(const std::vector<std::string>& rows) {
  Users.Clear();
  for (const std::string& row : rows) Users.AddItem(row);
  ShowCount();
}

void IgnoreWindow::ShowCount() {
  UC.setCaption(std::to_string(Users.ListCount()));
}

void IgnoreWindow::Ad_Click() {
  const std::string typed = InputBox("Enter user-name to ignore:");
  // Blank or whitespace-only input is ignored without a message.
  if (Trim(typed).empty()) return;
  // IgnoreName returns nothing for a name it refuses, and otherwise the form to store.
  const std::optional<std::string> name = IgnoreName(typed);
  if (!name) {
    // A star would split the stored entry in two; control bytes are no name.
    MsgBox("A name to ignore cannot hold \"*\" or control characters.", vbExclamation);
    return;
  }
  Users.AddItem(*name);
  ShowCount();
}

void IgnoreWindow::Rm_Click() {
  // Walking from the end keeps the indices of rows not yet checked: removing row 2 before row 1
  // leaves row 1 where it was.
  for (int i = Users.ListCount() - 1; i >= 0; --i)
    if (Users.Selected(i)) Users.RemoveItem(i);
  ShowCount();
}

void IgnoreWindow::Users_Click() {
  Rm.setEnabled(Users.ListIndex() >= 0);
}

void IgnoreWindow::Users_MouseDown(int button, int, float, float) {
  if (button == kRightButton) PopupMenu(mnu);
}

void IgnoreWindow::CAN_Click() {
  // No is the default button, and the cleared list is kept only if OK is pressed.
  if (MsgBox("Clear all ignored people?", vbYesNo + vbQuestion + vbDefaultButton2) != vbYes) return;
  Users.Clear();
  ShowCount();
}

void IgnoreWindow::mnuE_Click() {
  std::string path = PickPath({PickerMode::kAll, kIgnoredFile, "", {}, "ignore list"}, this);
  if (path.empty()) return;
  // ExportPath may change the picked path, and the overwrite question uses the changed path.
  path = ExportPath(path);
  std::string old;
  // A file that cannot be read counts as absent and is replaced without asking.
  if (ReadTextFile(path, old) &&
      MsgBox("File already exists. Replace it?\r\n" + path, vbYesNo + vbQuestion) != vbYes)
    return;
  // SaveFileReplacing returns an error text, empty on success.
  const std::string error = SaveFileReplacing(path, ExportIgnored(Rows()));
  if (!error.empty()) MsgBox("The ignore list was not exported (" + error + ").", vbExclamation);
}

void IgnoreWindow::mnuI_Click() {
  const std::string path = PickPath({PickerMode::kAll, "", "*.*", {}, "ignore list"}, this);
  if (path.empty()) return;
  std::string text;
  // An unreadable file is skipped without a message.
  if (!ReadTextFile(path, text)) return;
  std::vector<std::string> rows = Rows();
  // ImportIgnored merges the file's names into the current rows; nothing reaches the settings
  // until OK.
  ImportIgnored(rows, text);
  Fill(rows);
}

void IgnoreWindow::Ok_Click() {
  Settings& set = TheSettings();
  // The old list is kept so IgnoreChanges can compare it with the new one.
  const std::string old = set.IgnoreList;
  set.IgnoreList = IgnoreListOf(Rows());
  // The names that came or went get their room-list marks, voice and link messages, as a
  // single ignore does: "IG1" + name when it was added, "IG0" + name when it was removed.
  for (const IgnoreChange& change : IgnoreChanges(old, set.IgnoreList))
    TheMainLink().Command((change.added ? "IG1" : "IG0") + change.name);
  Unload();
}

FormHolder<IgnoreWindow>& Ignore() {
  static FormHolder<IgnoreWindow> holder;
  return holder;
}

}  // namespace quilm
