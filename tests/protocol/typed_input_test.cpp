/*
 * Tests the handling of a typed line before it is sent. It covers splitting pasted text into
 * lines, BeginLine's leading "\x01", built-in and file-defined emotions, gender word choices, the
 * 512-character cut, special "%" tags, the client tag block, and PrepareBody's assembly of the
 * wire body. The fixture gives the emotion lookup three users, the built-in list, one custom word
 * and a room name. It reads Emotions.dat from the scratch folder on each lookup, so files written
 * inside a test take effect at once.
 */
#include "protocol/typed_input.h"

#include "core/strings.h"
#include "editor/rules/data_files.h"
#include "protocol/filters.h"
#include "protocol/text_file.h"
#include "tests/protocol/bytes.h"
#include "tests/protocol/rules_fixture.h"

namespace quilm {
namespace {

using test::E;

class TypedInput : public test::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    sources_.users = {"me", "Bob", "Cy"};
    sources_.builtIn = BuiltInEmotions();
    sources_.custom = {"wave"};
    UseEmotionFile("Emotions.dat");
    sources_.tags.roomName = "R";
  }
  // The lookup reads the file at every use, as the main window gives it.
  void UseEmotionFile(const std::string& name) {
    // A missing file gives an empty string, which the lookup treats as no custom emotion; the last
    // check of CustomEmotions relies on this.
    sources_.customText = [path = PathOf(name)](std::string_view word, bool atUser) {
      const std::optional<std::string> contents = ReadFile(path);
      return contents ? EmotionText(*contents, word, atUser) : std::string();
    };
  }
  // Returns the changed state so a test can check its text, service and styling afterwards.
  LineState Lookup(std::string_view line, EmotionMatch expected) {
    LineState state = BeginLine(line);
    EXPECT_EQ(EmotionLookup(state, sources_), expected) << line;
    return state;
  }
  EmotionSources sources_;
};

TEST_F(TypedInput, LineSplitting) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitInputLines("hello"), Lines{"hello"});
  // Later lines are always commands; blank lines are skipped.
  EXPECT_EQ(SplitInputLines("a\r\nb"), (Lines{"a", "/b"}));
  EXPECT_EQ(SplitInputLines("a\r\n\r\n/c\r\n"), (Lines{"a", "//c"}));
  EXPECT_EQ(SplitInputLines(""), Lines{});
  // The leading "\x01" is removed and switches styling off.
  const LineState plain = BeginLine("\x01hi");
  EXPECT_EQ(plain.text, "hi");
  EXPECT_FALSE(plain.styling);
  EXPECT_TRUE(BeginLine("hi").styling);
}

TEST_F(TypedInput, BuiltInEmotions) {
  EXPECT_EQ(BuiltInEmotions().size(), 37u);
  const LineState alone = Lookup("/smile", EmotionMatch::BuiltIn);
  EXPECT_EQ(alone.service, 'B');
  EXPECT_EQ(alone.text, "smile");
  EXPECT_FALSE(alone.styling);
  // The target takes the list's spelling; the verb stays as typed.
  const LineState at = Lookup("/SMILE bob", EmotionMatch::BuiltIn);
  EXPECT_EQ(at.service, 'C');
  // "/SMILE bob" gives service 'C' and keeps "SMILE" as typed. The target becomes "Bob" as spelled
  // in the user list.
  EXPECT_EQ(at.text, E("36") + E("x1") + E("*") + "SMILEs at " + E("38") + E("1") + E("%") + "Bob");
  Lookup("/nosuch", EmotionMatch::None);
  Lookup("/ smile", EmotionMatch::None);
  // With custom emotions chosen the built-in ones are not tried.
  TheSettings().OptA = 0x2000;
  Lookup("/smile", EmotionMatch::None);
}

TEST_F(TypedInput, CustomEmotions) {
  TheSettings().OptA = 0x2000;
  // The "wave]ignored|x" line before %START% is not used. Both lookups take the later "wave]…"
  // line: the part after "|" serves "/wave cy", with %N becoming "Cy", and the part before it
  // serves a bare "/WAVE".
  WriteFile("Emotions.dat", "header\r\nwave]ignored|x\r\n%START%\r\n]blank|x\r\nwave]waves|:waves at %N\r\n");
  const LineState at = Lookup("/wave cy", EmotionMatch::Custom);
  EXPECT_EQ(at.text, ":" + E("*") + E("36") + E("x1") + "waves at " + E("%") + E("38") + E("1") + "Cy" +
                         E("*") + E("36") + E("x1"));
  EXPECT_FALSE(at.styling);
  EXPECT_EQ(at.service, 'A');  // the named commands make the ":" line an emote
  EXPECT_EQ(Lookup("/WAVE", EmotionMatch::Custom).text, "waves");
  // Not in the custom list, or no file: not an emotion.
  Lookup("/dance", EmotionMatch::None);
  UseEmotionFile("missing.dat");
  Lookup("/wave", EmotionMatch::None);
}

TEST_F(TypedInput, GenderChoices) {
  const std::pair<Gender, const char*> table[] = {{Gender::Male, "he smiles, he"},
                                                  {Gender::Female, "she smiles, she"},
                                                  {Gender::None, "he or she smiles, he or she"}};
  for (const auto& [gender, text] : table)
    EXPECT_EQ(ApplyGender("%S[he/she] smiles, %s[HE/SHE]", gender), text);
  // A choice with no closing bracket is left exactly as written.
  EXPECT_EQ(ApplyGender("%S[broken", Gender::Male), "%S[broken");
  // Through the emotion file, with the option words.
  TheSettings().OptA = 0x2000 | 0x800 | 0x1000;
  WriteFile("Emotions.dat", "%START%\r\nwave]%S[he/she] waves|x\r\n");
  EXPECT_EQ(Lookup("/wave", EmotionMatch::Custom).text, "she waves");
}

