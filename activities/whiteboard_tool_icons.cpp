// The whiteboard's tool palette picture: each tool drawn by hand in its cell.
#include "activities/whiteboard_tool_icons.h"

#include <string>

#include "activities/drawing_canvas.h"
#include "activities/rules/stroke_drawing.h"
#include "platform/colors.h"

namespace quilm {

// Each of the 12 cells gets a grey frame first, then its own drawing, placed by offsets from the
// cell's top-left corner so the pictures lie over the frames.
void DrawToolPicture(PictureBox& box) {
  box.setBackColor(vbButtonFace);
  DrawingCanvas pen(box);
  // Cell n sits at column n % 2, row n / 2: cell 5 gives (26, 52), the same index col + 2 x row
  // that a click on the palette computes.
  auto cell = [](int n, int& x, int& y) {
    x = (n % 2) * kCell;
    y = (n / 2) * kCell;
  };
  int x = 0, y = 0;
  for (int n = 0; n < 12; ++n) {
    cell(n, x, y);
    box.Line(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + kCell - 1),
             static_cast<float>(y + kCell - 1), RGB(128, 128, 128), kBox);
  }
  const long ink = vbBlack;
  cell(0, x, y);  // pen: a scribble
  box.Line(x + 6, y + 18, x + 12, y + 8, ink);
  box.Line(x + 12, y + 8, x + 19, y + 16, ink);
  cell(1, x, y);  // eraser: a white block
  // The white fill goes down before the black outline of the same rectangle, which would otherwise
  // be painted over.
  box.Line(x + 6, y + 8, x + 19, y + 17, vbWhite, kFilledBox);
  box.Line(x + 6, y + 8, x + 19, y + 17, ink, kBox);
  cell(2, x, y);
  box.Line(x + 5, y + 20, x + 20, y + 5, ink);
  cell(3, x, y);
  // The font settings and the current position must be set before Print, which draws at CurrentX
  // and CurrentY.
  box.setFontName("Arial");
  box.setFontSize(11);
  box.setFontBold(true);
  box.setForeColor(ink);
  box.setCurrentX(x + 8);
  box.setCurrentY(y + 4);
  box.Print("A");
  cell(4, x, y);
  box.Line(x + 5, y + 7, x + 20, y + 18, ink, kBox);
  cell(5, x, y);
  box.Line(x + 5, y + 7, x + 20, y + 18, ink, kFilledBox);
  // Cells 6 and 7 hold whole ellipses and cells 8 and 9 half ones, which start and end 3 pixels
  // lower; FilledCell adds the filled flag for 7 and 9.
  for (int n : {6, 7, 8, 9}) {
    cell(n, x, y);
    const bool whole = n < 8;
    const int top = whole ? y + 7 : y + 10;
    GrafOval(pen, x + 4, top, x + 21, whole ? y + 19 : y + 22, ink,
             (whole ? kOvalWhole : 0) | (FilledCell(n) ? kOvalFilled : 0));
  }
  cell(10, x, y);
  // Cell 10's picture goes through GrafDraw, the routine that draws relayed strokes, with the
  // cell's corner plus 5 pixels written as decimal text.
  GrafDraw(pen,
           "7\x01"
           "0\x01" +
               std::to_string(x + 5) + "\x01" + std::to_string(y + 5),
           1);
  cell(11, x, y);
  // The box's foreground colour stays red after this cell.
  box.setForeColor(RGB(255, 0, 0));
  box.setCurrentX(x + 5);
  box.setCurrentY(y + 4);
  box.Print("Y!");
}

}  // namespace quilm
