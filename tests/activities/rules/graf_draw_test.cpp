/*
 * Checks GrafDraw, which turns one stroke string into calls on a canvas, by logging each call as
 * one text line and comparing the whole list. RecordingCanvas records the calls, Draw runs one
 * stroke on a fresh canvas, and Colour with operator+ builds the expected lists. The fixture
 * resets shared state and sets the default font name and size before each test, because the text
 * tool prints in those settings rather than in anything the stroke carries. Cases cover each tool,
 * malformed or out-of-range fields, and a very long pen stroke.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/rules/graf_draw.h"
#include "activities/rules/graf_stroke.h"
#include "core/numbers.h"
#include "core/shared_state.h"
#include "tests/activities/stroke_text.h"

namespace quilm {
namespace {

using test::S;

// Numbers in the recorded lines go through NumText, so expected strings depend on how it prints
// values such as 0.5, 3.15 or -70.
std::string N(double v) {
  return NumText(v);
}

// Writes down every call, one readable line each; colours in hexadecimal (display form).
class RecordingCanvas : public GrafCanvas {
 public:
  // Each overridden call appends one entry in call order; tests compare the vector whole, so an
  // extra, missing or reordered call fails.
  std::vector<std::string> calls;
  // Holds the state that SetFontBold last set so FontBold can report it; the stamp case relies on
  // this to see the earlier state put back, which shows as "plain".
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
  void Print(double x, double y, std::string_view text) override {
    calls.push_back("print " + N(x) + "," + N(y) + " " + std::string(text));
  }
  void Line(double x1, double y1, double x2, double y2, long c) override {
    calls.push_back("line " + N(x1) + "," + N(y1) + " " + N(x2) + "," + N(y2) + " " + Hex(c));
  }
  // Filled and outline boxes get different prefixes, so the filled-rectangle case can expect both
  // at the same corners.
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

// Each stroke gets a fresh canvas with bold off, and GrafDraw's third argument is 1 in every test
// here; only the recorded calls are returned.
std::vector<std::string> Draw(const std::string& stroke) {
  RecordingCanvas pc;
  GrafDraw(pc, stroke, 1);
  return pc.calls;
}

using Calls = std::vector<std::string>;

class GrafDrawTest : public ::testing::Test {
 protected:
  // The text-tool cases expect "font Courier New 12", which comes from these two settings, so they
  // must be set after the reset.
  void SetUp() override {
    ResetSharedState();
    TheSettings().DefFontName = "Courier New";
    TheSettings().DefFontSize = 12;
  }
  // Resets again so the font set here does not reach later tests.
  void TearDown() override { ResetSharedState(); }
};

// The colour step every stroke begins with.
Calls Colour(const std::string& hex) {
  // Order matters: copy mode, then fill colour, then fore colour, each with the same hex value.
  return {"copy", "fill " + hex, "fore " + hex};
}
// The left list is taken by value and extended, so Colour(x) + Calls{...} yields one expected
// sequence without altering either operand.
Calls operator+(Calls a, const Calls& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// In each stroke the first field is the tool and the second the colour; the remaining fields are
// points, and for shapes a fill flag after the first point.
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
  // The case description goes into the failure message, so a mismatch names the tool or rule that
  // broke.
  for (const auto& c : cases) EXPECT_EQ(Draw(c.stroke), c.calls) << c.what;
}

// Without a separator nothing is drawn at all. In these cases, once a tool and colour are read,
// the colour step and width come out even when no shape can be drawn.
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
      {"a shape with more points draws one per point", S("4|0|0|0|false|10|10|20|5"),
       Colour("0") + Calls{"width 1", "box 10,10 0,0 0", "box 20,5 10,10 0"}},
      {"a colour out of range reads black", S("2|99999999999|0|0|1|1"),
       Colour("0") + Calls{"width 1", "line 1,1 0,0 0"}},
      {"a face corner past 32767 leaves that oval out", S("7|0|32760|0"),
       Colour("0") + Calls{"width 1", "ellipse 32765.5,4.5 r1.5 0 a3"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Draw(c.stroke), c.calls) << c.what;
}

// Length alone must not cut drawing short: a 50000-point pen stroke is expected to draw every
// segment.
TEST_F(GrafDrawTest, AStrokeOfAnyLengthDrawsOneSegmentPerPoint) {
  std::string stroke = S("2|0|0|0");
  const int points = 50000;
  // x = i % 3000 and y = i % 7 keep every coordinate small and in range; for i = 1 the appended
  // point is 1,1.
  for (int i = 1; i < points; ++i) stroke += S("|" + std::to_string(i % 3000) + "|" + std::to_string(i % 7));
  // The expected size is 3 colour calls, 1 width call and 49999 lines, 50003 in all.
  const Calls calls = Draw(stroke);
  // The colour step, the width, then one line per point after the first.
  EXPECT_EQ(calls.size(), 3u + 1u + static_cast<size_t>(points - 1));
}

}  // namespace
}  // namespace quilm
