// The editor window's frame (loading, pages, the command label, closing) and the emotion page.
// The macro page is in emotion_macro_editor_macros.cpp, the files in emotion_macro_editor_files.cpp.
#include "editor/emotion_macro_editor.h"

#include <algorithm>

#include "core/numbers.h"
#include "core/strings.h"
#include "platform/prompts.h"
#include "platform/system.h"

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
      options_(std::move(options)),
      afterPress_(this) {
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
    if (!Form_Unload()) cancel = 1;
  };
  onDeactivate = [this] { Form_Deactivate(); };
  afterPress_.setInterval(10);
  afterPress_.setEnabled(false);
  afterPress_.onTimer = [this] { AfterPress(); };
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
  // Level with the macro page's: higher, the frame's line runs through it.
  LBL[10].Move(2430, 120, 4200, 195);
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
      emoRefused_ = false;  // a new edit is tried anew
    };
  }
  CEN.onLostFocus = [this] { CEN_LostFocus(); };
  CES.onLostFocus = [this] { CES_LostFocus(); };
  CEU.onLostFocus = [this] { CEN_LostFocus(); };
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
  // Until a name is clicked the boxes belong to no record: nothing typed there could be kept.
  LockEmotionBoxes(true);
  LockMacroBoxes(true);
  IntEmotion();
  IntMacro();
  FtN.setCaption(options_.fontName());
  FtS.setText(NumText(options_.fontSize()));
  ShowPage(1);
}

bool DATEdWindow::Form_Unload() {
  if (!SettleBeforeClosing()) return false;
  // A save the user asked for that wrote nothing keeps the window, so that nothing is lost: one
  // that failed or was put off, and a reload chosen instead, which the user must get to see.
  bool stay = false;
  // Yes saves and closes, No closes without saving; a question closed without an answer (Escape,
  // its close box) does neither: the window stays with its edits.
  constexpr int kSaveOrNot = vbYesNo + vbQuestion + vbClosingCancels;
  // Only what differs from the files is asked about: a New taken back by Remove is no change.
  if (MacMod == 2 && MacData != macSaved_) {
    const int answer = MsgBox("1 or more macro(s) were modified.  Save changes?", kSaveOrNot);
    if (answer == vbCancel) return false;
    if (answer == vbYes) stay = !SaveMacros();
  }
  if (EmoMod == 2 && EmoData != emoSaved_) {
    const int answer = MsgBox("1 or more emotions(s) were modified.  Save changes?", kSaveOrNot);
    if (answer == vbCancel) return false;
    if (answer == vbYes) stay = !SaveEmotions() || stay;
  }
  return !stay;
}

