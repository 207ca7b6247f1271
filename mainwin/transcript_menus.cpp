// The transcript's pop-up menus TXO and TURL wired to their handlers, and the link list URLs:
// the links seen in chat (the renderer adds them), with its menu UBX to open, copy, remove,
// post, edit and clear them.
#include "core/shared_state.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/menu_model.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "render/media.h"

namespace quilm {

void Quilm::WireTranscriptMenus() {
  for (Menu* menu : {&TXO, &TURL, &UBX, &MacM, &EMOM, &SMNU}) menu->setVisible(false);
  TCP.onClick = [this] { TCP_Click(); };
  TST.onClick = [this] { Tst_Click(); };
  tPauC.onClick = [this] { PauC_Click(); };
  TCA.onClick = [this] { TCA_Click(); };
  TCR.onClick = [this] { RoomC_Click(); };
  TIS.onClick = [this] { SIS_Click(); };
  TFT.onClick = [this] { TFT_Click(); };
  TURL.onClick = [this] { TURL_Click(); };
  TUG.onClick = [this] { TUG_Click(); };
  TCU.onClick = [this] { TCU_Click(); };

  URLs.onDblClick = [this] { URLs_DblClick(); };
  URLs.onMouseDown = [this](int b, int s, float x, float y) { URLs_MouseDown(b, s, x, y); };
  URLs.onMouseMove = [this](int b, int s, float x, float y) { URLs_MouseMove(b, s, x, y); };
  UBX.onClick = [this] { UBX_Click(); };
  UBG.onClick = [this] { UBG_Click(); };
  URCp.onClick = [this] { URCp_Click(); };
  UBR.onClick = [this] { UBR_Click(); };
  UBP.onClick = [this] { UBP_Click(); };
  UBED.onClick = [this] { UBED_Click(); };
  UBC.onClick = [this] { UBC_Click(); };
}

void Quilm::URLs_MouseDown(int button, int, float, float) {
  if (button != kRightButton) return;
  UBX_Click();
  PopupMenu(UBX);
}

void Quilm::UBX_Click() {
  const auto items = UrlListMenu(URLs.ListIndex(), URLs.Text());
  Menu* menu[] = {&UBG, &URCp, &UBR, &UBP, &UBED, &UBC};
  for (size_t i = 0; i < items.size(); ++i) menu[i]->setEnabled(items[i].enabled);
  UBG.setCaption(items[0].caption);
}

void Quilm::UBG_Click() {
  if (URLs.ListIndex() >= 0) OpenURL(URLs.Text());
}

void Quilm::URCp_Click() {
  ClipboardClear();
  ClipboardSetText(URLs.Text());
}

void Quilm::UBR_Click() {
  const int row = URLs.ListIndex();
  if (row < 0) return;
  if (MsgBox("Are you sure you want to remove the following link?\r\n" + URLs.Text(), vbYesNo, AppTitle()) ==
      vbYes)
    URLs.RemoveItem(row);
}

void Quilm::UBP_Click() {
  // The links came from other users' lines: one goes out as typed only as one clean line.
  if (URLs.ListIndex() < 0) return;
  if (link_.Admit(URLs.Text())) ProcInput(URLs.Text());
}

void Quilm::UBED_Click() {
  const int row = URLs.ListIndex();
  if (row < 0) return;  // nothing to edit
  const std::string answer = InputBox("Edit the selected URL...", "", URLs.Text());
  if (!answer.empty()) URLs.setList(row, answer);
}

void Quilm::UBC_Click() {
  if (MsgBox("Are you sure you want to do this?", vbYesNo, "Clear the list") == vbYes) URLs.Clear();
}

void Quilm::URLs_DblClick() {
  if (MsgBox(URLs.Text() + "\r\nDo you want to go there?", vbYesNo | vbQuestion) == vbYes) UBG_Click();
}

void Quilm::URLs_MouseMove(int, int, float, float) {
  ST.setCaption("This is a list of the URLs displayed in chat...  " + URLs.Text());
  URLs.setToolTipText(URLs.Text());
}

}  // namespace quilm
