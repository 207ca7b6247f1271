#pragma once
// The whiteboard's tool palette: its cells, the tool each cell chooses, and the hand-drawn
// picture of the tools that fills it (our own drawings, in the cells' order).
#include <array>

#include "activities/rules/stroke_text.h"
#include "platform/picture_box.h"

namespace quilm {

// The tool palette's cells, in pixels: 2 columns x 6 rows.
inline constexpr int kCell = 26;

// The tool of each palette cell (column + 2 x row).
inline constexpr std::array<int, 12> kCellTool = {
    kToolPen,     kToolEraser,  kToolLine,        kToolText,        kToolRectangle, kToolRectangle,
    kToolEllipse, kToolEllipse, kToolHalfEllipse, kToolHalfEllipse, kToolSmiley,    kToolStamp};
// Whether a cell holds the filled variant of its tool.
constexpr bool FilledCell(int cell) {
  return cell == 5 || cell == 7 || cell == 9;
}

// Draws each tool in its cell of the palette's picture.
void DrawToolPicture(PictureBox& box);

}  // namespace quilm
