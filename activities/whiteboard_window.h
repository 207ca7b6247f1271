#pragma once
// The whiteboard window: a canvas as large as the screen in a scrolling viewport, the tool and
// colour palettes, the preset-colour menu, the custom-colour frame and the text box. The mouse
// on the canvas builds strokes that go to the chat server; nothing is drawn when a stroke is
// sent: every stroke, the user's own included, is drawn by GrafDraw when the server relays it,
// also while the window is hidden. Closing the window only hides it, so the drawing, the tool,
// the colour and the ignore setting last the whole run.
#include <cstdint>
#include <string>

#include "activities/drawing_canvas.h"
#include "activities/rules/stroke_text.h"
#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/menu.h"
#include "platform/picture_box.h"
#include "platform/scroll_bar.h"
#include "platform/shapes.h"
#include "platform/text_box.h"

namespace quilm {

class GrafWindow : public Form {
 public:
  GrafWindow();

  // "OTHER..." in the colour menu, after the ten presets.
  static constexpr int kOther = 10;

  // --- Controls ---
  ControlArray<Label> LBL;  // 0 "Tools:", 4 "Colors"
  PictureBox TlB;           // the tool palette: 2 columns x 6 rows of 26-pixel cells
  Shape TSel;               // marks the selected tool cell
  PictureBox CLB;           // the current colour
  PictureBox CL;            // the colour palette: the custom row, then 8 rows of 2 colours
  Shape CSel;               // marks the selected palette cell
  PictureBox WD;            // the viewport that holds the canvas
  PictureBox PC;            // the canvas, as large as the screen
  HScrollBar HS;
  VScrollBar VS;
  PictureBox SR;                // the corner between the bars
  TextBox TXT;                  // the text tool's entry box, inside the canvas
  Label LBS;                    // measures the typed text to size TXT
  LineShape Lin;                // rubber band of the line tool
  Shape Crc;                    // rubber band of the rectangle and ellipse tools
  Frame CLF;                    // "Pick a color:"
  ControlArray<VScrollBar> SC;  // red, green, blue: 255 at the top
  ControlArray<TextBox> CS;     // their values
  ControlArray<Label> SCL;      // "R", "G", "B"
  PictureBox ST;                // the custom colour's sample
  CommandButton GO;             // "Ok"
  Menu UOM;                     // "Menu", on the menu bar and popped up over the canvas
  Menu ECl, EID, ESB, ELV, ESV, MCl;
  ControlArray<Menu> Clr;  // the ten presets and "OTHER..."

  // --- State ---
  int GrafTool = 1;        // the tool number minus 1
  int32_t GrafColor = 0;   // wire form
  long GrafDrawColor = 0;  // display form, for the previews and the text box
  bool FillOn = false;
  StrokeBuilder Stroke;  // StrokeBuf

  // Draws one relayed stroke on the canvas (the received path; the window may be hidden).
  void GrafDraw(const std::string& data, int kind);

  // --- Handlers ---
  void Form_Load();
  void Form_Resize();
  void WD_Resize();
  void TlB_MouseDown(int button, int shift, float x, float y);
  void CL_MouseDown(int button, int shift, float x, float y);
  void Clr_Click(int index);
  void SC_Change(int index);
  void CS_Change(int index);
  void ST_Click();
  void GO_Click();
  void PC_MouseDown(int button, int shift, float x, float y);
  void PC_MouseMove(int button, int shift, float x, float y);
  void PC_MouseUp(int button, int shift, float x, float y);
  void TXT_Change();
  void TXT_KeyPress(int& keyAscii);
  void LBS_Change();
  void UOM_Click();
  void ECl_Click();
  void EID_Click();
  void ESB_Click();
  void HS_Change();
  void VS_Change();

 private:
  // The custom-colour frame's bars, boxes and sample, and the colour menu's items.
  void SetUpColorFrame();
  void SetUpColorMenu();
  void Send(const std::string& stroke);
  void PaintPalettes();
  void MarkCell(int left, int top, int width, int height);
  void ShowColor(long drawColor);
  // Checks one item of the colour menu alone.
  void CheckColorItem(int index);
  // The palette's row height and column width.
  int RowHeight() const;
  int ColumnWidth() const;
  int pressX_ = 0, pressY_ = 0;
  DrawingCanvas canvas_;
};

// The one whiteboard of the program, made on first use (hidden).
FormHolder<GrafWindow>& Graf();

}  // namespace quilm
