#pragma once
// The character map's grid and the bevelled frames drawn around it and in the about box. No
// Qt: Bevel3D's drawing is a list of steps the window hands to its canvas.
#include <string>
#include <vector>

namespace quilm {

constexpr int kCharCells = 256;
constexpr int kCharCols = 32;
constexpr int kCharCell0X = 24, kCharCell0Y = 40;
constexpr int kCharCellW = 20, kCharCellH = 19;

struct CellPlace {
  int x, y;
};
// Cell k's top-left corner: neighbours overlap by one pixel so their borders merge.
CellPlace CharCellPlace(int k);
// The text a cell shows: the character itself, "&&" for the ampersand (one "&" shown), nothing
// for code 0.
std::string CharCellText(int k);
// What a click on cell k types into the input line. Cell 0 types nothing: a byte 00 at the
// start of the input line would mean "send unchanged".
std::string CharCellInsert(int k);
// The label under the grid for cell k.
std::string CharCellLabel(int k);
// The frame around the grid: x, y, w, h.
struct FrameBox {
  int x, y, w, h;
};
FrameBox CharGridFrame();

// One step of a bevelled frame, in the target's pixels.
struct BevelStep {
  enum Kind { FilledBox, Outline, Line } kind;
  int x1, y1, x2, y2;
  int color;  // a VGA palette number (0 to 15); outlines are black (0)
};
// The steps of Bevel3D(x, y, w, h, topLeft, bottomRight, fill, outline, inner, thickness): fill
// (when fill >= 0), the black outline, then per edge pixel the top, bottom, left and right edge
// lines, then the inner outline.
std::vector<BevelStep> Bevel3D(int x, int y, int w, int h, int topLeft, int bottomRight, int fill,
                               bool outline, bool inner, int thickness);
// The palette's RGB value (red + 256 green + 65536 blue) of a VGA colour number.
long VgaColor(int number);

}  // namespace quilm
