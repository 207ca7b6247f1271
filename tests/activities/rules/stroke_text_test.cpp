#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/rules/stroke_text.h"
#include "activities/rules/whiteboard_save_path.h"
#include "tests/activities/stroke_text.h"

namespace quilm {
namespace {

using test::S;

// One mouse event fed to the builder: press, move (left held or not), release.
struct Ev {
  char kind;  // 'p', 'm' (left held), 'n' (moved with no button), 'r'
  int x, y;
  const char* text = "";
};

std::vector<std::string> Feed(int tool, int32_t color, bool fill, const std::vector<Ev>& events) {
  StrokeBuilder b;
  std::vector<std::string> sent;
  for (const Ev& e : events) {
    std::optional<std::string> out;
    if (e.kind == 'p') b.Press(tool, color, fill, e.x, e.y);
    if (e.kind == 'm' || e.kind == 'n') out = b.Move(e.kind == 'm', e.x, e.y);
    if (e.kind == 'r') out = b.Release(e.x, e.y, e.text);
    if (out) sent.push_back(*out);
  }
  return sent;
}

TEST(GrafStroke, EveryToolsStrokeIsByteExact) {
  struct Case {
    const char* what;
    int tool;
    int32_t color;
    bool fill;
    std::vector<Ev> events;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"line in Red, unfilled",
       3,
       -5111808,
       false,
       {{'p', 10, 20}, {'m', 60, 20}, {'r', 110, 20}},
       {S("3|-5111808|10|20|false|110|20")}},
      {"pen click without movement", 2, -16777216, false, {{'p', 5, 6}, {'r', 5, 6}}, {S("2|-16777216|5|6")}},
      {"pen drag",
       2,
       -256,
       false,
       {{'p', 10, 10}, {'m', 20, 10}, {'m', 20, 20}, {'r', 20, 20}},
       {S("2|-256|10|10|20|10|20|20")}},
      {"eraser drag past the edge",
       9,
       0,
       false,
       {{'p', 1, 1}, {'m', -4, 1}, {'r', -4, 1}},
       {S("9|0|1|1|-4|1")}},
      {"filled rectangle",
       4,
       -16731648,
       true,
       {{'p', 0, 0}, {'m', 50, 30}, {'r', 50, 30}},
       {S("4|-16731648|0|0|true|50|30")}},
      {"ellipse", 5, -1, false, {{'p', 7, 8}, {'r', 9, 10}}, {S("5|-1|7|8|false|9|10")}},
      {"filled half ellipse", 6, -20561, true, {{'p', 0, 20}, {'r', 40, 0}}, {S("6|-20561|0|20|true|40|0")}},
      {"smiley: its release point is not sent",
       7,
       -14336,
       false,
       {{'p', 100, 100}, {'m', 150, 150}, {'r', 150, 150}},
       {S("7|-14336|100|100")}},
      {"stamp", 8, -5111630, false, {{'p', 3, 4}, {'r', 9, 9}}, {S("8|-5111630|3|4")}},
      {"text: click, type, Enter",
       1,
       -16777038,
       false,
       {{'p', 30, 40}, {'r', 30, 40}, {'r', 30, 40, "hello"}},
       {S("1|-16777038|30|40|hello")}},
      {"text: click, nothing typed", 1, 0, false, {{'p', 30, 40}, {'r', 30, 40}, {'r', 0, 0}}, {}},
      {"moves without the left button extend nothing",
       2,
       0,
       false,
       {{'p', 1, 2}, {'n', 3, 4}, {'r', 3, 4}},
       {S("2|0|1|2")}},
      {"a release without a press sends nothing", 3, 0, false, {{'r', 1, 1}}, {}},
      {"a second press drops the open stroke",
       3,
       0,
       false,
       {{'p', 1, 1}, {'p', 5, 5}, {'r', 6, 6}},
       {S("3|0|5|5|false|6|6")}},
  };
  for (const Case& c : cases) EXPECT_EQ(Feed(c.tool, c.color, c.fill, c.events), c.sent) << c.what;
}

TEST(GrafStroke, LongPenStrokesAreCutAndContinueOneAnother) {
  StrokeBuilder b;
  b.Press(kToolPen, -16777216, false, 100, 100);
  std::vector<std::string> sent;
  size_t total = b.Buffer().size();
  int x = 100;
  // Points of 8 characters each until about 1,200 characters have gone into strokes.
  while (total < 1200) {
    ++x;
    if (auto cut = b.Move(true, x, 200)) sent.push_back(*cut);
    total += 8;
  }
  if (auto last = b.Release(x, 200, "")) sent.push_back(*last);
  ASSERT_EQ(sent.size(), 3u);
  // "|x|y": the last point of a stroke.
  auto lastPoint = [](const std::string& s) { return s.substr(s.rfind(kListSep, s.rfind(kListSep) - 1)); };
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_GT(sent[i].size(), kStrokeCut);
    EXPECT_LE(sent[i].size(), kStrokeCut + 8);
    // The next stroke begins at the last point of this one: the drawn line has no gap.
    EXPECT_EQ(sent[i + 1].rfind(S("2|-16777216") + lastPoint(sent[i]), 0), 0u) << sent[i + 1];
  }
  EXPECT_FALSE(b.Open());
}

