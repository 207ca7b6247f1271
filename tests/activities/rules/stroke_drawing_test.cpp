/*
 * Tests GrafDraw both for the exact calls each tool makes on a canvas and for how much work any
 * received stroke can cause. RecordingCanvas logs each call as text for exact comparison;
 * CountingCanvas builds on it to count draws and the shapes that cover at least half of a 1920 x
 * 1080 canvas. Strokes are written by hand, produced by StrokeBuilder as a sender would make them,
 * or padded to the largest packet body. The fixture fixes the default font so that text-tool
 * output can be predicted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "activities/rules/stroke_drawing.h"
#include "activities/rules/stroke_text.h"
#include "core/numbers.h"
#include "core/shared_state.h"
#include "protocol/wire.h"
#include "tests/activities/stroke_text.h"

namespace quilm {
namespace {

using test::S;

// Recorded numbers come from NumText, so the expected strings follow its formatting, for example
// 3.15 for an arc angle or 0.5 for an aspect.
std::string N(double v) {
  return NumText(v);
}

// Writes down every call, one readable line each; colours in hexadecimal (display form).
class RecordingCanvas : public GrafCanvas {
 public:
  // One entry per canvas call, in order; the tests compare the list whole.
  std::vector<std::string> calls;
  // Kept so that FontBold reports the last value set, which lets the stamp case check that the
  // earlier boldness is restored.
  bool bold = false;

  void SetCopyMode() override { calls.push_back("copy"); }
  void SetForeColor(long c) override { calls.push_back("fore " + Hex(c)); }
  void SetFillColor(long c) override { calls.push_back("fill " + Hex(c)); }
  void SetFillSolid(bool solid) override { calls.push_back(solid ? "solid" : "transparent"); }
  void SetDrawWidth(int w) override { calls.push_back("width " + N(w)); }
  void SetFont(const std::string& name, double size) override {
    calls.push_back("font " + name + " " + N(size));
  }
  bool FontBold() const override { return bold; }
  void SetFontBold(bool on) override {
    bold = on;
    calls.push_back(on ? "bold" : "plain");
  }
  // CountingCanvas calls this after counting, so printed text is still logged.
  void Print(double x, double y, std::string_view text) override {
    calls.push_back("print " + N(x) + "," + N(y) + " " + std::string(text));
  }
  void Line(double x1, double y1, double x2, double y2, long c) override {
    calls.push_back("line " + N(x1) + "," + N(y1) + " " + N(x2) + "," + N(y2) + " " + Hex(c));
  }
  // The prefix tells a filled box from its outline, since a filled rectangle is expected to draw
  // both at the same corners.
  void Box(double x1, double y1, double x2, double y2, long c, bool filled) override {
    calls.push_back(std::string(filled ? "filled box " : "box ") + N(x1) + "," + N(y1) + " " + N(x2) + "," +
                    N(y2) + " " + Hex(c));
  }
  void Ellipse(double x, double y, double r, long c, double aspect) override {
    calls.push_back("ellipse " + N(x) + "," + N(y) + " r" + N(r) + " " + Hex(c) + " a" + N(aspect));
  }
  void Arc(double x, double y, double r, long c, double start, double end, double aspect) override {
    calls.push_back("arc " + N(x) + "," + N(y) + " r" + N(r) + " " + Hex(c) + " " + N(start) + "-" + N(end) +
                    " a" + N(aspect));
  }
};

// A fresh canvas for each stroke, so bold starts off; GrafDraw's third argument is 1 throughout.
std::vector<std::string> Draw(const std::string& stroke) {
  RecordingCanvas pc;
  GrafDraw(pc, stroke, 1);
  return pc.calls;
}

using Calls = std::vector<std::string>;

class GrafDrawTest : public ::testing::Test {
 protected:
  // Resetting first and then setting the font name and size makes the text cases expect "font
  // Courier New 12" whatever earlier tests left behind.
  void SetUp() override {
    ResetSharedState();
    TheSettings().DefFontName = "Courier New";
    TheSettings().DefFontSize = 12;
  }
  // Clears the font settings again so they do not leak into other tests.
  void TearDown() override { ResetSharedState(); }
};

// The colour step every stroke begins with.
Calls Colour(const std::string& hex) {
  // Every stroke that reads a tool and a colour is expected to start with these three calls in
  // this order.
  return {"copy", "fill " + hex, "fore " + hex};
}
// Appends b to a copy of a, so expected lists can be written as the colour step plus the tool's
// own calls.
Calls operator+(Calls a, const Calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each stroke's first field is the tool and its second the colour; the later fields are points,
// with a fill flag after the first point for shapes.
TEST_F(GrafDrawTest, EachToolDrawsExactlyThis) {
  const std::string blue = "B20000";  // preset "Blue" as a display colour
  const struct {
    const char* what;
    std::string stroke;
    Calls calls;
  } cases[] = {
      {"pen: one segment per point after the first, each back to the one before",
       S("2|-16777038|10|10|20|10|20|20"),
       Colour(blue) + Calls{"width 1", "line 20,10 10,10 B20000", "line 20,20 20,10 B20000"}},
      {"pen click: one point draws nothing", S("2|-16777038|5|6"), Colour(blue) + Calls{"width 1"}},
      {"eraser: white, 10 pixels wide, whatever the colour", S("9|-16777038|1|2|3|4"),
       Colour(blue) + Calls{"width 10", "line 3,4 1,2 FFFFFF"}},
      {"line: the flag is read and has no effect", S("3|-5111808|10|20|false|110|20"),
       Colour("B2") + Calls{"width 1", "line 110,20 10,20 B2"}},
      {"filled rectangle: the box, then its outline", S("4|-16731648|0|0|TRUE|50|30"),
       Colour("B200") + Calls{"width 1", "filled box 50,30 0,0 B200", "box 50,30 0,0 B200"}},
      {"rectangle with the flag 1: not filled", S("4|-16731648|0|0|1|50|30"),
       Colour("B200") + Calls{"width 1", "box 50,30 0,0 B200"}},
      {"ellipse sharing one x: a vertical line", S("5|0|10|0|false|10|40"),
       Colour("0") + Calls{"width 1", "ellipse 10,20 r20 0 a1000000"}},
      {"filled ellipse", S("5|-1|0|0|True|40|20"),
       Colour("FFFFFF") +
           Calls{"width 1", "fill FFFFFF", "solid", "ellipse 20,10 r20 FFFFFF a0.5", "transparent"}},
      {"half ellipse dragged down: the lower half", S("6|0|0|0|false|40|20"),
       Colour("0") + Calls{"width 1", "arc 20,10 r20 0 3.15-0 a0.5"}},
      {"half ellipse dragged up: the upper half", S("6|0|0|20|false|40|0"),
       Colour("0") + Calls{"width 1", "arc 20,10 r20 0 0-3.15 a0.5"}},
      {"filled half ellipse: its diameter first", S("6|0|0|0|true|40|20"),
       Colour("0") + Calls{"width 1", "fill 0", "solid", "line 40,10 -1,10 0", "arc 20,10 r20 0 3.15-0 a0.5",
                           "transparent"}},
      {"smiley: five ovals in yellow and black, the stroke's colour unused", S("7|-16777038|100|100"),
       Colour(blue) + Calls{"width 1", "fill FFFF", "solid", "ellipse 108,108 r8 FFFF a1", "transparent",
                            "ellipse 108,108 r8 0 a1", "arc 108,108.5 r4 0 3.15-0 a0.875",
                            "ellipse 105.5,104.5 r1.5 0 a3", "ellipse 109.5,104.5 r1.5 0 a3"}},
      {"stamp: bold red Y!, the boldness put back", S("8|-16777038|3|4"),
       Colour(blue) + Calls{"width 1", "bold", "fore FF", "print 3,4 Y!", "plain"}},
      {"text: the receiver's chat font, the sender's colour", S("1|-16777038|30|40|hello"),
       Colour(blue) + Calls{"width 1", "font Courier New 12", "print 30,40 hello"}},
      {"a byte 01 in a text prints the rest at the position that field read", S("1|0|30|40|a|b"),
       Colour("0") +
           Calls{"width 1", "font Courier New 12", "print 30,40 a", "font Courier New 12", "print 0,40 b"}},
  };
  // The description is attached to a failure so that it names the case.
  for (const auto& c : cases) EXPECT_EQ(Draw(c.stroke), c.calls) << c.what;
}

// Unlike the pen, a line or shape here uses only its first end point even when more points follow.
// A value too large to read, such as 1e999, falls back to the field before it, just as an
// out-of-range one does.
TEST_F(GrafDrawTest, StrokesThatDoNotReadDrawWhatTheyCan) {
  const struct {
    const char* what;
    std::string stroke;
    Calls calls;
  } cases[] = {
      {"no separator", "2", {}},
      {"empty", "", {}},
      {"tool 0 from a leading separator", S("|0|1|2|3|4"), Colour("0") + Calls{"width 1"}},
      {"tool out of range", S("12|0|1|2|3|4"), Colour("0") + Calls{"width 1"}},
      {"shape without its end point", S("4|0|1|2|true"), Colour("0") + Calls{"width 1"}},
      {"colour 0 and black both draw black", S("2|-16777216|0|0|1|1"),
       Colour("0") + Calls{"width 1", "line 1,1 0,0 0"}},
      {"a coordinate out of range takes the field before it", S("2|0|5|6|70000|8"),
       Colour("0") + Calls{"width 1", "line 6,8 5,6 0"}},
      {"non-numeric coordinates read 0", S("2|0|a|b|c|d"), Colour("0") + Calls{"width 1", "line 0,0 0,0 0"}},
      {"points that are not plain numbers are read by the full reader", S("2|0|1|2|2.5|-7e1|-|99999|4|"),
       Colour("0") + Calls{"width 1", "line 2,-70 1,2 0", "line 0,0 2,-70 0", "line 4,0 0,0 0"}},
      {"a last x without its y draws nothing", S("2|0|1|2|3|4|5"),
       Colour("0") + Calls{"width 1", "line 3,4 1,2 0"}},
      {"after the fill flag, a coordinate out of range takes the flag's 0", S("3|0|5|6|true|70000|8"),
       Colour("0") + Calls{"width 1", "line 0,8 5,6 0"}},
      {"a shape with more points draws at its first end point only", S("4|0|0|0|false|10|10|20|5|30|30"),
       Colour("0") + Calls{"width 1", "box 10,10 0,0 0"}},
      {"a line too", S("3|0|0|0|false|10|10|20|5"), Colour("0") + Calls{"width 1", "line 10,10 0,0 0"}},
      {"a coordinate too large to read takes the field before it", S("2|0|5|6|1e999|8|9|-1e999"),
       Colour("0") + Calls{"width 1", "line 6,8 5,6 0", "line 9,9 6,8 0"}},
      {"a colour out of range reads black", S("2|99999999999|0|0|1|1"),
       Colour("0") + Calls{"width 1", "line 1,1 0,0 0"}},
      {"a face corner past 32767 leaves that oval out", S("7|0|32760|0"),
       Colour("0") + Calls{"width 1", "ellipse 32765.5,4.5 r1.5 0 a3"}},
  };
  // Each failure names its case.
  for (const auto& c : cases) EXPECT_EQ(Draw(c.stroke), c.calls) << c.what;
}

// Drives a StrokeBuilder for pen and eraser until Move hands back a finished stroke, then checks
// that GrafDraw draws a segment for every point in it, so nothing a sender can write is dropped.
TEST_F(GrafDrawTest, EveryPointASenderWritesIsDrawn) {
  // The longest pen strokes a sender writes: points as short as they come, until the cut.
  for (const int tool : {kToolPen, kToolEraser}) {
    StrokeBuilder builder;
    // Starts at 0,0 in black; the later points i % 2 and i % 3 are one digit each, so as many
    // points as possible fit before the cut.
    builder.Press(tool, -16777216, false, 0, 0);
    std::optional<std::string> sent;
    for (int i = 1; !sent; ++i) sent = builder.Move(true, i % 2, i % 3);
    // After the separator before the colour, each point adds two separators, so (count - 1) / 2
    // gives the points; for example, 2|c|0|0 has 3 separators and gives 1.
    const size_t points = static_cast<size_t>(std::count(sent->begin(), sent->end(), kListSep) - 1) / 2;
    // More than 120 points ensures the stroke is long enough for the cut to matter.
    ASSERT_GT(points, 120u);
    const Calls calls = Draw(*sent);
    // The colour step, the width, then one line per point after the first.
    EXPECT_EQ(calls.size(), 3u + 1u + (points - 1)) << tool;
  }
}

// The work one received stroke causes, however it is made: the drawing calls on the canvas, and
// the part of a 1920 x 1080 canvas that each shape among them covers.
struct Work {
  // Each Print, Line, Box, Ellipse and Arc call counts once.
  size_t draws = 0;
  // Shapes whose bounding box, clipped to the canvas, covers at least half of its area.
  size_t canvasSizedShapes = 0;
};
// Lines and shapes are counted and not recorded; Print is counted and then still recorded through
// the base class.
class CountingCanvas : public RecordingCanvas {
 public:
  Work work;
  void Print(double x, double y, std::string_view text) override {
    ++work.draws;
    RecordingCanvas::Print(x, y, text);
  }
  void Line(double, double, double, double, long) override { ++work.draws; }
  void Box(double x1, double y1, double x2, double y2, long, bool) override { Shape(x1, y1, x2, y2); }
  // An ellipse or arc is measured by the square of side 2r around its centre, whatever its aspect
  // or angles.
  void Ellipse(double x, double y, double r, long, double) override { Shape(x - r, y - r, x + r, y + r); }
  void Arc(double x, double y, double r, long, double, double, double) override {
    Shape(x - r, y - r, x + r, y + r);
  }

 private:
  // span clips the interval between a and b to [0, size] and returns its length, or 0 when the
  // interval lies outside; a box from 0,0 to 1919,1079 covers 1919 * 1079 = 2070601, which is
  // above the 1036800 threshold, so it counts.
  void Shape(double x1, double y1, double x2, double y2) {
    ++work.draws;
    const auto span = [](double a, double b, double size) {
      return std::max(0.0, std::min(std::max(a, b), size) - std::max(std::min(a, b), 0.0));
    };
    if (span(x1, x2, 1920) * span(y1, y2, 1080) >= 1920.0 * 1080 / 2) ++work.canvasSizedShapes;
  }
};

// Pads a stroke for each tool to near the largest packet body and bounds its draws:
// kStrokeDrawBudget for tools that draw per point or field, five times that for the smiley's five
// ovals, and 1 or 2 for shapes that use only their first end point.
TEST_F(GrafDrawTest, TheWorstStrokeAPacketCanHoldCostsBoundedWork) {
  // As many fields as the largest packet body holds (less room for the room, sender and kind
  // fields around the stroke): points as far apart as coordinates go, or as short as fields go.
  const size_t room = static_cast<size_t>(MaxBodySize) - 64;
  // The head and the repeated unit both pass through the same helper, and whole units are appended
  // while the result stays within room, so each stroke ends on a complete unit.
  const auto fill = [room](std::string head, const std::string& repeat) {
    head = S(head);
    const std::string unit = S(repeat);
    while (head.size() + unit.size() <= room) head += unit;
    return head;
  };
  const struct {
    const char* what;
    std::string stroke;
    size_t maxDraws;
  } cases[] = {
      {"pen, far points", fill("2|0|-32768|-32768", "|32767|32767|-32768|-32768"), kStrokeDrawBudget},
      {"pen, short points", fill("2|0|0|0", "|1|1"), kStrokeDrawBudget},
      {"eraser", fill("9|0|0|0", "|1999|1|1|1"), kStrokeDrawBudget},
      {"line", fill("3|0|0|0|true", "|1919|1079|0|0"), 1},
      {"rectangle", fill("4|0|0|0|true", "|1919|1079|0|0"), 2},
      {"ellipse", fill("5|0|0|0|true", "|1919|1079|0|0"), 1},
      {"half ellipse", fill("6|0|0|0|true", "|1919|1079|0|0"), 2},
      {"smiley", fill("7|0|0|0", "|0"), 5 * kStrokeDrawBudget},
      {"stamp", fill("8|0|0|0", "|0"), kStrokeDrawBudget},
      {"text", fill("1|0|0|0|hello", "|a"), kStrokeDrawBudget},
      {"text, empty fields", fill("1|0|0|0", "|"), kStrokeDrawBudget},
  };
  for (const auto& c : cases) {
    // Ensures that the padding brought the stroke within 32 bytes of room, so each case really
    // tests a stroke that is close to the maximum size.
    ASSERT_GT(c.stroke.size(), room - 32) << c.what;
    CountingCanvas pc;
    GrafDraw(pc, c.stroke, 1);
    EXPECT_LE(pc.work.draws, c.maxDraws) << c.what;
    // The lower bound shows that the stroke is drawn up to its cap rather than rejected:
    // kStrokeDrawBudget draws for tools that draw per point or field, and 1 or 2 for the shapes.
    EXPECT_GE(pc.work.draws, std::min<size_t>(c.maxDraws, kStrokeDrawBudget)) << c.what;
    // One canvas-sized shape at most, the one the stroke's first end point makes (a filled box
    // is drawn, then its outline).
    EXPECT_LE(pc.work.canvasSizedShapes, 2u) << c.what;
  }
}

}  // namespace
}  // namespace quilm
