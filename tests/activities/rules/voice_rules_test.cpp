// The voice users window's rules: the join's property writes, the service's own sources and
// the level bar's edges.
#include <gtest/gtest.h>

#include "activities/rules/voice_rules.h"

namespace quilm {
namespace {

TEST(VoiceRules, TheJoinWritesItsPropertiesInOrder) {
  auto props = VoiceJoinProperties("me", "Lobby", std::string("abc\x01xyz"));
  ASSERT_EQ(props.size(), 4u);
  EXPECT_EQ(props[0].id, 28);
  EXPECT_EQ(props[0].value, "mc(5, 5, 0, 1246)&u=me&ia=us");
  EXPECT_EQ(props[1].id, 3);
  EXPECT_EQ(props[1].value, "me");
  EXPECT_EQ(props[2].id, 20);
  EXPECT_EQ(props[2].value, "xyz");
  EXPECT_EQ(props[3].id, 4);
  EXPECT_EQ(props[3].value, "ch/Lobby::abc");
  // Without the byte 01 the token is everything and no conference is named.
  props = VoiceJoinProperties("me", "Lobby", "");
  ASSERT_EQ(props.size(), 3u);
  EXPECT_EQ(props[2].id, 20);
  EXPECT_EQ(props[2].value, "");
}

TEST(VoiceRules, ServiceSourcesAndLevels) {
  for (const char* name : {"Access", "access", "UNAUTHORIZED"})
    EXPECT_TRUE(IsVoiceServiceSource(name)) << name;
  for (const char* name : {"accessor", "bob", ""}) EXPECT_FALSE(IsVoiceServiceSource(name)) << name;
  struct Case {
    double level;
    int input, output;
  };
  const Case cases[] = {{0, 58, 116},  {-50, 29, 87}, {-100, 0, 58},
                        {-1, 57, 115}, {20, 58, 116}, {-300, 0, 58}};
  for (const Case& c : cases) {
    EXPECT_EQ(InputLevelEdge(c.level), c.input) << c.level;
    EXPECT_EQ(OutputLevelEdge(c.level), c.output) << c.level;
  }
}

}  // namespace
}  // namespace quilm
