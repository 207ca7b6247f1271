// The splash window (Lod) shown while the client starts and while it saves its preferences.
#include "mainwin/splash_window.h"

#include "platform/colors.h"
#include "platform/system.h"

namespace quilm {

LodWindow::LodWindow() : LBL([this](int) { return std::make_unique<Label>(*this); }), St(*this) {
  setCaption("Loading...");
  setBorderStyle(vbBSNone);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpScreen);
  setBackColor(RGB(0, 0, 128));
  // The window is centred on the screen by taking half the space left over on each side: on a
  // screen 15360 twips wide, the left edge is (15360 - 3750) / 2 = 5805.
  Move((ScreenWidth() - 3750) / 2, (ScreenHeight() - 1125) / 2, 3750, 1125);
  struct Look {
    const char* text;
    double size;
    long color;
    int top;
  };
  // Row 0 starts with no text and row 1 holds the title; the tops of 150 and 380 put them one
  // above the other.
  const Look looks[] = {{"", 8.25, vbGreen, 150}, {"Loading Chat Client...", 15, vbYellow, 380}};
  for (int i = 0; i < 2; ++i) {
    Label& label = LBL.Add(i);
    label.setFontName("Arial");
    label.setFontSize(looks[i].size);
    label.setForeColor(looks[i].color);
    label.setBackStyle(0);
    label.setAutoSize(true);
    label.setCaption(looks[i].text);
    // The label is placed at the left edge for now; Centre moves it later, once the window's width
    // is in effect.
    label.Move(0, looks[i].top, label.Width(), label.Height());
    label.onChange = [this, i] { LBL_Change(i); };
  }
  St.setFontName("Arial");
  St.setFontSize(6.75);
  St.setForeColor(vbWhite);
  St.setBackStyle(0);
  St.setAutoSize(true);
  St.Move(0, 800, St.Width(), St.Height());
  St.onChange = [this] { St_Change(); };
  onLoad = [this] { Form_Load(); };
  onActivate = [this] { Form_Activate(); };
}

void LodWindow::Form_Load() {
  const int w = Width() / TwipsPerPixelX();
  const int h = Height() / TwipsPerPixelY();
  // Width and Height are in twips, but the region needs pixels; passing corner sizes equal to the
  // whole width and height makes the region oval.
  SetRoundRectRegion(0, 0, w, h, w, h);
  DoEvents();
  LBL.ForEach([this](Label& label, int) { Centre(label); });
  Centre(St);
}

void LodWindow::Form_Activate() {
  // Above every other window, without taking the focus from the one the user works in.
  SetTopMost(true, false);
}

void LodWindow::LBL_Change(int index) {
  Centre(LBL[index]);
  Refresh();
}

void LodWindow::St_Change() {
  Centre(St);
  Refresh();
}

void LodWindow::Centre(Label& label) {
  // Only the left edge changes: with a window 3750 wide and a label 1500 wide, the left edge
  // becomes 1875 - 750 = 1125.
  label.Move(Width() / 2 - label.Width() / 2, label.Top(), label.Width(), label.Height());
}

FormHolder<LodWindow>& Lod() {
  static FormHolder<LodWindow> holder;
  return holder;
}

}  // namespace quilm
