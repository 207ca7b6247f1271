// The character map (CharMap).
#include "prefs/character_map_window.h"

#include "platform/colors.h"
#include "platform/system.h"
#include "prefs/bevel_3d.h"
#include "prefs/rules/char_map.h"
#include "render/main_link.h"

namespace quilm {

CharMapWindow::CharMapWindow()
    : C([this](int) { return std::make_unique<Label>(*this); }), Cncl(*this, "Close"), CNL(*this, "Char# 0") {
  setCaption("Character set:");
  setBorderStyle(vbFixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setStartUpPosition(vbStartUpScreen);
  setScaleMode(vbPixels);
  setAutoRedraw(true);
  setBackColor(vbMenuBar);
  Cncl.Move(24, 6, 81, 27);
  Cncl.setFontName("Arial");
  Cncl.setFontSize(8.25);
  Cncl.setFontBold(true);
  Cncl.setCancel(true);
  CNL.setAutoSize(true);
  CNL.setAlignment(2);
  CNL.setBackStyle(0);
  C.onAdd = [this](Label& cell, int k) {
    cell.onClick = [this, k] { C_Click(k); };
    cell.onMouseMove = [this, k](int, int, float, float) { C_MouseMove(k); };
  };
  onLoad = [this] { Form_Load(); };
  // Closed while the user is in it (its Close button, Esc, Enter on the button that has the
  // keyboard, the close box): typing goes on in the input line the map typed into.
  onQueryUnload = [this](int&, int mode) {
    if (mode != vbAppWindows && HoldsFocus()) TheMainLink().Command("CMX");
  };
  Cncl.onClick = [this] { Cncl_Click(); };
  CNL.onChange = [this] { CentreLabel(); };
}

void CharMapWindow::Form_Load() {
  setScreenMousePointer(vbHourglass);
  for (int k = 0; k < kCharCells; ++k) {
    Label& cell = C.Add(k);
    cell.setBorderStyle(1);
    cell.setAlignment(2);
    cell.setFontName("Arial");
    cell.setFontSize(9.75);
    cell.setBackColor(vbWindowBackground);
    cell.setForeColor(vbWindowText);
    cell.setCaption(CharCellText(k));
    const CellPlace at = CharCellPlace(k);
    cell.Move(at.x, at.y, kCharCellW, kCharCellH);
    cell.setVisible(true);
  }
  // The main window's chat font reaches the map through its font list: the cells take the
  // font chosen there (the first entry means the default, Arial).
  const std::string font = TheMainLink().FontListChoice();
  if (!font.empty())
    for (int k = 1; k < kCharCells; ++k) C[k].setFontName(font);
  const CellPlace last = CharCellPlace(kCharCells - 1);
  // The last pixel column and row the cells cover.
  const int gridRight = last.x + kCharCellW - 1;   // 632
  const int gridBottom = last.y + kCharCellH - 1;  // 184
  Move(Left(), Top(), static_cast<int>((gridRight + 24) * 15.6),
       static_cast<int>((gridBottom + 24) * 16.98529));
  setScreenMousePointer(vbDefault);
  CNL.setTop(gridBottom + 12 - CNL.Height() / 2 + 1);
  CentreLabel();
  DrawFrame();
}

void CharMapWindow::DrawFrame() {
  // A white field with a one-pixel sunken edge around the grid.
  const FrameBox f = CharGridFrame();
  Bevel3D(*this, f.x, f.y, f.w, f.h, 8, 15, 15, false, false, 1);
}

void CharMapWindow::CentreLabel() {
  CNL.setLeft((static_cast<int>(ScaleWidth()) - CNL.Width()) / 2);
}

void CharMapWindow::C_MouseMove(int k) {
  const std::string label = CharCellLabel(k);
  if (CNL.Caption() != label) CNL.setCaption(label);
}

void CharMapWindow::C_Click(int k) {
  const std::string text = CharCellInsert(k);
  if (!text.empty()) TheMainLink().TypeIntoInput(text);
  // The keyboard goes back to the line the character went into, so that the next Enter sends it;
  // the map stays over the window it belongs to for the next click.
  TheMainLink().Command("CMX");
}

void CharMapWindow::Cncl_Click() {
  Unload();
}

FormHolder<CharMapWindow>& CharMap() {
  static FormHolder<CharMapWindow> holder;
  return holder;
}

}  // namespace quilm