TEST(GrafStroke, TextIsCleanedOfWhatWouldSplitTheStroke) {
  const struct {
    std::string typed, sent;
  } cases[] = {
      {"plain text", "plain text"},
      {std::string("a\x01"
                   "b",
                   3),
       "ab"},
      {std::string("a\0b", 3), "ab"},
      {"\xC0\x80x", "\xC0?x"},
      {"\xC0\xC0\x80", "\xC0\xC0?"},
      {"\x80\xC0", "\x80\xC0"},
      {"\x01", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanStrokeText(c.typed), c.sent);
  // A text that cleans to nothing is no text: the stroke stays open for it.
  StrokeBuilder b;
  b.Press(kToolText, 0, false, 1, 2);
  EXPECT_FALSE(b.Release(1, 2, "\x01"));
  EXPECT_EQ(b.Release(1, 2, "x\x01y"), S("1|0|1|2|xy"));
}

TEST(GrafStroke, TheBodyGoesOutRawBehindItsKind) {
  EXPECT_EQ(GraffitiBody(S("7|0|1|2")), std::string("\0"
                                                    "1\xC0\x80"
                                                    "7\x01"
                                                    "0\x01"
                                                    "1\x01"
                                                    "2",
                                                    11));
}

TEST(GrafStroke, Colours) {
  for (const GrafPreset& p : kGrafPresets) EXPECT_EQ(WireColor(ARGB2Clr(p.wire)), p.wire) << p.name;
  const struct {
    int32_t wire;
    long display;
  } cases[] = {
      {-1, 0xFFFFFF},
      {0, 0},
      {-16777216, 0},
      {-20561, 0xAFAFFF},  // pink: red FF, green AF, blue AF
      {static_cast<int32_t>(0xFF00B2B2), 0xB2B200},
      {-14336, 0x00C8FF},     // orange
      {-65536, 0x0000FF},     // light red picked from the palette
      {0x123456, 0x565634},   // six digits: green read as red, blue as green and blue
      {0xABC, 0xBCBC0A},      // padded to 000ABC
      {0x1234567, 0x675634},  // seven digits: pairs 3-4, 5-6 and the last two
  };
  for (const auto& c : cases) EXPECT_EQ(ARGB2Clr(c.wire), c.display) << c.wire;
  EXPECT_EQ(WireColor(0x00C8FF), -14336);
  EXPECT_EQ(WireColor(0xFF8000), -16744193);  // red 0, green 128, blue 255
  EXPECT_EQ(WireColor(0x0000FF), -65536);
}

TEST(GrafStroke, FieldsAreTheRunsBetweenSeparators) {
  const struct {
    std::string data;
    std::vector<std::string> fields;
  } cases[] = {
      {"2", {}},
      {"", {}},
      {S("2|0|1|2"), {"2", "0", "1", "2"}},
      {S("|5"), {"", "5"}},
      {S("5|"), {"5", ""}},
      {S("a||b"), {"a", "", "b"}},
      {S("|"), {"", ""}},
  };
  for (const auto& c : cases) {
    StrokeFields f(c.data);
    EXPECT_EQ(f.Any(), !c.fields.empty()) << c.data;
    std::vector<std::string> got;
    std::string_view field;
    while (f.Next(field)) got.emplace_back(field);
    EXPECT_EQ(got, c.fields) << c.data;
  }
}

TEST(GrafStroke, NumbersAndFlagsAsTheReceiverReadsThem) {
  const struct {
    const char* field;
    int coordinate;  // with 77 as the field before; a number too large for any reading does not fit
  } coords[] = {
      {"12", 12},         {"-40", -40},        {" 7", 7},     {"2.5", 2},     {"3.5", 4},
      {"-2.5", -2},       {"1e2", 100},        {"12abc", 12}, {"abc", 0},     {"", 0},
      {"32767", 32767},   {"-32768", -32768},  {"32768", 77}, {"-32769", 77}, {"99999999999", 77},
      {"32767.4", 32767}, {"32767.5", 77},     {"+5", 5},     {"-", 0},       {"00012", 12},
      {"-0", 0},          {"-12345", -12345},  {"99999", 77}, {"-99999", 77}, {"123456", 77},
      {"012345", 12345},  {"12-3", 12},        {"--3", 0},    {"1e999", 77},  {"-1e999", 77},
      {"1e999x", 77},     {"&H100000000", 77}, {"1e-999", 0}, {"&HFFFF", -1},
  };
  for (const auto& c : coords) EXPECT_EQ(ReadCoordinate(c.field, 77), c.coordinate) << c.field;
  // Read field after field from a stroke, whether a field ends at a separator or at the end.
  for (const std::string tail : {"", "|", "|9"}) {
    std::string stroke;
    for (const auto& c : coords) stroke += (stroke.empty() ? "" : "|") + std::string(c.field);
    stroke = S(stroke + tail);
    StrokeFields fields(stroke);
    int value = 0;
    for (const auto& c : coords) {
      ASSERT_TRUE(fields.NextCoordinate(value, 77)) << c.field;
      EXPECT_EQ(value, c.coordinate) << c.field;
    }
    if (!tail.empty()) {
      ASSERT_TRUE(fields.NextCoordinate(value, 77));
      EXPECT_EQ(value, tail == "|" ? 0 : 9);
    }
    EXPECT_FALSE(fields.NextCoordinate(value, 77)) << tail;
  }
  const struct {
    const char* field;
    int32_t color;
  } colors[] = {{"-16777216", -16777216}, {"0", 0},           {"-1", -1}, {"2147483647", 2147483647},
                {"2147483648", 0},        {"-2147483649", 0}, {"x", 0},   {"-5111808.4", -5111808}};
  for (const auto& c : colors) EXPECT_EQ(ReadColorField(c.field), c.color) << c.field;
  EXPECT_EQ(ReadColorField("1e999"), 0);
  for (const char* yes : {"true", "TRUE", "True", "tRuE"}) EXPECT_TRUE(ReadFillFlag(yes)) << yes;
  for (const char* no : {"false", "1", "", "true ", "TRU", "yes"}) EXPECT_FALSE(ReadFillFlag(no)) << no;
}

TEST(GrafSave, TheExtensionIsAddedOnlyWhenTheNameHasNone) {
  const struct {
    const char* chosen;
    const char* path;
  } cases[] = {
      {"", ""},
      {"/home/u/picture", "/home/u/picture.BMP"},
      {"/home/u/picture.png", "/home/u/picture.png"},
      {"/home/u/pic.t", "/home/u/pic.t"},
      {"/home/u/Graffiti.BMP", "/home/u/Graffiti.BMP"},
      {"/a.b/picture", "/a.b/picture.BMP"},
      {"x", "x.BMP"},
  };
  for (const auto& c : cases) EXPECT_EQ(GrafSavePath(c.chosen), c.path) << c.chosen;
}

}  // namespace
}  // namespace quilm
