// What the preferences dialog loads and stores: the option words and the value settings, the
// checks made when a number field is left (and again by OK), the background picture and the
// transcript colour. The dialog writes no file; the main window keeps the settings.
#include <algorithm>
#include <utility>

#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "editor/emotion_macro_editor.h"
#include "platform/prompts.h"
#include "prefs/about_box.h"
#include "prefs/preferences_dialog.h"
#include "render/controls/file_picker.h"
#include "render/main_link.h"
#include "web/private_room_dialog.h"
#include "web/room_selector_window.h"

namespace quilm {

namespace {

OptionWords LiveWords() {
  const Settings& set = TheSettings();
  return {set.OptA, set.OptB, set.OptC, set.OptD};
}

// The room directory's own host: the room-list host a fresh client has.
std::string RoomDirectoryHost() {
  return Settings{}.RoomListHost;
}

}  // namespace

void OptsWindow::Form_Load() {
  Settings& set = TheSettings();
  for (const std::string& host : RoomHostPresets(RoomDirectoryHost(), set.ChatWebHost, set.ChatServerBase))
    RDH.AddItem(host);
  PMm.setText(set.AwayMsg);
  const OptionWords words = LiveWords();
  for (const OptionBox& box : OptionBoxes()) SetBox(box.control, BoxCheckedFor(box, words));
  AIGV.setText(FieldText(set.FloodLines));
  AIGM.setText(FieldText(set.FloodSecs));
  AIGLC.setText(FieldText(set.RepeatLines));
  PSV.setText(FieldText(set.PingMins));
  AIS.setText(FieldText(set.AwayMins));
  BKP.setText(set.SkinFile);
  RDH.setText(set.RoomListHost);
  if (RDH.Text().empty()) RDH.setListIndex(0);
  FontRange(set.FontMin, set.FontMax);
  KFSS.setText(FieldText(set.FontMin));
  KFSE.setText(FieldText(set.FontMax));
  TRSZ.setText(KBText(set.TrnSize));
  TRCO.setText(KBText(set.TrnCut));
  TimSF.setText(set.TimestampFmt);
  const CarriedBits carried = CarriedAtOpening(words);
  AAW.setTag(NumText(carried.a));
  AIG.setTag(NumText(carried.b));
  AIGLC.setTag(NumText(carried.c));
  // The pages were placed on one spot already.
  if (Has(set.OptD, optD::kRemoveIgnored)) TheMainLink().Command("OPTR");
  CCLR.setBackColor(set.ChatBackColor);
  SHF_Click(0);
}

void OptsWindow::RDH_Change() {
  if (Len(RDH.Text()) > kRoomHostMax) RDH.setText(quilm::Left(RDH.Text(), kRoomHostMax));
}

void OptsWindow::AIGM_Change() {
  // "within 0 seconds" would promise the opposite of what 0 does.
  const bool anySpeed = WordValue(WholeField(AIGM.Text())) == 0;
  LBL[3].setCaption(anySpeed ? "lines in a row" : "lines in a row within");
  LBL[4].setCaption(anySpeed ? "at any speed." : "seconds.");
  // The shorter words before the field leave room for the longer ones after it: the field and
  // the words after it move left, and the page's edge stays where it is.
  const long before = anySpeed ? 1035 : 1425;
  LBL[3].Move(2970, 2790, before, 225);
  AIGM.Move(2970 + before, 2760, 390, 285);
  LBL[4].Move(2970 + before + 390, 2790, 5625 - (2970 + before + 390), 225);
}

bool OptsWindow::Verdict(TextBox& field, const FieldVerdict& verdict) {
  for (std::size_t i = 0; i < verdict.messages.size(); ++i) {
    // The replaced text shows with the first message.
    if (i == 0 && verdict.text) field.setText(*verdict.text);
    MsgBox(verdict.messages[i]);
  }
  if (verdict.focusBack) field.SetFocus();
  return !verdict.focusBack;
}

bool OptsWindow::AIGV_LostFocus() {
  return Verdict(AIGV, CheckFloodLines(AIGV.Text()));
}

bool OptsWindow::AIGLC_LostFocus() {
  return Verdict(AIGLC, CheckRepeatLines(AIGLC.Text()));
}

bool OptsWindow::PSV_LostFocus() {
  return Verdict(PSV, CheckPingMins(PSV.Text()));
}

bool OptsWindow::TRSZ_LostFocus() {
  return Verdict(TRSZ, CheckTrnSize(TRSZ.Text()));
}

bool OptsWindow::TRCO_LostFocus() {
  return Verdict(TRCO, CheckTrnCut(TRCO.Text(), TRSZ.Text()));
}

void OptsWindow::BKP_LostFocus() {
  Settings& set = TheSettings();
  if (BKP.Text() == set.SkinFile) return;
  set.SkinFile = BKP.Text();
  // The main window reloads its own, the log-on dialog's and the account window's skins; the
  // About box, which may be open beside this dialog, shows the new picture too.
  TheMainLink().Command("SKN");
  Skin.Reload();
  if (AboutBoxWindow* about = AboutBox().IfLoaded()) about->Skin.Reload();
}

void OptsWindow::FNP_Click() {
  // Beside the button: the picture's own path.
  const std::string shown = Replace(BKP.Text(), "\\", "/");
  const std::string folder =
      shown.substr(0, shown.rfind('/') == std::string::npos ? 0 : shown.rfind('/') + 1);
  const std::string chosen =
      PickPath({PickerMode::kAll, "", "*.BMP;*.JPG;*.GIF;*.RLE", {folder}, "background picture"}, this);
  // A cancelled chooser keeps the picture there is.
  if (chosen.empty()) return;
  BKP.setText(chosen);
  BKP_LostFocus();
}

void OptsWindow::CCLR_Click() {
  const std::optional<long> colour = ChooseColor(CCLR.BackColor(), this);
  if (!colour) return;
  if (*colour == 0) {
    MsgBox("The back color cannot be black.");
    return;
  }
  CCLR.setBackColor(*colour);
  FWW.setValue(vbChecked);
}

void OptsWindow::EME_Click() {
  DATEd()->Show(vbModal, this);
  // The main window reads both files again: the editor may have saved either.
  TheMainLink().Command("IME");
}

void OptsWindow::GO_Click() {
  // Enter presses OK without leaving the field it is in: the check of every field the user can
  // reach runs again here, and one that gives its field the focus back keeps the dialog open.
  const std::pair<TextBox*, bool (OptsWindow::*)()> checks[] = {{&AIGV, &OptsWindow::AIGV_LostFocus},
                                                                {&AIGLC, &OptsWindow::AIGLC_LostFocus},
                                                                {&PSV, &OptsWindow::PSV_LostFocus},
                                                                {&TRSZ, &OptsWindow::TRSZ_LostFocus},
                                                                {&TRCO, &OptsWindow::TRCO_LostFocus}};
  for (const auto& [field, check] : checks)
    if (field->Enabled() && !(this->*check)()) return;
  Settings& set = TheSettings();
  set.AwayMsg = PMm.Text();
  const CarriedBits carried{static_cast<long>(Val(AAW.Tag())), static_cast<long>(Val(AIG.Tag())),
                            static_cast<long>(Val(AIGLC.Tag()))};
  if (RDH.Text().empty()) RDH.setText(set.RoomListHost);
  const OptionWords words =
      WordsOnOk(carried, LiveWords(), [this](std::string_view control) { return Checked(control); });
  set.OptA = words.a;
  set.OptB = words.b;
  set.OptC = words.c;
  set.OptD = words.d;

  // Each value within what the preferences file keeps of it.
  set.FloodLines = ByteValue(WholeField(AIGV.Text()));
  set.FloodSecs = WordValue(WholeField(AIGM.Text()));
  set.RepeatLines = std::max(ByteValue(WholeField(AIGLC.Text())), 2);
  set.PingMins = ByteValue(WholeField(PSV.Text()));
  set.AwayMins = static_cast<float>(Val(AIS.Text()));
  set.FontMin = WordValue(WholeField(KFSS.Text()));
  set.FontMax = WordValue(WholeField(KFSE.Text()));
  set.TrnSize = BytesFromKB(TRSZ.Text());
  set.TrnCut = BytesFromKB(TRCO.Text());
  set.TimestampFmt = TimSF.Text();

  if (RDH.Text() != set.RoomListHost) {
    // They fetch from the new host when they are next opened.
    CRoom().Unload();
    Rooms().Unload();
  }
  set.RoomListHost = RDH.Text();
  set.ChatBackColor = CCLR.BackColor();
  FontRange(set.FontMin, set.FontMax);
  // The main window shows the emotion list, the back colour, the format bar's boxes and the
  // input line's font as the settings now say.
  TheMainLink().Command("OPTA");
  Unload();
}

}  // namespace quilm
