// The multi-user launcher's window (QMMU).
#include "launcher/launcher_window.h"

#include "core/strings.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/services/data_protection.h"
#include "platform/system.h"

namespace quilm {

namespace {

constexpr const char* kSameFolder = "Be sure this is in the same directory as Quilm.";
// A preferences file is far smaller; a larger file is not an account.
constexpr long long kMaxAccountFile = 16 * 1024 * 1024;

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

QMMUWindow::QMMUWindow(std::string folder)
    : LBL(*this, "Account name:"),
      QMD(*this),
      LQM(*this, "&Launch Quilm..."),
      Nw(*this, "New"),
      Rmv(*this, "Remove"),
      STT(*this),
      DAT(*this),
      EndProgram([] { quilm::EndProgram(); }),
      folder_(WithSlash(std::move(folder))) {
  setCaption("Quilm Multi User launcher");
  setBorderStyle(vbFixedDialog);
  setMaxButton(false);
  setStartUpPosition(vbStartUpScreen);
  Move(Left(), Top(), 5055, 3075);

  LBL.Move(75, 15, 1200, 195);
  LBL.setAutoSize(true);
  LBL.setBackStyle(0);
  QMD.Move(90, 225, 3090, 2760);
  QMD.setFontName("MS Sans Serif");
  QMD.setFontSize(12);
  QMD.setFontBold(true);
  LQM.Move(3255, 210, 1710, 360);
  LQM.setEnabled(false);
  Nw.Move(3255, 870, 945, 315);
  Rmv.Move(3255, 1185, 945, 315);
  Rmv.setEnabled(false);
  for (CommandButton* b : {&LQM, &Nw, &Rmv}) {
    b->setFontName("MS Sans Serif");
    b->setFontSize(9.75);
  }
  STT.Move(3270, 1620, 1695, 1350);
  STT.setWrapAnywhere(true);
  STT.setBackStyle(0);
  STT.setUseMnemonic(false);
  DAT.Move(675, 525, 2280, 2235);
  DAT.setVisible(false);
  DAT.setHidden(true);
  DAT.setSystem(true);
  DAT.setPattern(std::string(kAccountPattern));

  onLoad = [this] { Form_Load(); };
  onUnload = [this](int&) { Form_Unload(); };
  QMD.onClick = [this] { QMD_Click(); };
  QMD.onDblClick = [this] { QMD_DblClick(); };
  QMD.onKeyPress = [this](int& key) { QMD_KeyPress(key); };
  LQM.onClick = [this] { LQM_Click(); };
  Nw.onClick = [this] { Nw_Click(); };
  Rmv.onClick = [this] { Rmv_Click(); };
}

void QMMUWindow::Form_Load() {
  if (!FileExists(folder_ + std::string(kClientProgram)))
    MsgBox(std::string("Quilm was not found.  This program is usless with out it.  ") + kSameFolder);
  if (DAT.setPath(folder_)) {
    // One opener for all the files: the library is loaded and the key read once.
    SecretOpener opener;
    const auto open = [&opener](std::string_view sealed) { return opener.Open(sealed); };
    // Accounts past the table's end are only counted: their passwords are never asked for.
    const auto leaveSealed = [](std::string_view) { return std::string(); };
    int unreadable = 0;
    int pastTheEnd = 0;
    for (int i = 0; i < DAT.ListCount(); ++i) {
      const std::string file = DAT.List(i);
      std::string bytes;
      if (!ReadFileBytes(folder_ + file, bytes, kMaxAccountFile)) {
        ++unreadable;
        leftOut_[UCase(file)] = "it could not be read";
        continue;
      }
      const bool full = rows_.size() >= kMaxAccounts;
      auto row = full ? ReadAccount(file, bytes, leaveSealed) : ReadAccount(file, bytes, open);
      if (!row) continue;
      if (full) {
        ++pastTheEnd;
        leftOut_[UCase(file)] = "the list holds no more than " + std::to_string(kMaxAccounts) + " accounts";
        continue;
      }
      QMD.AddItem(AccountEntryText(*row));
      rows_.push_back(std::move(*row));
    }
    // Said where the selected account's details go, so that nothing waits for an answer; a name
    // that New refuses for a file the list does not show is then no riddle.
    std::string note;
    if (pastTheEnd > 0)
      note = std::to_string(pastTheEnd) + (pastTheEnd == 1 ? " account" : " accounts") + " past the " +
             std::to_string(kMaxAccounts) + " the list holds";
    if (unreadable > 0)
      note += (note.empty() ? "" : "; ") + std::to_string(unreadable) +
              (unreadable == 1 ? " file that could not be read" : " files that could not be read");
    if (!note.empty()) STT.setCaption("Not listed: " + note + ".");
  }
  if (QMD.ListCount() == 0) MsgBox(std::string("No users found.  ") + kSameFolder);
}

void QMMUWindow::Form_Unload() {
  // Closing the window ends the launcher: nothing else of it is left for the user to reach.
  if (EndProgram) EndProgram();
}

void QMMUWindow::QMD_Click() {
  const int row = QMD.ListIndex();
  const bool on = !QMD.Text().empty();
  LQM.setEnabled(on);
  Rmv.setEnabled(on);
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const AccountRow& r = rows_[static_cast<size_t>(row)];
  STT.setCaption(r.loginID + kCrLf + kCrLf + "Last Used:" + kCrLf + FileModifiedText(folder_ + r.file));
}

void QMMUWindow::QMD_DblClick() {
  if (LQM.Enabled()) LQM_Click();
}

void QMMUWindow::QMD_KeyPress(int& keyAscii) {
  if (keyAscii != 13 || QMD.ListIndex() < 0) return;
  keyAscii = 0;
  Launch(QMD.ListIndex());
}

void QMMUWindow::LQM_Click() {
  Launch(QMD.ListIndex());
}

bool QMMUWindow::GotPW(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
  const Gate gate = PasswordGate(rows_[static_cast<size_t>(row)],
                                 [] { return PasswordBox("Enter the password for this account:"); });
  if (gate == Gate::kWrongPassword) MsgBox("Incorect password.");
  if (gate == Gate::kSealedAway)
    MsgBox(
        "This account's password is stored protected and cannot be opened here: it was saved by another "
        "user, or the key that protects it is gone.  Without it the account cannot be used.",
        vbExclamation);
  return gate == Gate::kAllowed;
}

void QMMUWindow::Launch(int row) {
  if (!GotPW(row)) return;
  // The account's file goes as one argument, by its full path: a bare name that begins with "-"
  // would be taken for one of the toolkit's own options.
  if (StartProgram(folder_ + std::string(kClientProgram), {folder_ + rows_[static_cast<size_t>(row)].file})) {
    if (EndProgram) EndProgram();
    return;
  }
  MsgBox("Error launching Quilm!");
}

void QMMUWindow::Nw_Click() {
  const std::string typed = Trim(InputBox("Account name to create:"));
  if (typed.empty()) return;
  const std::string name = CleanAccountName(typed);
  if (!AccountNameUsable(name)) {
    MsgBox("An account name needs a letter or a digit.", vbExclamation);
    return;
  }
  // The client could never save the settings of an account whose file's name the file system
  // cannot hold: each would be lost at every close.
  const std::string file = NewAccountFile(name);
  if (!SavableFileName(file)) {
    const std::size_t most = LongestSavedFileName() - NewAccountFile("").size();
    MsgBox("That name is too long for its account's file.  An account name can have at most " +
               std::to_string(most) + " characters; an accented letter or a sign counts as two or three.",
           vbExclamation);
    return;
  }
  // Two entries of one name could not be told apart.
  if (const AccountRow* same = AccountNamed(name, rows_)) {
    MsgBox("An account named \"" + Trim(same->loginID) + "\" exists already.  Choose another name.",
           vbExclamation);
    return;
  }
  // Another account's file (listed or not) would be taken over by the new name.
  std::vector<std::string> files;
  for (const AccountRow& r : rows_) files.push_back(r.file);
  for (int i = 0; i < DAT.ListCount(); ++i) files.push_back(DAT.List(i));
  if (FileNameTaken(file, files)) {
    const auto unlisted = leftOut_.find(UCase(file));
    MsgBox("An account file named " + file + " already exists" +
               (unlisted == leftOut_.end() ? std::string() : ", not listed because " + unlisted->second) +
               ".  Choose another name.",
           vbExclamation);
    return;
  }
  if (rows_.size() >= kMaxAccounts) {
    MsgBox("No more accounts can be added.", vbExclamation);
    return;
  }
  QMD.AddItem(name);
  rows_.push_back({file, name, ""});
  QMD.setListIndex(QMD.NewIndex());
  const int answer = MsgBox(
      "You will need launch Quilm under this name to set the password and other options.\r\nDo you want to "
      "now?",
      vbQuestion + vbYesNo);
  if (answer == vbYes) Launch(static_cast<int>(rows_.size()) - 1);
}

void QMMUWindow::Rmv_Click() {
  const int row = QMD.ListIndex();
  if (!GotPW(row)) return;
  const std::string shown = QMD.List(row);
  // The file holds every setting of the account: it goes only when the user says so.
  if (MsgBox("Remove user '" + shown + "'?  Its settings file " + rows_[static_cast<size_t>(row)].file +
                 " will be deleted.",
             vbQuestion + vbYesNo + vbDefaultButton2) != vbYes)
    return;
  // An account whose file the client has not written yet has nothing to delete.
  if (!DeleteFileIfPresent(folder_ + rows_[static_cast<size_t>(row)].file)) {
    MsgBox("User '" + shown + "' was not removed: its file could not be deleted.", vbExclamation);
    return;
  }
  QMD.RemoveItem(row);
  rows_.erase(rows_.begin() + row);
  QMD.setListIndex(-1);
  MsgBox("User '" + shown + "' removed.");
  LQM.setEnabled(false);
  Rmv.setEnabled(false);
}

FormHolder<QMMUWindow>& QMMU() {
  static FormHolder<QMMUWindow> holder([] { return std::make_unique<QMMUWindow>(AppPath()); });
  return holder;
}

}  // namespace quilm
