// The avatar picker (Avatars).
#include "prefs/avatar_picker.h"

#include <algorithm>

#include "core/options.h"
#include "core/shared_state.h"
#include "platform/colors.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/prompts.h"
#include "platform/services/avatar_library.h"
#include "prefs/rules/avatar_grid.h"
#include "render/controls/file_picker.h"
#include "render/main_link.h"

namespace quilm {

namespace {

constexpr long kRed = 0x0000FF;
constexpr long kCellBack = 0x888888;     // RGB(0x88, 0x88, 0x88)
constexpr long kPictureBack = 0xFFAA88;  // RGB(0x88, 0xAA, 0xFF)

std::string AvatarsFolder() {
  return TheSession().AppDir + "Avatars/";
}

}  // namespace

AvatarsWindow::AvatarsWindow()
    : LST(*this, "Standard avatar:"),
      ST(*this),
      BIA(*this),
      BIAS(BIA),
      Cst(*this, "Use a Custom avatar:"),
      CAChoose(*this, "Change..."),
      CAN(*this),
      CAP(*this) {
  setCaption("Choose your avatar...");
  setBorderStyle(vbFixedToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpOwner);
  setScaleMode(vbPixels);
  Move(Left(), Top(), 330 * 15, 222 * 15);

  LST.Move(2, 3, 90, 15);
  LST.setAutoSize(true);
  ST.Move(96, 3, 230, 15);
  BIA.setScaleMode(vbPixels);
  BIA.setAutoRedraw(true);
  BIA.setBorderStyle(1);
  BIA.Move(1, 20, 328, 185);
  BIAS.Move(324 - 16, 0, 16, 181);
  BIAS.setSmallChange(kAvatarSmallStep);
  BIAS.setLargeChange(kAvatarGridInnerH);
  BIAS.setMin(0);
  BIAS.setMax(0);
  Cst.Move(2, 205, 150, 17);
  CAChoose.Move(154, 204, 70, 18);
  CAChoose.setEnabled(false);
  CAN.Move(228, 206, 76, 15);
  CAN.setLocked(true);
  CAN.setBorderStyle(0);
  CAN.setBackColor(vbButtonFace);
  CAP.Move(308, 205, 20, 16);

  onLoad = [this] { Form_Load(); };
  BIA.onMouseDown = [this](int b, int s, float x, float y) { BIA_MouseDown(b, s, x, y); };
  BIA.onMouseMove = [this](int b, int s, float x, float y) { BIA_MouseMove(b, s, x, y); };
  // A double-click has already chosen on its first press: it closes the dialog.
  BIA.onDblClick = [this] { Unload(); };
  BIAS.onChange = [this] { BIAS_Change(); };
  BIAS.onScroll = [this] { BIAS_Change(); };
  CAChoose.onClick = [this] { CAChoose_Click(); };
  Cst.onClick = [this] { Cst_Click(); };
  // The dialog has no buttons to cancel with; Esc closes it, as it closes any dialog.
  onKeyDown = [this](int& key, int) {
    if (key != vbKeyEscape) return;
    key = 0;
    Unload();
  };
}

namespace {

// The choice shows on the user's own entry at once, while the dialog is still open.
void ShowOnOwnEntry() {
  TheMainLink().Command(kShowOwnAvatar);
}

}  // namespace

int AvatarsWindow::Scroll() const {
  return std::max(0, BIAS.Value());
}

void AvatarsWindow::Form_Load() {
  Settings& set = TheSettings();
  BIA.setBackColor(Has(set.OptC, optC::kSystemBackColor) ? vbWindowBackground : set.ChatBackColor);
  if (!set.AvatarTag.empty()) {
    CAN.setText(set.AvatarTag);
    const std::string file = CustomAvatarFileName(set.AvatarTag);
    const quilm::Picture picture =
        LoadPicture(file.empty() ? file : FileInFolderAnyCase(AvatarsFolder(), file));
    if (picture.Empty()) {
      set.AvatarTag.clear();
    } else {
      CAP.setPicture(picture);
      Cst.setValue(vbChecked);
    }
  }
  pendingScroll_ = AvatarOpeningScroll(set.AvatarIdx);
  UpdateList();
}

void AvatarsWindow::UpdateList() {
  if (redrawing_) return;
  redrawing_ = true;
  const int count = TheSession().AvatarCount;
  const int chosen = TheSettings().AvatarIdx;
  BIA.setVisible(false);
  BIA.Cls();
  std::string caption;
  const int n = QMAGetCap(chosen, caption, 25);
  caption.resize(static_cast<size_t>(std::max(0, n)));
  // The name alone: the code after its "," and the picture's number mean nothing to a user.
  ST.setCaption(AvatarShownName(caption));
  if (QMACount() < 1 || count < 1) {
    BIA.setCurrentX(0);
    BIA.setCurrentY(0);
    BIA.Print("Avatar loading failed. (The avatar library has no pictures.~" + std::to_string(count) + ")");
    BIA.setVisible(true);
    redrawing_ = false;
    return;
  }
  offered_ = AvatarsOffered(count);
  if (BIAS.Max() == 0) BIAS.setMax(AvatarScrollMax(offered_));
  if (pendingScroll_ >= 0) {
    const int apply = std::min(pendingScroll_, BIAS.Max());
    pendingScroll_ = -1;
    BIAS.setValue(apply);
  }
  const int scroll = Scroll();
  for (const AvatarCell& cell : VisibleAvatarCells(scroll, offered_)) {
    int w = 0, h = 0;
    if (!QMAGetDim(cell.index, w, h)) continue;
    int px = 0, py = 0;
    AvatarPictureCorner(cell.x, cell.y, w, h, px, py);
    if (cell.index == chosen) {
      // Painted before the picture, which then covers the inside of the second box.
      BIA.Line(cell.x - 4, cell.y - 4, cell.x + 23, cell.y + 18, kCellBack, kFilledBox);
      BIA.Line(cell.x - 4, cell.y - 4, cell.x + 23, cell.y + 18, kRed, kBox);
      BIA.Line(px - 1, py - 1, px + w, py + h, kPictureBack, kFilledBox);
      BIA.Line(px - 1, py - 1, px + w, py + h, kRed, kBox);
    }
    const int index = cell.index;
    BIA.WithPainter([&](QPainter& painter) { QMAGet(index, painter, px, py); });
  }
  BIA.setVisible(true);
  redrawing_ = false;
}

void AvatarsWindow::BIA_MouseDown(int, int, float x, float y) {
  const int index = AvatarAt(x, y, Scroll(), offered_);
  if (index < 0) return;
  // The preferences file keeps the choice in one byte: a picture past it cannot be kept.
  if (index > kAvatarIndexMax) {
    TheMainLink().SetStatusText("Only the first " + std::to_string(kAvatarIndexMax + 1) +
                                " avatars can be chosen.");
    return;
  }
  TheSettings().AvatarIdx = index;
  UpdateList();
  ShowOnOwnEntry();
}

void AvatarsWindow::BIA_MouseMove(int, int, float x, float y) {
  const int index = AvatarAt(x, y, Scroll(), offered_);
  if (index < 0) return;
  const std::string name = AvatarShownName(AvatarCaption(index));
  TheMainLink().SetStatusText(name);
  BIA.setToolTipText(name);
}

void AvatarsWindow::BIAS_Change() {
  if (redrawing_) return;
  DoEvents();
  UpdateList();
}

void AvatarsWindow::CAChoose_Click() {
  Settings& set = TheSettings();
  for (;;) {
    const std::string picked = PickPath(
        {PickerMode::kFiles, "", "*.BMP;*.JPG;*.GIF;*.RLE", {AvatarsFolder()}, "custom avatar"}, this);
    const std::string name = CustomAvatarName(picked);
    if (name.empty()) {
      // Cancelled (or a name that is not a file of the avatars folder): the previous choice.
      set.AvatarTag = CAN.Text();
      break;
    }
    CAP.setPicture(quilm::Picture());
    std::string file = picked;
    for (char& c : file)
      if (c == '\\') c = '/';
    // The picked file itself, from the avatars folder (the picker shows only that folder).
    const quilm::Picture picture = LoadPicture(AvatarsFolder() + file.substr(file.rfind('/') + 1));
    if (picture.Width() > kCustomAvatarMaxW || picture.Height() > kCustomAvatarMaxH) {
      MsgBox("Image too large!", vbOKOnly);
      continue;
    }
    // A file that cannot be loaded is accepted with an empty preview; showing it drops it later.
    CAP.setPicture(picture);
    set.AvatarTag = name;
    CAN.setText(name);
    break;
  }
  Cst.setValue(set.AvatarTag.empty() ? vbUnchecked : vbChecked);
  ShowOnOwnEntry();
}

void AvatarsWindow::Cst_Click() {
  const bool on = Cst.Value() == vbChecked;
  CAChoose.setEnabled(on);
  if (on) {
    if (CAN.Text().empty()) CAChoose_Click();
  } else {
    TheSettings().AvatarTag.clear();
    ShowOnOwnEntry();
  }
}

FormHolder<AvatarsWindow>& Avatars() {
  static FormHolder<AvatarsWindow> holder;
  return holder;
}

}  // namespace quilm
