// The editor window's files (reading, saving, another program's save in between) and what its two
// pages share: list items that carry their rows, names in use, and characters a file cannot hold.
#include "core/cp1252.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "editor/emotion_macro_editor.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "protocol/text_file.h"

namespace quilm {

// With no folder procedure the path is the file name alone.
std::string DATEdWindow::FilePath(const char* name) const {
  return (options_.folder ? options_.folder() : std::string()) + name;
}

// A fingerprint of the contents, not the contents themselves. A file that is not there gives no
// value, so a file missing at load but present at save never matches in SaveFile, and the user is
// asked before it is overwritten.
DATEdWindow::FileSeen DATEdWindow::Seen(bool present, const std::string& contents) {
  if (!present) return std::nullopt;
  return std::hash<std::string_view>{}(contents) ^ (contents.size() * 0x9E3779B97F4A7C15ull);
}

// Reads the file again just before writing. If it cannot be read, the user is asked before it is
// replaced. If it was read and its fingerprint differs from `seen`, the user chooses between
// reload, overwrite and cancel. If it is missing, it is written without a question.
bool DATEdWindow::SaveFile(const char* name, const std::string& bytes, FileSeen& seen,
                           const std::function<void()>& reload) {
  const std::string path = FilePath(name);
  std::string now, why;
  const FileRead read = ReadTextFile(path, now, why);
  // What the file holds cannot be known: replacing it may lose it all.
  if (read == FileRead::Unreadable &&
      MsgBox(std::string(name) + " cannot be read (" + why +
                 "), so the editor does not know what it holds.  Replace it with the editor's list?  "
                 "What it holds now is lost.",
             vbYesNo + vbExclamation + vbDefaultButton2) != vbYes)
    return false;
  // Enter keeps both: the user's edits here, and the file as the other program saved it.
  if (read == FileRead::Read && Seen(true, now) != seen) {
    // The third button, Cancel, is the default, so Enter writes nothing and keeps both versions.
    const int answer =
        MsgBox(std::string(name) +
                   " was changed by another program since the editor read it.\r\n\r\n"
                   "Yes: reload it (the changes made here are lost).\r\n"
                   "No: overwrite it with the editor's list (the other program's changes are lost).\r\n"
                   "Cancel: save nothing now.",
               vbYesNoCancel + vbExclamation + vbDefaultButton3);
    if (answer == vbYes) {
      // The reload is reported as no save: SaveEmotions then leaves EmoMod as the reload set it
      // (0), and Form_Unload keeps the window open so the user sees the reloaded list.
      reload();
      return false;
    }
    // Cancel, or a box closed without an answer, ends here as well.
    if (answer != vbNo) return false;
  }
  const std::string error = SaveFileReplacing(path, bytes);
  if (error.empty()) {
    // The new fingerprint is of what was just written, so the next save from this window is not
    // mistaken for another program's change.
    seen = Seen(true, bytes);
    return true;
  }
  MsgBox(std::string(name) + " was not saved (" + error + ").", vbExclamation);
  return false;
}

// `seen` is set on every outcome, and to no value when the file is missing or unreadable.
bool DATEdWindow::ReadDataFile(const char* name, const std::string& described, const char* none,
                               std::string& contents, FileSeen& seen) {
  std::string why;
  const FileRead read = ReadTextFile(FilePath(name), contents, why);
  seen = Seen(read == FileRead::Read, contents);
  if (read == FileRead::Missing) MsgBox(described + " was not found.  " + none);
  if (read == FileRead::Unreadable)
    MsgBox(described + " cannot be read (" + why +
               ").  The editor does not show what it holds, and does not replace it without asking.",
           vbExclamation);
  return read == FileRead::Read;
}

// ---------------------------------------------------------------------------------------------
// What the pages share

int DATEdWindow::ItemOfRow(const ListBox& list, int row) {
  // A negative row means no record is shown, so there is nothing to search for.
  if (row < 0) return -1;
  // The selected item mostly is the one.
  const int selected = list.ListIndex();
  // Only when the selection holds another row is every item scanned.
  if (selected >= 0 && list.ItemData(selected) == row) return selected;
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.ItemData(i) == row) return i;
  return -1;
}

// The removed item must already be gone from the list. Example: items of rows 0, 2 and 3 remain
// after row 1 was erased from the table; they become 0, 1 and 2, matching the shifted table.
void DATEdWindow::RowRemoved(ListBox& list, int row) {
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.ItemData(i) > row) list.setItemData(i, list.ItemData(i) - 1);
}

// CEmo_Click returns at once while the flag is set, so putting a selection back neither settles an
// edit nor refills the boxes.
void DATEdWindow::Reselect(ListBox& list, int index) {
  reselecting_ = true;
  list.setListIndex(index);
  reselecting_ = false;
}

// The wording follows the count: one character "is … it is", several "are … each is".
void DATEdWindow::SayOutsideCodePage(const std::vector<char32_t>& chars, const char* file) {
  const bool one = chars.size() == 1;
  MsgBox(std::string(one ? "The character " : "The characters ") + CodePointNames(chars) +
             (one ? " is" : " are") + " not in the 8-bit code page that " + file +
             " is written in, and cannot be kept: " + (one ? "it is" : "each is") + " stored as \"?\".",
         vbExclamation);
}