TEST_F(TypedInput, Cut512) {
  EXPECT_EQ(Cut512(std::string(512, 'a')), std::string(512, 'a'));
  // 600 characters are cut to 512, which is 509 of them followed by "...".
  const std::string cut = Cut512(std::string(600, 'a'));
  EXPECT_EQ(Len(cut), 512);
  EXPECT_EQ(Right(cut, 4), "a...");
}

TEST_F(TypedInput, SpecialTags) {
  TagValues v;
  v.roomName = "R";
  v.roomTopic = "at %t";
  v.users = {"me", "A", "B", "C"};
  v.ignoreList = "*A**B**C*";
  v.now.tm_hour = 13;
  v.now.tm_min = 5;
  v.now.tm_wday = 2;
  v.now.tm_mon = 2;
  v.now.tm_mday = 4;
  v.now.tm_year = 124;
  EXPECT_EQ(ProcTags("%r|%P|%D|%C|%U|%I", v), "R|at 1:05 PM|Tuesday, March 04, 2024|4|A, B and C|3");
  v.now.tm_hour = 0;
  // Hour 0 shows as 12 on the 12-hour clock.
  EXPECT_EQ(ProcTags("%T", v), "12:05 AM");
  v.users = {"me"};
  v.ignoreList.clear();
  // With nobody else present, %U is empty; an empty ignore list gives "0".
  EXPECT_EQ(ProcTags("[%U][%I]", v), "[][0]");
}

TEST_F(TypedInput, TagBlock) {
  // The code is the part after the comma; with a second argument of 0 the result is "0" whatever
  // the first.
  EXPECT_EQ(AvatarCode("Smiley,sm1", 10), "sm1");
  EXPECT_EQ(AvatarCode("plain", 10), "plain");
  EXPECT_EQ(AvatarCode("Smiley,sm1", 0), "0");
  // The avatar code is upper-cased to "SM1" behind "#", and a face name appears as "<FACE>".
  EXPECT_EQ(ClientTagBlock("", "sm1"), std::string(1, '\0') + "\xC0\x80" + E("#SM1"));
  EXPECT_EQ(ClientTagBlock("face", "sm1"), std::string(1, '\0') + "\xC0\x80\x1B[<FACE>m" + E("#SM1"));
  // Talk always carries it; an emote only while the whole stays below 512 characters.
  const std::string block = ClientTagBlock("", "7");
  const std::string shortBody(100, 'x');
  // This length makes body plus block exactly 512. Talk ('A') keeps the block, while an emote
  // ('C') drops it because the whole is not below 512. 'B' never carries it, even when short.
  const std::string longBody(512 - Len(block), 'x');
  EXPECT_EQ(WithTagBlock(longBody, 'A', block), longBody + block);
  EXPECT_EQ(WithTagBlock(shortBody, 'C', block), shortBody + block);
  EXPECT_EQ(WithTagBlock(longBody, 'C', block), longBody);
  EXPECT_EQ(WithTagBlock(shortBody, 'B', block), shortBody);
}

TEST_F(TypedInput, TalkOnTheWire) {
  FormatBar bar;
  bar.Bold = true;
  const TagValues tags = CurrentTagValues({"me"});
  const std::string body = PrepareBody(BeginLine("hello <i>there"), bar, tags);
  // The body is the room name, "\x01", the bar's bold code, and the typed text with "<i>"
  // converted.
  EXPECT_EQ(body, "Lobby\x01" + E("1") + "hello " + E("2") + "there");
  // The tag block travels unconverted behind the encoded text.
  const std::string sent = SendPktBytes(WithTagBlock(body, 'A', ClientTagBlock("", "z")), "A", false);
  // The test reads the body from byte 16 of the packet onward and the service from byte 11.
  EXPECT_EQ(test::Hexed(sent.substr(16)),
            test::Hexed("Lobby\x01" + E("1") + "hello " + E("2") + "there" + "\xC0\x80" + E("#Z")));
  EXPECT_EQ(static_cast<unsigned char>(sent[11]), SvcTalk);
  // A line that skips the style still has its tags converted.
  EXPECT_EQ(PrepareBody(BeginLine("\x01<b>x"), bar, tags), "Lobby\x01" + E("1") + "x");
}

TEST_F(TypedInput, PipelineLimitsAndPrefix) {
  const FormatBar bar;
  const TagValues tags = CurrentTagValues({"me", "A"});
  bool shortened = false;
  const std::string body = PrepareBody(BeginLine(std::string(600, 'y')), bar, tags, &shortened);
  // The 6 is "Lobby\x01". The text is cut to 512 and the flag is set; exactly 512 characters are
  // left uncut and clear it.
  EXPECT_EQ(Len(body), 6 + 512);
  EXPECT_TRUE(shortened);
  PrepareBody(BeginLine(std::string(512, 'y')), bar, tags, &shortened);
  EXPECT_FALSE(shortened);
  LineState command = BeginLine("join x");
  command.service = 'q';
  // A 'q' command line gets no room prefix.
  EXPECT_EQ(PrepareBody(command, bar, tags), "join x");
  // Special tags only with their option.
  EXPECT_EQ(PrepareBody(BeginLine("%C"), bar, tags), "Lobby\x01%C");
  // With OptC set, %C becomes "2", the count of both listed users, "me" included.
  TheSettings().OptC = 0x4000;
  EXPECT_EQ(PrepareBody(BeginLine("%C"), bar, tags),
            "Lobby\x01"
            "2");
}

}  // namespace
}  // namespace quilm
