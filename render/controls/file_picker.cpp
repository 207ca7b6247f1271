// The file and folder picker (DirF).
#include "render/controls/file_picker.h"

#include "platform/picker_start.h"
#include "render/main_link.h"

namespace quilm {

namespace {

// Layout in pixels: the file list on the left, the folder list beside it (mode "A") or in its
// place, the buttons right of the folder list's column.
constexpr int kMargin = 4;
constexpr int kFileWidth = 150;
constexpr int kFolderWidth = 160;
constexpr int kListTop = 46;
constexpr int kListHeight = 150;
constexpr int kBoxTop = 20;
constexpr int kBoxHeight = 22;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 24;
constexpr int kHeightTwips = 3480;

}  // namespace

DirFWindow::DirFWindow()
    : MD(*this),
      cdr(*this),
      LBL1(*this, "File:"),
      FleB(*this),
      Fle(*this),
      LBL(*this, "Directory:"),
      Drv(*this),
      SD(*this),
      GO(*this, "OK"),
      Cncl(*this, "Cancel"),
      Skin(*this) {
  setCaption("File/Directory:");
  setScaleMode(vbPixels);
  setBorderStyle(vbFixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpOwner);
  Move(Left(), Top(), PickerLayoutFor(PickerMode::kAll).widthTwips, kHeightTwips);

  MD.setVisible(false);
  cdr.setVisible(false);
  LBL1.Move(kMargin, kMargin, kFileWidth, 16);
  FleB.Move(kMargin, kBoxTop, kFileWidth, kBoxHeight);
  Fle.Move(kMargin, kListTop, kFileWidth, kListHeight);
  LBL.Move(kMargin, kMargin, kFolderWidth, 16);
  Drv.Move(kMargin, kBoxTop, kFolderWidth, kBoxHeight);
  SD.Move(kMargin, kListTop, kFolderWidth, kListHeight);
  GO.Move(0, kBoxTop, kButtonWidth, kButtonHeight);
  Cncl.Move(0, kBoxTop + kButtonHeight + 6, kButtonWidth, kButtonHeight);
  GO.setDefault(true);
  GO.setFontBold(true);
  Cncl.setCancel(true);
  // The mode's controls from the start and at each change of mode: a window manager activates
  // the picker some time after it is first drawn, and the file and folder captions share a place.
  MD.onChange = [this] { ShowMode(); };
  ShowMode();

  onActivate = [this] { Form_Activate(); };
  onResize = [this] { Form_Resize(); };
  onUnload = [this](int& cancel) { Form_Unload(cancel); };
  FleB.onChange = [this] { FleB_Change(); };
  Fle.onClick = [this] { Fle_Click(); };
  Fle.onDblClick = [this] { Fle_DblClick(); };
  SD.onChange = [this] { SD_Change(); };
  Drv.onChange = [this] { Drv_Change(); };
  GO.onClick = [this] { GO_Click(); };
  Cncl.onClick = [this] { Cncl_Click(); };

  Fle.onMouseMove = [](int, int, float, float) { TheMainLink().SetStatusText("Files in the directory."); };
  SD.onMouseMove = [](int, int, float, float) { TheMainLink().SetStatusText("Current directory."); };
  GO.onMouseMove = [](int, int, float, float) { TheMainLink().SetStatusText("Ok"); };
  Cncl.onMouseMove = [](int, int, float, float) { TheMainLink().SetStatusText("Oops!"); };
  Drv.onGotFocus = [] { TheMainLink().SetStatusText("Drives on your computer."); };
}

void DirFWindow::ShowMode() {
  const PickerLayout layout = PickerLayoutFor(Mode());
  for (Control* c : {static_cast<Control*>(&Fle), static_cast<Control*>(&FleB), static_cast<Control*>(&LBL1)})
    c->setVisible(layout.files);
  for (Control* c : {static_cast<Control*>(&SD), static_cast<Control*>(&Drv), static_cast<Control*>(&LBL)})
    c->setVisible(layout.folders);
  setWidth(layout.widthTwips);
  Arrange();
}

void DirFWindow::Form_Activate() {
  ShowMode();
  const PickerLayout layout = PickerLayoutFor(Mode());
  // In the folder mode nothing else governs OK: a dialog last used for files may have left it off.
  // OK there takes the folder shown, so the result holds it before the user moves anywhere.
  if (!layout.okFollowsName) {
    GO.setEnabled(true);
    Result();
  }
  SetTopMost(true, false);
}

void DirFWindow::Form_Resize() {
  Skin.Refresh();
  Arrange();
}

void DirFWindow::Arrange() {
  const int folderLeft = PickerFolderLeft(Mode(), Fle.Left(), Fle.Width());
  SD.setLeft(folderLeft);
  LBL.setLeft(folderLeft);
  Drv.setLeft(folderLeft);
  const int buttons = SD.Width() + SD.Left() + Fle.Left();
  GO.setLeft(buttons);
  Cncl.setLeft(buttons);
}

void DirFWindow::Form_Unload(int& /*cancel*/) {
  if (Visible()) SetTopMost(false, false);
}

void DirFWindow::Result() {
  cdr.setCaption(PickerResult(Mode(), SD.Path(), FleB.Text()));
}

void DirFWindow::FleB_Change() {
  Result();
  if (PickerLayoutFor(Mode()).okFollowsName) GO.setEnabled(!FleB.Text().empty());
}

void DirFWindow::Fle_Click() {
  const std::string name = Fle.FileName();
  if (!name.empty()) FleB.setText(name);
}

void DirFWindow::Fle_DblClick() {
  if (Mode() == PickerMode::kAll) GO_Click();
}

void DirFWindow::SD_Change() {
  Fle.setPath(SD.Path());
  Result();
}

void DirFWindow::Drv_Change() {
  if (restoring_) return;
  // Here a drive is a file system root; a root that cannot be read keeps the folder shown
  // and puts the drive list back on that folder's drive, without a message.
  if (!SD.setPath(Drv.Drive())) {
    ++restoring_;
    Drv.setDrive(SD.Path());
    --restoring_;
  }
}

void DirFWindow::GO_Click() {
  Hide();
}

void DirFWindow::Cncl_Click() {
  // A caller that reads the result from the window it showed finds nothing chosen, though the
  // name box held a preset name.
  cdr.setCaption("");
  Unload();
}

FormHolder<DirFWindow>& DirF() {
  static FormHolder<DirFWindow> holder;
  return holder;
}

std::string PickPath(const PickRequest& request, Form* owner) {
  DirFWindow& picker = *DirF();
  // The mode first: a change of the name box works out the result and OK's state by it.
  switch (request.mode) {
    case PickerMode::kAll:
      picker.MD.setCaption("A");
      break;
    case PickerMode::kFiles:
      picker.MD.setCaption("F");
      break;
    case PickerMode::kFolders:
      picker.MD.setCaption("");
      break;
  }
  picker.Fle.setFileName("");
  if (!request.pattern.empty()) picker.Fle.setPattern(request.pattern);
  picker.FleB.setText(request.name);
  picker.SD.setPath(PickerStartFolder(request.purpose, request.beside));
  picker.Show(vbModal, owner);
  // OK only hides the picker; Cancel and the close box unload it, and what the result label
  // held then is no choice.
  const DirFWindow* chosen = DirF().IfLoaded();
  std::string result = chosen ? chosen->cdr.Caption() : std::string();
  DirF().Unload();
  RememberPick(request.purpose, result);
  return result;
}

}  // namespace quilm
