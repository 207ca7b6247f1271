// The whiteboard window (Graf): its layout, the canvas in its scrolling viewport, the mouse
// and text box that build strokes, and the menu. The tool icons and the colour choice have
// files of their own.
#include "activities/whiteboard_window.h"

#include <algorithm>
#include <cmath>

#include "activities/rules/stroke_drawing.h"
#include "activities/rules/whiteboard_save_path.h"
#include "activities/whiteboard_tool_icons.h"
#include "core/shared_state.h"
#include "platform/colors.h"
#include "platform/keys.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "render/controls/file_picker.h"
#include "render/main_link.h"

namespace quilm {

namespace {

constexpr int kBar = 16;      // the viewport's scroll bars, in pixels
constexpr int kTextPad = 20;  // the text box is this much wider than its text

// Floor, not truncation, so a drag past the left or top edge rounds down: -0.5 gives -1, not 0.
int Whole(float v) {
  return static_cast<int>(std::floor(v));
}

}  // namespace

// Control arrays build each item from its index, so LBL's item 0 reads "Tools:" and item 4 reads
// "Colors". Clr's items below kOther take preset names. TXT, LBS, Lin and Crc are children of PC,
// so they scroll with it. canvas_ is declared last and is therefore built last, after PC exists.
GrafWindow::GrafWindow()
    : LBL([this](int i) { return std::make_unique<Label>(*this, i == 0 ? "Tools:" : "Colors"); }),
      TlB(*this),
      TSel(TlB),
      CLB(*this),
      CL(*this),
      CSel(CL),
      WD(*this),
      PC(static_cast<Control&>(WD)),
      HS(WD),
      VS(WD),
      SR(static_cast<Control&>(WD)),
      TXT(PC),
      LBS(PC),
      Lin(PC),
      Crc(PC),
      CLF(*this, "Pick a color:"),
      SC([this](int) { return std::make_unique<VScrollBar>(CLF); }),
      CS([this](int) { return std::make_unique<TextBox>(CLF); }),
      SCL([this](int i) { return std::make_unique<Label>(CLF, std::string(1, "RGB"[i])); }),
      ST(CLF),
      GO(CLF, "Ok"),
      UOM(*this, "Menu"),
      ECl(UOM, "Clear"),
      EID(UOM, "Ignore other user's drawings"),
      ESB(UOM, "Save as BMP..."),
      ELV(UOM, "Load vector file..."),
      ESV(UOM, "Save vector file..."),
      MCl(UOM, "Yahoo! &Colors"),
      Clr([this](int i) {
        return std::make_unique<Menu>(MCl,
                                      i < kOther ? kGrafPresets[static_cast<size_t>(i)].name : "OTHER...");
      }),
      canvas_(PC) {
  setCaption("Graffiti WhiteBoard!");
  setStartUpPosition(vbStartUpScreen);
  // The outer size is given in twips, because Form_Load grows the height by pixels times
  // kTwipsPerPixel. Once the scale mode is set, the child positions below are in pixels.
  Move(Left(), Top(), 9165, 5385);
  setScaleMode(vbPixels);

  LBL.Add(0).Move(7, 0, 60, 13);
  LBL.Add(4).Move(6, 171, 60, 13);
  TlB.setScaleMode(vbPixels);
  TlB.setBorderStyle(0);
  TlB.setAutoRedraw(true);
  // The palette is exactly 2 x 6 cells, 52 x 156 pixels.
  TlB.Move(7, 12, 2 * kCell, 6 * kCell);
  TSel.setDrawMode(vbInvert);
  TSel.setBorderStyle(0);
  // The mark is one pixel smaller than a cell and drawn in invert mode.
  TSel.Move(0, 0, 25, 25);
  CLB.Move(6, 186, 57, 25);
  CLB.setBackColor(vbBlack);
  CL.setScaleMode(vbPixels);
  CL.setBorderStyle(0);
  CL.setAutoRedraw(true);
  CL.setMousePointer(10);
  CL.Move(6, 215, 56, 139);
  CSel.setDrawMode(vbInvert);
  CSel.setBorderStyle(0);

  WD.setScaleMode(vbPixels);
  WD.setBorderStyle(0);
  PC.setScaleMode(vbPixels);
  PC.setBorderStyle(0);
  PC.setAutoRedraw(true);
  PC.setBackColor(vbWindowBackground);
  PC.setMousePointer(2);
  // Only the minimum is set here; WD_Resize sets the maxima from the canvas and viewport sizes.
  for (ScrollBar* bar : {static_cast<ScrollBar*>(&HS), static_cast<ScrollBar*>(&VS)}) bar->setMin(0);
  TXT.setBorderStyle(0);
  TXT.setVisible(false);
  LBS.setAutoSize(true);
  LBS.setUseMnemonic(false);
  LBS.setVisible(false);
  Lin.setVisible(false);
  Crc.setVisible(false);

  SetUpColorFrame();

  EID.setChecked(false);
  ELV.setEnabled(false);
  ESV.setEnabled(false);
  SetUpColorMenu();

  // Esc puts the window away as its close box does.
  onKeyDown = [this](int& key, int) {
    if (key != vbKeyEscape) return;
    // Setting the key to 0 swallows it before Unload runs.
    key = 0;
    Unload(vbFormControlMenu);
  };
  onLoad = [this] { Form_Load(); };
  onResize = [this] { Form_Resize(); };
  // Closing only hides: the drawing and the settings stay for the whole run, and the program's
  // end is refused in the same way.
  onQueryUnload = [this](int& cancel, int) {
    cancel = 1;
    Hide();
  };
  WD.onResize = [this] { WD_Resize(); };
  // A canvas that changes size starts again at the viewport's corner.
  PC.onResize = [this] { PC.Move(0, 0); };
  TlB.onMouseDown = [this](int b, int s, float x, float y) { TlB_MouseDown(b, s, x, y); };
  CL.onMouseDown = [this](int b, int s, float x, float y) { CL_MouseDown(b, s, x, y); };
  PC.onMouseDown = [this](int b, int s, float x, float y) { PC_MouseDown(b, s, x, y); };
  PC.onMouseMove = [this](int b, int s, float x, float y) { PC_MouseMove(b, s, x, y); };
  PC.onMouseUp = [this](int b, int s, float x, float y) { PC_MouseUp(b, s, x, y); };
  // Both a finished change and each step of a thumb drag move the canvas, so it follows the thumb
  // while dragging.
  HS.onChange = HS.onScroll = [this] { HS_Change(); };
  VS.onChange = VS.onScroll = [this] { VS_Change(); };
  HS.onGotFocus = VS.onGotFocus = [this] { PC.SetFocus(); };
  ST.onClick = [this] { ST_Click(); };
  GO.onClick = [this] { GO_Click(); };
  TXT.onChange = [this] { TXT_Change(); };
  TXT.onKeyPress = [this](int& key) { TXT_KeyPress(key); };
  // Leaving the box throws away what was typed into it.
  TXT.onLostFocus = [this] { TXT.setText(""); };
  LBS.onChange = [this] { LBS_Change(); };
  UOM.onClick = [this] { UOM_Click(); };
  ECl.onClick = [this] { ECl_Click(); };
  EID.onClick = [this] { EID_Click(); };
  ESB.onClick = [this] { ESB_Click(); };
}

void GrafWindow::Form_Load() {
  GrafTool = 1;
  // The box takes the size of LBS's measured text plus padding, as LBS_Change does later.
  TXT.Move(TXT.Left(), TXT.Top(), LBS.Width() + kTextPad, std::max(LBS.Height(), 1));
  // The canvas is as large as the screen, so no scaling takes place between users.
  PC.Move(0, 0, ScreenWidth() / TwipsPerPixelX(), ScreenHeight() / TwipsPerPixelY());
  PC.Cls();
  DrawToolPicture(TlB);
  PaintPalettes();
  // This marks the square inset a quarter-cell into the first cell of the palette's second row.
  MarkCell(ColumnWidth() / 4, RowHeight() + RowHeight() / 4, ColumnWidth() / 2, RowHeight() / 2);
  // The window's first size is given with its frame, which a menu bar and a desktop's own frame
  // can make taller than the design's: the window grows until the palette's last row shows.
  const int hidden = CL.Top() + CL.Height() + CL.Left() - static_cast<int>(ScaleHeight());
  if (hidden > 0) Move(Left(), Top(), Width(), Height() + hidden * kTwipsPerPixel);
  // Form_Resize is called directly, so the layout runs even when the height was not changed.
  Form_Resize();
}

void GrafWindow::Form_Resize() {
  const int sw = static_cast<int>(ScaleWidth()), sh = static_cast<int>(ScaleHeight());
  CLF.Move((sw - CLF.Width()) / 2, (sh - CLF.Height()) / 2);
  const int left = 2 * TlB.Left() + TlB.Width();
  // The viewport fills the area right of the tool palette, with the palette's left margin kept on
  // both sides: left = 2 x 7 + 52 = 66. Both sizes are clamped at 0 for a tiny window.
  WD.Move(left, TlB.Top(), std::max(0, sw - TlB.Width() - 2 * TlB.Left()), std::max(0, sh - TlB.Top()));
  // The frame is brought to the front so it stays over the viewport that was just moved.
  CLF.ZOrder(0);
}

void GrafWindow::WD_Resize() {
  const int w = static_cast<int>(WD.ScaleWidth()), h = static_cast<int>(WD.ScaleHeight());
  VS.Move(std::max(0, w - kBar), 0, kBar, std::max(0, h - kBar));
  HS.Move(0, std::max(0, h - kBar), std::max(0, w - kBar), kBar);
  SR.Move(std::max(0, w - kBar), std::max(0, h - kBar), kBar, kBar);
  // The part of the viewport the bars leave free shows the canvas.
  const int viewW = std::max(1, w - kBar), viewH = std::max(1, h - kBar);
  // The bar's maximum is how far the canvas overhangs the view. A 1920-pixel canvas in a 600-pixel
  // view gives 1320; a canvas smaller than the view gives 0.
  HS.setMax(std::max(0, PC.Width() - viewW));
  VS.setMax(std::max(0, PC.Height() - viewH));
  HS.setLargeChange(viewW);
  VS.setLargeChange(viewH);
  // Clicking a bar's arrow moves a third of the view, and never less than 1 pixel.
  HS.setSmallChange(std::max(1, viewW / 3));
  VS.setSmallChange(std::max(1, viewH / 3));
  // The bars take their values from the canvas's current offset, so a resize keeps the scroll
  // position.
  HS.setValue(-PC.Left());
  VS.setValue(-PC.Top());
  // The bars and the corner square are raised above the canvas, their sibling inside WD.
  VS.ZOrder(0);
  HS.ZOrder(0);
  SR.ZOrder(0);
}

void GrafWindow::HS_Change() {
  // The offset is the bar's value negated: a value of 100 puts canvas column 100 at the viewport's
  // left edge.
  PC.setLeft(-HS.Value());
}

void GrafWindow::VS_Change() {
  PC.setTop(-VS.Value());
}

void GrafWindow::TlB_MouseDown(int, int, float x, float y) {
  // For example, a click at (30, 60) gives column 1, row 2, so cell 5, the filled rectangle.
  const int col = Whole(x / kCell), row = Whole(y / kCell);
  const int cell = col + 2 * row;
  TSel.Move(col * kCell, row * kCell);
  FillOn = FilledCell(cell);
  // The mark and FillOn follow any click, but the tool changes only for cells 0 to 11. One is
  // subtracted because GrafTool holds the tool number minus 1.
  if (cell >= 0 && cell < static_cast<int>(kCellTool.size()))
    GrafTool = kCellTool[static_cast<size_t>(cell)] - 1;
}

void GrafWindow::Send(const std::string& stroke) {
  // The stroke is wrapped by GraffitiBody and tagged with SvcGraffiti as a one-character string.
  // Nothing is drawn locally; the relayed copy is what gets drawn.
  TheMainLink().SendPacket(GraffitiBody(stroke), std::string(1, static_cast<char>(SvcGraffiti)));
}

void GrafWindow::PC_MouseDown(int button, int, float fx, float fy) {
  // A right click opens the menu and starts no stroke.
  if (button == kRightButton) {
    PopupMenu(UOM);
    return;
  }
  const int x = Whole(fx), y = Whole(fy);
  const int tool = GrafTool + 1;
  // The stroke records the wire colour, and the press point is kept as the anchor for the rubber
  // bands.
  Stroke.Press(tool, GrafColor, FillOn, x, y);
  pressX_ = x;
  pressY_ = y;
  if (tool == kToolText) {
    const Settings& set = TheSettings();
    // TXT and LBS get the same font, so LBS's measured size fits the typed text.
    for (Control* c : {static_cast<Control*>(&TXT), static_cast<Control*>(&LBS)}) {
      c->setFontName(set.DefFontName);
      c->setFontSize(set.DefFontSize);
    }
    LBS_Change();
    TXT.Move(x, y);
    TXT.setVisible(true);
    TXT.SetFocus();
    TXT.setForeColor(GrafDrawColor);
    const long under = PC.Point(static_cast<float>(x), static_cast<float>(y));
    // The box's background matches the canvas pixel under the press. A negative Point result falls
    // back to the canvas's back colour.
    TXT.setBackColor(under < 0 ? PC.BackColor() : under);
  } else {
    TXT.setVisible(false);
  }
  Lin.setBorderColor(GrafDrawColor);
  Crc.setBorderColor(GrafDrawColor);
  Crc.setFillColor(GrafDrawColor);
  // Both ellipse tools preview as a whole oval.
  Crc.setShape(tool == kToolRectangle ? vbShapeRectangle : vbShapeOval);
  Crc.setFillStyle(FillOn ? vbFSSolid : vbFSTransparent);
  Lin.MoveEnds(x, y, x, y);
  // Both previews start at zero size at the press point; only the one matching the tool is shown.
  Crc.Move(x, y, 0, 0);
  if (tool == kToolLine) Lin.setVisible(true);
  if (tool == kToolRectangle || tool == kToolEllipse || tool == kToolHalfEllipse) Crc.setVisible(true);
}

void GrafWindow::PC_MouseMove(int button, int, float fx, float fy) {
  // This handler acts only while the left button is held and a stroke is open.
  if ((button & kLeftButton) == 0 || !Stroke.Open()) return;
  const int x = Whole(fx), y = Whole(fy);
  // When Move returns a piece of the stroke, that piece is sent at once, before the button is
  // released.
  if (const std::optional<std::string> cut = Stroke.Move(true, x, y)) Send(*cut);
  Lin.MoveEnds(pressX_, pressY_, x, y);
  // The box runs from the smaller corner with absolute sizes, so dragging up and to the left
  // works. A press at (50, 50) with the pointer at (20, 30) gives a box at (20, 30), 30 x 20 in
  // size.
  Crc.Move(std::min(pressX_, x), std::min(pressY_, y), std::abs(x - pressX_), std::abs(y - pressY_));
}

void GrafWindow::PC_MouseUp(int, int, float fx, float fy) {
  // The tool is read before Release is called.
  const bool text = Stroke.Tool() == kToolText;
  if (const std::optional<std::string> stroke = Stroke.Release(Whole(fx), Whole(fy), TXT.Text())) {
    // The text box is hidden only when Release yields a stroke to send.
    if (text) TXT.setVisible(false);
    Send(*stroke);
  }
  TXT.setText("");
  Lin.setVisible(false);
  Crc.setVisible(false);
}

void GrafWindow::TXT_Change() {
  LBS.setCaption(TXT.Text());
}

void GrafWindow::LBS_Change() {
  // The box grows with its text.
  TXT.Move(TXT.Left(), TXT.Top(), LBS.Width() + kTextPad, std::max(LBS.Height(), 1));
}

void GrafWindow::TXT_KeyPress(int& keyAscii) {
  // 13 is Enter and 27 is Escape. Setting keyAscii to 0 keeps either key out of the box.
  if (keyAscii == 13) {
    keyAscii = 0;
    // An empty box sends nothing and stays where it is, waiting for its text.
    if (const std::optional<std::string> stroke = Stroke.Release(TXT.Left(), TXT.Top(), TXT.Text())) {
      TXT.setVisible(false);
      TXT.setText("");
      Send(*stroke);
    }
  } else if (keyAscii == 27) {
    keyAscii = 0;
    TXT.setVisible(false);
    TXT.setText("");
  }
}

void GrafWindow::UOM_Click() {
  TXT.setVisible(false);
}

void GrafWindow::ECl_Click() {
  // Only the local canvas is cleared; nothing is sent.
  PC.Cls();
}

void GrafWindow::EID_Click() {
  EID.setChecked(!EID.Checked());
}

void GrafWindow::ESB_Click() {
  const std::string chosen =
      PickPath({PickerMode::kAll, kGrafDefaultFile, "*.BMP", {}, "whiteboard picture"}, this);
  const std::string path = GrafSavePath(chosen);
  // An empty path ends the save without writing anything.
  if (path.empty()) return;
  // The whole canvas, strokes only: the previews and the text box lie over it, not in it.
  if (!SavePicture(PC.Image(), path)) MsgBox("Error: I had a problen saving the bitmap.", vbOKOnly);
}

void GrafWindow::GrafDraw(const std::string& data, int kind) {
  ::quilm::GrafDraw(canvas_, data, kind);
}

FormHolder<GrafWindow>& Graf() {
  // The holder is a function-local static, so it is built on the first call and kept for the rest
  // of the run.
  static FormHolder<GrafWindow> holder;
  return holder;
}

}  // namespace quilm