bool DATEdWindow::SettleBeforeClosing() {
  const auto keep = [](const std::string& name) {
    return MsgBox("The changes to \"" + name +
                      "\" cannot be applied as they stand, and are lost when the editor closes.  Close "
                      "anyway?",
                  vbYesNo + vbQuestion + vbDefaultButton2) != vbYes;
  };
  if (EmoMod != 0 && EmotionEdited()) {
    CEM_Click();
    if (EmotionEdited() && keep(EmoData[static_cast<std::size_t>(EmoRow)].name)) return false;
  }
  if (MacMod != 0 && MacPend != 0 && ItemOfRow(Macr, MacRow) >= 0) {
    MCM_Click();
    if (MacPend != 0 && keep(MacData[static_cast<std::size_t>(MacRow)].name)) return false;
  }
  return true;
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

void DATEdWindow::EmotionCaption() {
  EMO.setCaption("Custom Emotions: " + NumText(CEmo.ListCount()));
}

// ---------------------------------------------------------------------------------------------
// Emotion page

EmoEntry DATEdWindow::EditedEmotion() const {
  std::string name = CEN.Text();
  // A blank name stays blank, to be refused: blanks are no name.
  if (!Trim(name).empty())
    for (const char* c : {"]", "|", " "}) name = Replace(name, c, "_");
  return {name, Replace(CES.Text(), "|", "_"), CEU.Text()};
}

bool DATEdWindow::EmotionEdited() const {
  if (EmoRow < 0 || EmoRow >= static_cast<int>(EmoData.size()) || ItemOfRow(CEmo, EmoRow) < 0) return false;
  for (const TextBox* box : {&CEN, &CES, &CEU})
    if (!box->CharsOutsideCodePage().empty()) return true;
  return EditedEmotion() != EmoData[static_cast<std::size_t>(EmoRow)];
}

bool DATEdWindow::SettleEmotionEdit(const std::string& next) {
  if (!EmotionEdited()) return true;
  if (!emoRefused_) CEM_Click();
  if (!EmotionEdited()) return true;
  const std::string shown = EmoData[static_cast<std::size_t>(EmoRow)].name;
  if (MsgBox("The changes to \"" + shown + "\" were not applied.  Drop them and show \"" + next + "\"?",
             vbYesNo + vbQuestion + vbDefaultButton2) == vbYes) {
    emoRefused_ = false;
    return true;
  }
  Reselect(CEmo, ItemOfRow(CEmo, EmoRow));
  return false;
}

bool DATEdWindow::ApplyEmotionEditForSave() {
  if (!EmotionEdited()) return true;
  CEM_Click();
  if (!EmotionEdited()) return true;
  return MsgBox("The changes to \"" + EmoData[static_cast<std::size_t>(EmoRow)].name +
                    "\" were not applied.  Save the emotions without them?",
                vbYesNo + vbQuestion) == vbYes;
}

void DATEdWindow::LockEmotionBoxes(bool locked) {
  for (TextBox* box : {&CEN, &CES, &CEU}) box->setLocked(locked);
}

void DATEdWindow::ClearEmotionBoxes() {
  // Nothing is shown any more: emptying the boxes is no edit of a record.
  EmoRow = -1;
  emoRefused_ = false;
  CEN.setText("");
  CES.setText("");
  CEU.setText("");
  LockEmotionBoxes(true);
  DisableItemButtons();
}

void DATEdWindow::CEmo_Click() {
  if (reselecting_) return;
  const int index = CEmo.ListIndex();
  // The edit of the emotion shown goes into its row before another one fills the boxes.
  if (!SettleEmotionEdit(CEmo.Text())) return;
  const int row = index >= 0 ? static_cast<int>(CEmo.ItemData(index)) : -1;
  if (row >= 0 && row < static_cast<int>(EmoData.size())) {
    EmoRow = row;
    const EmoEntry e = EmoData[static_cast<std::size_t>(row)];
    CEN.setText(e.name);
    CES.setText(e.self);
    CEU.setText(e.at);
    LockEmotionBoxes(false);
    emoRefused_ = false;
  }
  CEM.setEnabled(index >= 0);
  CEe.setEnabled(index >= 0 && CEmo.ListCount() > 1);
}

// The boxes apply what they hold when the user leaves them for another box or button of the
// window. Leaving for another window applies nothing: a message now would take the keys meant
// for it. The edit is applied when the user comes back, or before anything else is shown, saved,
// reloaded or closed.
void DATEdWindow::CEN_LostFocus() {
  if (!HoldsFocus()) return;
  if (FocusMovedByMouse()) {
    emotionLeft_ = true;
    PutOffUntilThePressIsOver();
    return;
  }
  CEM_Click();
}

void DATEdWindow::PutOffUntilThePressIsOver() {
  afterPressDepth_ = PromptDepth();
  afterPress_.setEnabled(true);
}

void DATEdWindow::CES_LostFocus() {
  CEN_LostFocus();
}

void DATEdWindow::AfterPress() {
  // The press is over, and no box the click opened is still waiting for the user.
  if (MouseButtonsDown() || PromptDepth() > afterPressDepth_) return;
  afterPress_.setEnabled(false);
  // The click may have applied the edit already (Modify, Save, a name), or tried and been
  // refused, which the user was told about once.
  if (std::exchange(emotionLeft_, false) && EmotionEdited() && !emoRefused_) CEM_Click();
  const std::vector<std::string> warnings = std::exchange(viewWarnings_, {});
  // The click may have shown another macro: the warnings say which one they are about.
  const bool other = MacRow != viewWarningsRow_;
  for (const std::string& warning : warnings)
    MsgBox(other ? "\"" + viewWarningsFor_ + "\": " + warning : warning);
}

void DATEdWindow::CEM_Click() {
  const int index = ItemOfRow(CEmo, EmoRow);
  if (index < 0) {
    if (EmoMod == 1) EmoMod = 2;
    return;
  }
  std::vector<char32_t> outside;
  for (const TextBox* box : {&CEN, &CES, &CEU})
    for (const char32_t c : box->CharsOutsideCodePage())
      if (std::find(outside.begin(), outside.end(), c) == outside.end()) outside.push_back(c);
  const EmoEntry edited = EditedEmotion();
  // The boxes show what is kept: the cleaned name and text, a "?" for what the file cannot hold.
  if (CEN.Text() != edited.name || !CEN.CharsOutsideCodePage().empty()) CEN.setText(edited.name);
  if (CES.Text() != edited.self || !CES.CharsOutsideCodePage().empty()) CES.setText(edited.self);
  if (!CEU.CharsOutsideCodePage().empty()) CEU.setText(edited.at);
  if (!outside.empty()) SayOutsideCodePage(outside, "Emotions.dat");
  const EmoEntry& row = EmoData[static_cast<std::size_t>(EmoRow)];
  if (edited == row) {
    emoRefused_ = false;
    return;
  }
  std::string problem = EmotionProblem(edited);
  if (problem.empty() && !SameName(edited.name, row.name) && EmotionNameTaken(EmoRow, edited.name))
    problem = "An emotion named \"" + Trim(edited.name) + "\" exists already.  Choose another name.";
  if (!problem.empty()) {
    emoRefused_ = true;
    MsgBox(problem, vbExclamation);
    return;
  }
  emoRefused_ = false;
  if (EmoMod == 1) EmoMod = 2;
  CEmo.setList(index, edited.name);
  EmoData[static_cast<std::size_t>(EmoRow)] = edited;
}

void DATEdWindow::CEw_Click() {
  if (static_cast<int>(EmoData.size()) >= kEditorRows) {
    MsgBox("The editor holds 500 emotions.  Remove one to add another.", vbExclamation);
    return;
  }
  // A name in use would make two emotions of one name, of which the chat finds only the first.
  const std::string name = FreeName(
      "ZZZ_Emotion", "_", [this](std::string_view n) { return EmotionNameTaken(-1, std::string(n)); });
  EmoData.push_back({name, kNewEmotionSelf, kNewEmotionAt});
  CEmo.AddItem(name);
  CEmo.setItemData(CEmo.NewIndex(), static_cast<long>(EmoData.size() - 1));
  EmoMod = 2;
  CEmo.setListIndex(CEmo.NewIndex());
  EmotionCaption();
}

void DATEdWindow::CEe_Click() {
  const int index = CEmo.ListIndex();
  const int row = index >= 0 ? static_cast<int>(CEmo.ItemData(index)) : -1;
  if (row < 0 || row >= static_cast<int>(EmoData.size())) return;
  EmoData.erase(EmoData.begin() + row);
  CEmo.RemoveItem(index);
  RowRemoved(CEmo, row);
  ClearEmotionBoxes();
  EmotionCaption();
  EmoMod = 2;
}

void DATEdWindow::CER_Click() {
  if (EmotionsUnsaved() &&
      MsgBox("Reloading drops the changes to the emotions that are not saved.  Reload anyway?",
             vbYesNo + vbQuestion + vbDefaultButton2) != vbYes)
    return;
  // A file that cannot be read leaves the list and its changes as they are.
  if (!IntEmotion()) return;
  ClearEmotionBoxes();
  EmoMod = 0;
}

void DATEdWindow::CEV_Click() {
  SaveEmotions();
}

bool DATEdWindow::SaveEmotions() {
  if (!ApplyEmotionEditForSave()) return false;
  if (!SveEmotion()) {
    // A reload left nothing to save.
    if (EmoMod != 0) EmoMod = 2;
    return false;
  }
  EmoMod = 0;
  if (options_.saved) options_.saved("RlE");
  return true;
}

FormHolder<DATEdWindow>& DATEd() {
  static FormHolder<DATEdWindow> holder;
  return holder;
}

}  // namespace quilm
