// Transcript hit test, save path, macro runner and the user list's tooltips.
#include "mainwin/rules/transcript_panel.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

TEST(HitTest, LinkUserNameOrPlainWord) {
  const std::vector<std::string> users = {"me", "Bob", "www.fan", "b\xADo"};
  const struct {
    const char* word;
    HitResult hit;
  } cases[] = {
      {"http://x.org/a", {"http://x.org/a", ""}},
      {"(www.x.org).", {"www.x.org).", ""}},  // from the prefix to the word's end
      {"see:mailto:a@b", {"mailto:a@b", ""}},
      {"HTTP://x.org", {"", ""}},  // prefixes keep their case
      {"bob", {"", "Bob"}},        // the list's spelling
      {"ME", {"", "me"}},
      {"www.fan", {"www.fan", ""}},  // a link wins over a name
      {"b?o", {"", "b\xADo"}},       // a name as shown, what cannot be seen marked
      {"hello", {"", ""}},
      {"", {"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(HitTest(c.word, users), c.hit) << c.word;
}

TEST(SavePath, ExtensionFromTheFileNameOnly) {
  EXPECT_EQ(SavePath("/tmp/chat.rtf", "RTF"), "/tmp/chat.rtf");
  EXPECT_EQ(SavePath("/tmp/chat.c", "TXT"), "/tmp/chat.c");
  EXPECT_EQ(SavePath("/tmp/chat.html", "TXT"), "/tmp/chat.html.TXT");
  EXPECT_EQ(SavePath("/tmp/chat", "RTF"), "/tmp/chat.RTF");
  EXPECT_EQ(SavePath("/tmp/my.d/chat", "RTF"), "/tmp/my.d/chat.RTF");  // a dot in a folder is no extension
  EXPECT_EQ(SavePath("", "RTF"), "");
}

TEST(Macros, ParsedAsTheEditorWritesThem) {
  const std::string file =
      "header line\r\n%START%\r\nhi]Hello there\r\n\r\n<b>second\r\n%ENDMACRO%\r\n"
      "]nameless\r\nstill nameless\r\n%endmacro%\r\nno bracket line\r\n"
      "Bye]See you\r\n%ENDMACRO%\r\nlast]only line\r\n%ENDMACRO%\r\n";
  EXPECT_EQ(MacroText(file, "hi"), "Hello there\r\n<b>second");
  EXPECT_EQ(MacroText(file, "Bye"), "See you");
  EXPECT_EQ(MacroText(file, "last"), "only line");
  EXPECT_EQ(MacroText(file, "bye"), std::nullopt);  // the name's case counts
  EXPECT_EQ(MacroText(file, ""), std::nullopt);
  EXPECT_EQ(MacroText("hi]before the start\r\n", "hi"), std::nullopt);
  EXPECT_EQ(MacroText("%START%\r\nend]no end marker", "end"), "no end marker");
  EXPECT_EQ(MacroBody("Lobby", "a\r\nb"), "Lobby\x01\r\n:\x1B[3ma\r\n:b");
}

TEST(UserTips, StatusAndTooltips) {
  const std::vector<std::string> names = {"me", "Bob", "Cy"};
  UserListTips t = UserTips(names, 1, 2, false, 65);
  EXPECT_EQ(t.status, "This is a list of the users in the room (3).  Cy");
  EXPECT_EQ(t.listTip, "Users in room: 3");
  EXPECT_EQ(t.rowTip, "Bob #2 of 3.(1 minute and 5 seconds idle)");
  EXPECT_EQ(UserTips(names, 1, -1, true, 0).status, "");
  EXPECT_EQ(UserTips(names, 1, -1, true, 0).rowTip, "Click to un/ignore Bob");
  EXPECT_EQ(UserTips(names, 0, 0, true, 0).rowTip, "Click to change your avatar");
  EXPECT_EQ(UserTips(names, 0, 0, false, 0).rowTip, "It's you, me!  #1 of 3.");
  EXPECT_EQ(UserTips({}, -1, -1, false, 0).rowTip, "");
}

}  // namespace
}  // namespace quilm
