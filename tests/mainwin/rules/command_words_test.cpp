/*
 * Checks the helpers that turn a typed command's words into values, and the builders of cookie and
 * room-message text, each against a table of inputs and the result expected from it.
 */
#include "mainwin/rules/command_words.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

TEST(CommandWords, Arguments) {
  struct FontCase {
    const char* arg;
    const char* name;
    int size;
  } fonts[] = {
      {"Arial@12", "Arial", 12},     {" Courier New @ 9", "Courier New", 9},
      {"@0", "Verdana", 10},         {"Arial", "Verdana", 10},
      {"Arial@12.5", "Arial", 12},   {"Arial@13.5", "Arial", 14},
      {"", "Verdana", 10},           {"Tahoma@x", "Tahoma", 10},
      {"At@Home@11", "At@Home", 11},
  };
  for (const FontCase& f : fonts) {
    // The table shows the last @ splitting name from size, half sizes rounding to even (12.5 gives
    // 12, 13.5 gives 14), and a line without @ or with size 0 getting both defaults.
    const FontChoice c = ParseFontCommand(f.arg, "Verdana", 10);
    EXPECT_EQ(c.name, f.name) << f.arg;
    EXPECT_EQ(c.size, f.size) << f.arg;
  }
  struct SlotCase {
    const char* arg;
    int slot;
  } slots[] = {{"3", 3}, {" 9", 9}, {"0", 0}, {"10", -1}, {"-1", -1}, {"x", 0}};
  // Slots 0 to 9 pass, a number out of range gives -1, a non-number gives 0.
  for (const SlotCase& s : slots) EXPECT_EQ(PmSlotArgument(s.arg), s.slot) << s.arg;
  struct HandleCase {
    const char* arg;
    int handle;
  } handles[] = {{"1234", 1234}, {"0", 0}, {"99999999999", 0}, {"-5", -5}, {"", 0}};
  for (const HandleCase& h : handles) EXPECT_EQ(LinkHandleArgument(h.arg), h.handle) << h.arg;
  EXPECT_TRUE(VoiceTalkPressed("YVC1"));
  EXPECT_FALSE(VoiceTalkPressed("YVC0"));
  EXPECT_FALSE(VoiceTalkPressed("YVC"));
  EXPECT_EQ(CookieFirstPart("Y=v=1&n=x; T=z=1"), "Y=v=1&n=x");
  EXPECT_EQ(CookieFirstPart("whole"), "whole");
  EXPECT_EQ(RoomMessage("Lobby", "Hi", {}), "RMLobby\x01Hi\x01");
  EXPECT_EQ(RoomMessage("Lobby", "Hi", {"bob", "carol"}),
            "RMLobby\x01Hi\x01"
            "bob,carol,");
}

}  // namespace
}  // namespace quilm
