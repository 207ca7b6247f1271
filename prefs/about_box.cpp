/*
 * Builds the about box and answers its events. The constructor lays out the logo, the label table
 * and the OK button, and hooks up the handlers. Form_Load fills in the home-page address and
 * centres the labels, logo and button. Form_Resize draws the bevelled frames, and LBL_Click opens
 * or copies the link-coloured labels. AboutBox holds the one holder through which the box is
 * shown.
 */
#include "prefs/about_box.h"

#include "core/numbers.h"
#include "core/shared_state.h"
#include "platform/colors.h"
#include "platform/logo.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "prefs/bevel_3d.h"
#include "render/main_link.h"
#include "render/media.h"

#ifndef QUILM_VERSION
#define QUILM_VERSION "0.0.0"
#endif

namespace quilm {

namespace {

constexpr long kLinkColor = 0x800000;  // RGB(0, 0, 128)

struct LabelPlace {
  int index, x, y, w, h;  // w, h of 0: sized to the text
  bool centred;
  const char* text;
};

// The first field is the label's key in LBL, not its position. Label 5 starts empty and gets the
// home page in Form_Load. Labels given a width are centred and wrap; the others size themselves to
// their text, starting from a 10 by 16 placeholder.
const LabelPlace kLabels[] = {
    {1, 21, 122, 0, 0, false, "Quilm " QUILM_VERSION ", written by the Quilm developers."},
    {4, 21, 142, 0, 0, false, "Chat name: Hexlarkin9 or OrvanWildrun"},
    {5, 23, 160, 0, 0, false, ""},
    {2, 21, 174, 0, 0, false, "quilm-developers@quilm.example.org"},
    {3, 19, 197, 333, 58, true,
     "Quilm was made to make chatting in the Yahoo! Chat service's new chat system better. Comments "
     "and suggestions are welcome."},
    {7, 17, 254, 333, 37, true, "Special thanks to my 'BETA' testers (in no particular order);"},
    {6, 19, 289, 339, 67, true,
     "Everyone who tried the early builds, sent a bug report or asked for one more feature."},
};

}  // namespace

AboutBoxWindow::AboutBoxWindow()
    : CBot(*this), LBL([this](int) { return std::make_unique<Label>(*this); }), Ok(*this), Skin(*this) {
  // No caption bar, but the desktop names the window in its lists: by the program's name as
  // users know it, not the file's ("quilm").
  setCaption("Quilm");
  setBorderStyle(vbBSNone);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpScreen);
  setScaleMode(vbPixels);
  // The window's own size is given in twips, 15 to a pixel, so the box is 373 by 415 pixels. Its
  // controls are then placed in pixels, per the scale mode.
  Move(Left(), Top(), 373 * 15, 415 * 15);
  CBot.Move(43, 27, 266, 88);
  CBot.setPicture(ProgramLogo(266, 88));
  LBL.onAdd = [this](Label& label, int index) { label.onClick = [this, index] { LBL_Click(index); }; };
  for (const LabelPlace& place : kLabels) {
    Label& label = LBL.Add(place.index);
    label.setBackStyle(0);
    label.setFontName("Arial");
    label.setFontSize(9.75);
    label.setForeColor(vbWindowText);
    label.setWordWrap(place.centred);
    label.setAutoSize(!place.centred);
    if (place.centred) label.setAlignment(2);
    label.Move(place.x, place.y, place.w > 0 ? place.w : 10, place.h > 0 ? place.h : 16);
    label.setCaption(place.text);
  }
  // Labels 2 and 5 are the clickable ones. LBL_Click copies a label only if it has this colour,
  // and it opens label 5 as an address instead.
  for (int link : {2, 5}) {
    LBL[link].setForeColor(kLinkColor);
    LBL[link].setMousePointer(vbUpArrow);
  }
  LBL[5].setFontSize(8.25);
  Ok.Move(110, 375, 129, 25);
  Ok.setPicture(OkButtonPicture(60, 19));
  Ok.setDefault(true);
  Ok.setCancel(true);

  onLoad = [this] { Form_Load(); };
  onActivate = [this] { Form_Activate(); };
  onResize = [this] { Form_Resize(); };
  Ok.onClick = [this] { Ok_Click(); };
}

void AboutBoxWindow::Form_Load() {
  LBL[5].setCaption(TheSettings().HomeURL);
  const int width = static_cast<int>(ScaleWidth());
  const auto centre = [width](Control& c) { c.setLeft((width - c.Width()) / 2); };
  // Only labels 1 to 6 are centred; label 7 keeps its x of 17. With a width of 373, OK (129 wide)
  // gets left (373 - 129) / 2 = 122.
  for (int i = 1; i <= 6; ++i) centre(LBL[i]);
  centre(CBot);
  centre(Ok);
  // Above every other window, and given the keyboard when the menu opens it, so that Enter and Esc
  // press its OK.
  SetTopMost(true, true);
}

void AboutBoxWindow::Form_Activate() {
  // Top-most since its load, where it stays. Asked again each time, it would take the keyboard
  // back from a window opened after it.
  if (!TopMost()) SetTopMost(true, true);
}

void AboutBoxWindow::Form_Resize() {
  Skin.Refresh();
  setAutoRedraw(true);
  const int w = static_cast<int>(ScaleWidth());
  const int h = static_cast<int>(ScaleHeight());
  // m is the margin below OK: a height of 415 with OK at 375 and 25 high gives m = 15. The inner
  // frame starts m in and ends m / 2 + 1 pixels above OK's top.
  const int m = h - Ok.Top() - Ok.Height();
  struct Frame {
    int x, y, w, h, tl, br;
    bool outline, inner;
    int thickness;
  };
  const Frame frames[] = {
      {0, 0, w - 1, h - 1, 15, 8, true, false, 2},
      {m, m, w - 1 - 2 * m, CInt(h - 1 - 2.5 * m - Ok.Height()), 8, 15, false, true, 2},
      {Ok.Left() - 1, Ok.Top() - 1, Ok.Width() + 1, Ok.Height() + 1, 8, 15, false, false, 1},
  };
  for (const Frame& f : frames)
    Bevel3D(*this, f.x, f.y, f.w, f.h, f.tl, f.br, -1, f.outline, f.inner, f.thickness);
}

void AboutBoxWindow::LBL_Click(int index) {
  if (index == 5) {
    OpenURL(LBL[5].Caption());
    return;
  }
  // Plain text labels ignore clicks.
  if (LBL[index].ForeColor() != kLinkColor) return;
  TheMainLink().SetClipboardText(LBL[index].Caption());
  MsgBox("The text you just clicked has been copied to the ClipBoard.", vbOKOnly);
}

void AboutBoxWindow::Ok_Click() {
  Unload();
}

FormHolder<AboutBoxWindow>& AboutBox() {
  // One holder for the program, shared by every opening of the box.
  static FormHolder<AboutBoxWindow> holder;
  return holder;
}

}  // namespace quilm
