#include "activities/rules/stroke_drawing.h"

#include <algorithm>
#include <cmath>

#include "activities/rules/stroke_text.h"
#include "core/shared_state.h"

namespace quilm {

namespace {

constexpr long kBlack = 0x000000;
constexpr long kYellow = 0x00FFFF;  // red and green
constexpr long kPureRed = 0x0000FF;
constexpr long kWhite = 0xFFFFFF;
constexpr int kEraserWidth = 10;
// Not pi: the upper arc ends a little below the left end of the diameter.
constexpr double kHalfTurn = 3.15;

bool Fits16(int v) {
  return v >= -32768 && v <= 32767;
}

// An oval of the face whose corners are computed in 16 bits: one that overflows is left out.
void FaceOval(GrafCanvas& pc, int x1, int y1, int x2, int y2, long color, int flags) {
  if (Fits16(x1) && Fits16(y1) && Fits16(x2) && Fits16(y2)) GrafOval(pc, x1, y1, x2, y2, color, flags);
}

// The smiley face with its top left corner at (x, y), whatever the stroke's colour.
void Face(GrafCanvas& pc, int x, int y) {
  FaceOval(pc, x, y, x + 16, y + 16, kYellow, kOvalWhole | kOvalFilled);
  FaceOval(pc, x, y, x + 16, y + 16, kBlack, kOvalWhole);
  FaceOval(pc, x + 12, y + 12, x + 4, y + 5, kBlack, 0);  // the mouth: the lower half
  FaceOval(pc, x + 5, y + 3, x + 6, y + 6, kBlack, kOvalWhole);
  FaceOval(pc, x + 9, y + 3, x + 10, y + 6, kBlack, kOvalWhole);
}

// The tools that draw a segment (a line, box or oval) from each point to the one before.
bool DrawsSegments(int tool) {
  return tool == kToolPen || tool == kToolEraser || IsShapeTool(tool);
}

void Stamp(GrafCanvas& pc, int x, int y) {
  const bool bold = pc.FontBold();
  pc.SetFontBold(true);
  pc.SetForeColor(kPureRed);
  pc.Print(x, y, "Y!");
  pc.SetFontBold(bold);
}

}  // namespace

void GrafOval(GrafCanvas& pc, double x1, double y1, double x2, double y2, long color, int flags) {
  const double w = std::fabs(x1 - x2);
  const double h = std::fabs(y1 - y2);
  const double cx = x1 + (x2 - x1) / 2;
  const double cy = y1 + (y2 - y1) / 2;
  const double radius = std::max(w, h) / 2;
  const double aspect = w == 0 ? 1000000.0 : h / w;
  const bool filled = (flags & kOvalFilled) != 0;
  if (filled) {
    pc.SetFillColor(color);
    pc.SetFillSolid(true);
  }
  if (flags & kOvalWhole) {
    pc.Ellipse(cx, cy, radius, color, aspect);
  } else {
    if (filled) pc.Line(x1, cy, x2 - 1, cy, color);
    if (y1 > y2)
      pc.Arc(cx, cy, radius, color, kHalfTurn, 0, aspect);
    else
      pc.Arc(cx, cy, radius, color, 0, kHalfTurn, aspect);
  }
  if (filled) pc.SetFillSolid(false);
}

void GrafDraw(GrafCanvas& pc, std::string_view data, int /*kind*/) {
  StrokeFields fields(data);
  int i = 0;
  int tool = 0;
  long color = kBlack;
  int x = 0, y = 0, px = 0, py = 0;
  bool fill = false, fillRead = false;
  int last = 0;                    // the numeric field read last: what a field that does not fit takes
  int width = -1;                  // the line width this stroke has set
  int budget = kStrokeDrawBudget;  // what is left of this stroke's budget of points
  std::string_view field;
  // The stroke's head (tool, colour, first point, a shape's fill flag), and every field of the
  // tools that draw at each one.
  for (;; ++i) {
    if (i >= 4 && DrawsSegments(tool) && (fillRead || !IsShapeTool(tool))) break;
    if (!fields.Next(field)) return;
    // The face and the stamp draw at every field from their point's y on, the text at every
    // field after it.
    const bool draws =
        (i >= 3 && (tool == kToolSmiley || tool == kToolStamp)) || (i >= 4 && tool == kToolText);
    if (draws && budget-- == 0) return;
    if (i == 1) {
      color = ARGB2Clr(ReadColorField(field));
      pc.SetCopyMode();
      pc.SetFillColor(color);
      pc.SetForeColor(color);
      continue;
    }
    const int v = ReadCoordinate(field, last);
    last = v;
    if (i == 0) tool = v;
    if (tool == kToolSmiley && i >= 3) Face(pc, x, v);
    if (tool == kToolStamp && i >= 3) Stamp(pc, x, v);
    if (tool == kToolText && i >= 4) {
      const Settings& set = TheSettings();
      pc.SetFont(set.DefFontName, set.DefFontSize);
      pc.Print(x, y, field);
    }
    if (i == 4 && IsShapeTool(tool) && !fillRead) {
      fill = ReadFillFlag(field);
      fillRead = true;
      i = 3;  // the end point is read as fields 4 and 5
      continue;
    }
    if (i < 2) continue;
    const int w = tool == kToolEraser ? kEraserWidth : 1;
    if (tool == kToolEraser) color = kWhite;
    if (w != width) {
      pc.SetDrawWidth(w);
      width = w;
    }
    if (i % 2 == 0) {
      x = v;
      continue;
    }
    y = v;
    px = x;
    py = y;
  }
  int v = 0;
  // A shape is drawn once, from its end point to its first one: all a sender writes. Points
  // past the end point are not read.
  if (IsShapeTool(tool)) {
    if (!fields.NextCoordinate(v, last)) return;
    x = last = v;
    if (!fields.NextCoordinate(v, last)) return;
    y = v;
    switch (tool) {
      case kToolRectangle:
        if (fill) pc.Box(x, y, px, py, color, true);
        pc.Box(x, y, px, py, color, false);
        break;
      case kToolEllipse:
        GrafOval(pc, x, y, px, py, color, fill ? kOvalWhole | kOvalFilled : kOvalWhole);
        break;
      case kToolHalfEllipse:
        GrafOval(pc, x, y, px, py, color, fill ? kOvalFilled : 0);
        break;
      default:  // the line
        pc.Line(x, y, px, py, color);
        break;
    }
    return;
  }
  // A pen or eraser stroke: one segment per point, each from the point before, read in pairs
  // (the colour and width already set by the head), up to the budget.
  for (; budget > 0 && fields.NextCoordinate(v, last); --budget) {
    x = last = v;
    if (!fields.NextCoordinate(v, last)) return;
    y = last = v;
    pc.Line(x, y, px, py, color);
    px = x;
    py = y;
  }
}

}  // namespace quilm