// A row of -1 excludes nothing, so every record is checked, as CEw_Click does for a new name.
bool DATEdWindow::EmotionNameTaken(int row, const std::string& name) const {
  for (std::size_t i = 0; i < EmoData.size(); ++i)
    if (static_cast<int>(i) != row && SameName(EmoData[i].name, name)) return true;
  return false;
}

bool DATEdWindow::MacroNameTaken(int row, const std::string& name) const {
  for (std::size_t i = 0; i < MacData.size(); ++i)
    if (static_cast<int>(i) != row && SameName(MacData[i].name, name)) return true;
  return false;
}

// An edit still in the boxes counts as unsaved, as does any difference from the table last read or
// written.
bool DATEdWindow::EmotionsUnsaved() const {
  return EmotionEdited() || EmoData != emoSaved_;
}

// A pending macro edit counts only while its row still has a list item.
bool DATEdWindow::MacrosUnsaved() const {
  return (MacPend != 0 && ItemOfRow(Macr, MacRow) >= 0) || MacData != macSaved_;
}

// ---------------------------------------------------------------------------------------------
// Emotions

bool DATEdWindow::IntEmotion() {
  std::string contents;
  const bool present = ReadDataFile("Emotions.dat", "Custom emotions file (EMOTIONS.DAT)",
                                    "You do not have any custom emotions :-(", contents, emoSeen_);
  // A missing or unreadable file only resets the header. The list, EmoData and emoSaved_ stay as
  // they were, and false tells CER_Click to keep its changes.
  if (!present) {
    EmoHead = "%START%\r\n";
    EmotionCaption();
    return false;
  }
  CEmo.Clear();
  EmotionFile file = ReadEmotions(contents);
  EmoHead = std::move(file.head);
  EmoData = std::move(file.entries);
  EmoRest = std::move(file.rest);
  emoSaved_ = EmoData;
  for (std::size_t i = 0; i < EmoData.size(); ++i) {
    CEmo.AddItem(EmoData[i].name);
    // Item data is the entry's index in EmoData, which ItemOfRow and RowRemoved rely on.
    CEmo.setItemData(CEmo.NewIndex(), static_cast<long>(i));
  }
  // A file without its start line is still shown, with whatever ReadEmotions gathered from it.
  if (!file.started) MsgBox("Invalid emotions DATA file or %START% line not detected.");
  EmotionCaption();
  return true;
}

bool DATEdWindow::SveEmotion() {
  // Every entry is checked before anything is written. One problem stops the whole save, and the
  // file stays untouched.
  for (const EmoEntry& e : EmoData) {
    const std::string problem = EmotionProblem(e);
    if (!problem.empty()) {
      MsgBox(problem + " (\"" + e.name + "\")\r\nThe emotions were not saved.", vbExclamation);
      return false;
    }
  }
  // The reload procedure runs only when the user picks Yes in SaveFile's question about another
  // program's change.
  const bool saved = SaveFile("Emotions.dat", WriteEmotions(EmoHead, EmoData, EmoRest), emoSeen_, [this] {
    IntEmotion();
    ClearEmotionBoxes();
    EmoMod = 0;
  });
  // The saved snapshot moves only when the file was written, so a refused or cancelled save leaves
  // the window reporting unsaved changes.
  if (saved) emoSaved_ = EmoData;
  return saved;
}

// ---------------------------------------------------------------------------------------------
// Macros

bool DATEdWindow::IntMacro() {
  std::string contents;
  const bool present = ReadDataFile("Macros.dat", "Macros file (MACROS.DAT)",
                                    "You do not have any macros :-(", contents, macSeen_);
  if (!present) {
    MacHead = "%START%\r\n";
    MacroCaption();
    return false;
  }
  Macr.Clear();
  MacData.clear();
  MacroFile file = ReadMacros(contents);
  MacHead = std::move(file.head);
  MacRest = std::move(file.rest);
  // A record without a name is no macro any list shows, but it is the user's: it is kept, to be
  // written back as it was read.
  for (const MacEntry& m : file.entries) {
    MacData.push_back({m.name, MacroTextOf(m)});
    // A nameless record keeps its row but gets no list item, so item data can skip rows. Example:
    // records A, an unnamed one, then B give items A→0 and B→2.
    if (Trim(m.name).empty()) continue;
    Macr.AddItem(m.name);
    Macr.setItemData(Macr.NewIndex(), static_cast<long>(MacData.size() - 1));
  }
  macSaved_ = MacData;
  if (!file.started) MsgBox("Invalid macro DATA file or %START% line not detected.");
  MacroCaption();
  return true;
}

bool DATEdWindow::SveMacro() {
  std::vector<MacEntry> entries;
  entries.reserve(MacData.size());
  for (const MacRowData& row : MacData) {
    // Only a record read without a name has none (the editor names every macro it makes).
    const std::string problem = Trim(row.name).empty() ? std::string() : MacroProblem(row.name, row.text);
    if (!problem.empty()) {
      MsgBox(problem + " (\"" + row.name + "\")\r\nThe macros were not saved.", vbExclamation);
      return false;
    }
    // The joined tag text is split back into the file's lines for WriteMacros.
    entries.push_back({row.name, MacroLinesOf(row.text)});
  }
  const bool saved = SaveFile("Macros.dat", WriteMacros(MacHead, entries, MacRest), macSeen_, [this] {
    IntMacro();
    ClearMacroBoxes();
    MacMod = 0;
  });
  if (saved) macSaved_ = MacData;
  return saved;
}

}  // namespace quilm
