// The editor window's frame (loading, pages, the command label, closing), its files and the
// emotion page. The macro page is in emotion_macro_editor_macros.cpp.
#include "editor/emotion_macro_editor.h"

#include "core/numbers.h"
#include "core/strings.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "protocol/text_file.h"

namespace quilm {

namespace {

const char* const kNewEmotionSelf = ":is using %S[his/her] new emotion.";
const char* const kNewEmotionAt = ":is using %S[his/her] new emotion on %N.";

// The labels of each frame: the emotion page's, the macro page's, the colour picker's.
bool OnEmotionPage(int index) {
  return index <= 3 || index == 10;
}
bool OnPicker(int index) {
  return index >= 11;
}

}  // namespace

DATEdWindow::DATEdWindow(EditorOptions options)
    : CMD(*this),
      EMO(*this),
      MCRO(*this),
      CLF(*this, "Pick a color:"),
      LBL([this](int i) {
        return std::make_unique<Label>(OnEmotionPage(i) ? EMO : OnPicker(i) ? CLF : MCRO);
      }),
      CEmo(EMO, true),
      CEM(EMO, "Modify"),
      CEw(EMO, "New"),
      CEe(EMO, "Remove"),
      CEV(EMO, "Save"),
      CER(EMO, "Reload"),
      CEN(EMO),
      CES(EMO),
      CEU(EMO),
      MCPC(EMO, "Macros -->"),
      Macr(MCRO, true),
      MCM(MCRO, "Modify"),
      MCw(MCRO, "New"),
      MCe(MCRO, "Remove"),
      MCv(MCRO, "Save"),
      MCR(MCRO, "Reload"),
      MCN(MCRO),
      Smrt(MCRO, "EasyWP"),
      Bld(MCRO, "Bold"),
      Itl(MCRO, "Italic"),
      Und(MCRO, "Underline"),
      Clr(MCRO),
      MCC(MCRO),
      MCCr(MCRO, true),
      MCPVT(MCRO),
      FtS(MCRO),
      FtN(MCRO),
      MSpcT(MCRO, "SpaceT"),
      MStrp(MCRO, "StripC"),
      CECE(MCRO, "Emotions -->"),
      SC([this](int) { return std::make_unique<VScrollBar>(CLF); }),
      CS([this](int) { return std::make_unique<TextBox>(CLF); }),
      ST(CLF),
      CxGO(CLF, "Ok"),
      options_(std::move(options)) {
  setCaption("Quilm DAT editor");
  setBorderStyle(vbFixedDialog);
  setMaxButton(false);
  setStartUpPosition(vbStartUpOwner);
  Move(Left(), Top(), 6855, 4140);
  CMD.setVisible(false);
  for (Frame* page : {&EMO, &MCRO}) {
    page->Move(60, 60, 6720, 4020);
    page->setVisible(false);
  }
  CLF.Move(2625, -30, 1620, 4155);
  CLF.setVisible(false);
  BuildEmotionPage();
  BuildMacroPage();

  onLoad = [this] { Form_Load(); };
  onQueryUnload = [this](int& cancel, int) {
    Form_Unload();
    // A save the user asked for that failed keeps the window, so that nothing is lost.
    if (EmoMod == 2 && closeAsked_[0]) cancel = 1;
    if (MacMod == 2 && closeAsked_[1]) cancel = 1;
  };
  onDeactivate = [this] { Form_Deactivate(); };
  CMD.onChange = [this] { CMD_Change(); };
}

void DATEdWindow::BuildEmotionPage() {
  CEmo.Move(120, 300, 1920, 3570);
  const std::pair<CommandButton*, int> buttons[] = {
      {&CEM, 2130}, {&CEw, 3000}, {&CEe, 3885}, {&CEV, 4755}, {&CER, 5625}};
  for (const auto& [button, left] : buttons) button->Move(left, 300, 800, 390);
  CEM.setEnabled(false);
  CEe.setEnabled(false);
  LBL.Add(10).setCaption("v= Click to save any changes to currrent emotion!");
  LBL[10].setFontBold(true);
  LBL[10].Move(2430, 90, 4200, 195);
  LBL.Add(0).setCaption("Emotion's name:");
  LBL[0].Move(2130, 720, 3000, 195);
  LBL.Add(1).setCaption(options_.selfLabel);
  LBL[1].Move(2130, 1260, 3000, 195);
  LBL.Add(2).setCaption(options_.atLabel);
  LBL[2].Move(2130, 1815, 3000, 195);
  LBL.Add(3).setCaption(options_.help);
  LBL[3].setAlignment(vbCenter);
  LBL[3].setWordWrap(true);
  LBL[3].Move(2130, 2370, 4470, 1380);
  CEN.Move(2130, 945, 4470, 285);
  CES.Move(2130, 1485, 4470, 285);
  CEU.Move(2130, 2040, 4470, 285);
  MCPC.Move(5610, 3795, 1095, 210);

  CEmo.onClick = [this] { CEmo_Click(); };
  for (TextBox* box : {&CEN, &CES, &CEU}) {
    box->onChange = [this] {
      if (EmoMod == 0) EmoMod = 1;
    };
  }
  CEN.onLostFocus = [this] { CEN_LostFocus(); };
  CES.onLostFocus = [this] { CES_LostFocus(); };
  CEU.onLostFocus = [this] { CEM_Click(); };
  CEM.onClick = [this] { CEM_Click(); };
  CEw.onClick = [this] { CEw_Click(); };
  CEe.onClick = [this] { CEe_Click(); };
  CER.onClick = [this] { CER_Click(); };
  CEV.onClick = [this] { CEV_Click(); };
  MCPC.onClick = [this] { ShowPage(2); };
}

void DATEdWindow::Form_Load() {
  MCCr.setFontName(options_.fontName());
  MCCr.setFontSize(options_.fontSize());
  MCPVT.setRedraw(false);
  if (options_.markup.intColors) options_.markup.intColors();
  IntEmotion();
  IntMacro();
  FtN.setCaption(options_.fontName());
  FtS.setText(NumText(options_.fontSize()));
  ShowPage(1);
}

void DATEdWindow::Form_Unload() {
  closeAsked_ = {false, false};
  if (MacMod == 2 &&
      MsgBox("1 or more macro(s) were modified.  Save changes?", vbYesNo + vbQuestion) == vbYes) {
    closeAsked_[1] = true;
    MCv_Click();
  }
  if (EmoMod == 2 &&
      MsgBox("1 or more emotions(s) were modified.  Save changes?", vbYesNo + vbQuestion) == vbYes) {
    closeAsked_[0] = true;
    CEV_Click();
  }
}

void DATEdWindow::Form_Deactivate() {
  DisableItemButtons();
}

void DATEdWindow::DisableItemButtons() {
  for (CommandButton* b : {&CEM, &CEe, &MCM, &MCe}) b->setEnabled(false);
}

void DATEdWindow::CMD_Change() {
  const std::string word = CMD.Caption();
  if (word.empty()) return;
  if (word == "1") ShowPage(1);
  if (word == "2") ShowPage(2);
  CMD.setCaption("");
}

void DATEdWindow::ShowPage(int page) {
  Frame& shown = page == 2 ? MCRO : EMO;
  Frame& other = page == 2 ? EMO : MCRO;
  other.setVisible(false);
  shown.ZOrder(0);
  shown.setVisible(true);
}

std::string DATEdWindow::FilePath(const char* name) const {
  return (options_.folder ? options_.folder() : std::string()) + name;
}

DATEdWindow::FileSeen DATEdWindow::Seen(bool present, const std::string& contents) {
  if (!present) return std::nullopt;
  return std::hash<std::string_view>{}(contents) ^ (contents.size() * 0x9E3779B97F4A7C15ull);
}

bool DATEdWindow::SaveFile(const char* name, const std::string& bytes, FileSeen& seen,
                           const std::function<void()>& reload) {
  const std::string path = FilePath(name);
  std::string now;
  // A file that is gone (or cannot be read) holds nothing another program saved.
  if (ReadTextFile(path, now) && Seen(true, now) != seen) {
    const int answer =
        MsgBox(std::string(name) +
                   " was changed by another program since the editor read it.\r\n\r\n"
                   "Yes: reload it (the changes made here are lost).\r\n"
                   "No: overwrite it with the editor's list (the other program's changes are lost).\r\n"
                   "Cancel: save nothing now.",
               vbYesNoCancel + vbExclamation);
    if (answer == vbYes) {
      reload();
      return false;
    }
    if (answer != vbNo) return false;
  }
  const std::string error = SaveFileReplacing(path, bytes);
  if (error.empty()) {
    seen = Seen(true, bytes);
    return true;
  }
  MsgBox(std::string(name) + " was not saved (" + error + ").", vbExclamation);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Files

void DATEdWindow::IntEmotion() {
  std::string contents;
  const bool present = ReadTextFile(FilePath("Emotions.dat"), contents);
  emoSeen_ = Seen(present, contents);
  if (!present) {
    MsgBox("Custom emotions file (EMOTIONS.DAT) was not found.  You do not have any custom emotions :-(");
    EmoHead = "%START%\r\n";
  } else {
    CEmo.Clear();
    EmotionFile file = ReadEmotions(contents);
    EmoHead = std::move(file.head);
    EmoData = std::move(file.entries);
    EmoRest = std::move(file.rest);
    for (const EmoEntry& e : EmoData) CEmo.AddItem(e.name);
    if (!file.started) MsgBox("Invalid emotions DATA file or %START% line not detected.");
  }
  EmotionCaption();
}

bool DATEdWindow::SveEmotion() {
  for (const EmoEntry& e : EmoData) {
    const std::string problem = EmotionProblem(e);
    if (!problem.empty()) {
      MsgBox(problem + " (\"" + e.name + "\")\r\nThe emotions were not saved.", vbExclamation);
      return false;
    }
  }
  return SaveFile("Emotions.dat", WriteEmotions(EmoHead, EmoData, EmoRest), emoSeen_, [this] {
    IntEmotion();
    CEN.setText("");
    CES.setText("");
    CEU.setText("");
    DisableItemButtons();
    EmoMod = 0;
  });
}

void DATEdWindow::EmotionCaption() {
  EMO.setCaption("Custom Emotions: " + NumText(CEmo.ListCount()));
}

// ---------------------------------------------------------------------------------------------
// Emotion page

int DATEdWindow::FindEmotion(const std::string& name) const {
  for (std::size_t i = 0; i < EmoData.size(); ++i)
    if (EqualsCI(EmoData[i].name, name)) return static_cast<int>(i);
  return -1;
}

void DATEdWindow::CEmo_Click() {
  const int row = FindEmotion(CEmo.Text());
  if (row >= 0) {
    EmoRow = row;
    const EmoEntry e = EmoData[static_cast<std::size_t>(row)];
    CEN.setText(e.name);
    CES.setText(e.self);
    CEU.setText(e.at);
  }
  CEM.setEnabled(CEmo.ListIndex() >= 0);
  CEe.setEnabled(CEmo.ListIndex() >= 0 && CEmo.ListCount() > 1);
}

void DATEdWindow::CEN_LostFocus() {
  std::string name = CEN.Text();
  for (const char* c : {"]", "|", " "}) name = Replace(name, c, "_");
  if (name != CEN.Text()) CEN.setText(name);
  CEM_Click();
}

void DATEdWindow::CES_LostFocus() {
  const std::string self = Replace(CES.Text(), "|", "_");
  if (self != CES.Text()) CES.setText(self);
  CEM_Click();
}

void DATEdWindow::CEM_Click() {
  const int index = CEmo.ListIndex();
  if (index < 0 || EmoRow < 0 || EmoRow >= static_cast<int>(EmoData.size())) {
    if (EmoMod == 1) EmoMod = 2;
    return;
  }
  const EmoEntry edited{CEN.Text(), CES.Text(), CEU.Text()};
  if (edited == EmoData[static_cast<std::size_t>(EmoRow)]) return;
  const std::string problem = EmotionProblem(edited);
  if (!problem.empty()) {
    MsgBox(problem, vbExclamation);
    return;
  }
  if (EmoMod == 1) EmoMod = 2;
  CEmo.setList(index, edited.name);
  EmoData[static_cast<std::size_t>(EmoRow)] = edited;
}

void DATEdWindow::CEw_Click() {
  if (static_cast<int>(EmoData.size()) >= kEditorRows) {
    MsgBox("The editor holds 500 emotions.  Remove one to add another.", vbExclamation);
    return;
  }
  CEmo.AddItem("ZZZ_Emotion");
  EmoData.push_back({"ZZZ_Emotion", kNewEmotionSelf, kNewEmotionAt});
  CEmo.setListIndex(CEmo.NewIndex());
  EmotionCaption();
  EmoMod = 2;
}

void DATEdWindow::CEe_Click() {
  const int index = CEmo.ListIndex();
  if (index < 0 || EmoRow < 0 || EmoRow >= static_cast<int>(EmoData.size())) return;
  EmoData.erase(EmoData.begin() + EmoRow);
  CEmo.RemoveItem(index);
  CEN.setText("");
  CES.setText("");
  CEU.setText("");
  DisableItemButtons();
  EmotionCaption();
  EmoMod = 2;
}

void DATEdWindow::CER_Click() {
  IntEmotion();
}

void DATEdWindow::CEV_Click() {
  if (!SveEmotion()) {
    // A reload left nothing to save.
    if (EmoMod != 0) EmoMod = 2;
    return;
  }
  EmoMod = 0;
  if (options_.saved) options_.saved("RlE");
}

FormHolder<DATEdWindow>& DATEd() {
  static FormHolder<DATEdWindow> holder;
  return holder;
}

}  // namespace quilm
