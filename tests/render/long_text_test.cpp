// The transcript renderer with texts longer than one reading of it: every line shown once, on
// a line of its own, and a line too long to show whole says where it is cut.
#include <algorithm>
#include <string>

#include "core/strings.h"
#include "tests/render/transcript_fixture.h"

namespace quilm::test {
namespace {

// What a line cut at the read limit says where it is cut.
std::string CutNote(int left) {
  return " [... " + std::to_string(left) + " more characters of this line are not shown]";
}

TEST_F(Transcript, LongTextsAreCut) {
  // The line says that it is cut, and by how much (the codes in it are not characters).
  Show(std::string(40000, 'a'));
  EXPECT_EQ(target_->Text(), std::string(32767, 'a') + CutNote(40000 - 32767));
  EXPECT_TRUE(LookOf(CutNote(40000 - 32767)).italic);
  target_->setTextRTF("");
  Show(std::string(32767, 'a') + E("1") + "bb" + E("x1") + "b\r\nnext");
  EXPECT_EQ(target_->Text(), std::string(32767, 'a') + CutNote(3) + "\r\nnext");

  // Reading ends at the first stop behind position 32000; the lines behind it follow.
  target_->setTextRTF("");
  Show(std::string(31990, 'a') + "<" + std::string(20, 'b') + "\r\n" + std::string(100, 'c'));
  EXPECT_EQ(target_->Text(),
            std::string(31990, 'a') + "<" + std::string(20, 'b') + "\r\n" + std::string(100, 'c'));

  // Smaller limits given cut the same way at their own lengths.
  const RenderLimits small{50, 30};
  target_->setTextRTF("");
  Render(std::string(80, 'a') + "\r\n" + std::string(25, 'd') + "<" + std::string(10, 'e') + "\r\nf",
         *scratch_, *target_, small);
  EXPECT_EQ(target_->Text(), std::string(50, 'a') + CutNote(30) + "\r\n" + std::string(25, 'd') + "<" +
                                 std::string(10, 'e') + "\r\nf");
  target_->setTextRTF("");
  Render(std::string(28, 'a') + "<" + std::string(40, 'b'), *scratch_, *target_, small);
  EXPECT_EQ(target_->Text(), std::string(28, 'a') + "<" + std::string(21, 'b') + CutNote(19));
}

// However long a text is, every line in it is shown once, whole, on a line of its own; only
// the rest of a single line longer than one call reads is left out, and the line says so.
TEST_F(Transcript, LongTextsLoseAndJoinNoLines) {
  auto line = [](int i) {
    return E("1") + "user" + std::to_string(i % 7) + ": " + E("x1") + "<line " + std::to_string(i);
  };
  auto shown = [](int i) { return "user" + std::to_string(i % 7) + ": <line " + std::to_string(i); };
  const struct {
    const char* name;
    int lines;
    int longLine;     // this line is 40000 characters long (-1: none)
    std::string odd;  // a line of its own before the others
  } cases[] = {
      {"many lines", 4000, -1, ""},
      {"an overlong line in the middle", 300, 150, ""},
      {"an overlong last line", 50, 49, ""},
      {"a line ending between the two limits", 3, -1, std::string(32500, 'y')},
      {"a line whose CR LF straddles the cut", 3, -1, std::string(32766, 'y')},
      {"a stop behind the read limit inside a line", 3, -1,
       std::string(32100, 'y') + "<" + std::string(300, 'w')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    target_->setTextRTF("");
    std::string text, want;
    if (!c.odd.empty()) {
      text = c.odd + "\r\n";
      want = c.odd.size() > 32767 || c.odd.find('<') == std::string::npos
                 ? text
                 : c.odd.substr(0, 32101) + CutNote(Len(c.odd) - 32101) + "\r\n";
    }
    for (int i = 0; i < c.lines; ++i) {
      text += (i == c.longLine ? std::string(40000, 'z') : line(i)) + "\r\n";
      want += (i == c.longLine ? std::string(32767, 'z') + CutNote(40000 - 32767) : shown(i)) + "\r\n";
    }
    Show(text);
    const std::string got = target_->Text();
    EXPECT_EQ(Len(got), Len(want));
    EXPECT_TRUE(got == want) << "first difference at "
                             << std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first -
                                    got.begin();
  }
}

}  // namespace
}  // namespace quilm::test
