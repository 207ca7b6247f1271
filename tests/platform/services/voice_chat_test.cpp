// The voice control's stand-in: the calls by dispatch number, their state and the events, and
// the unavailable kind that refuses everything.
#include "platform/services/voice_chat.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

// Starts from a fresh control so calls made by other tests are not in the record.
TEST(VoiceChat, CallsByDispatchNumberAndEvents) {
  ResetVoiceChat();
  VoiceChat& v = TheVoiceChat();
  EXPECT_TRUE(v.Invoke(VoiceChat::kStartTransmit));
  EXPECT_TRUE(v.Transmitting());
  EXPECT_TRUE(v.Invoke(VoiceChat::kStopTransmit));
  EXPECT_FALSE(v.Transmitting());
  EXPECT_TRUE(v.PutProperty(VoiceChat::kMuteOutput, 1));
  EXPECT_TRUE(v.Muted());
  EXPECT_TRUE(v.PutProperty(VoiceChat::kConference, std::string("ch/Lobby::abc")));
  EXPECT_TRUE(v.Invoke(VoiceChat::kJoin));
  EXPECT_TRUE(v.Joined());
  EXPECT_TRUE(v.Invoke(VoiceChat::kMuteSource, {"bob", "0"}));
  // 12 is the mute-output property (recorded below as "12=1"), so invoking it as a method is
  // refused.
  EXPECT_FALSE(v.Invoke(12));  // a property is no method
  EXPECT_FALSE(v.PutProperty(5, 1));
  // The mute property takes a number: a string value is refused.
  EXPECT_FALSE(v.PutProperty(VoiceChat::kMuteOutput, std::string("1")));
  // Only accepted calls are recorded, in order: Invoke as its dispatch number, PutProperty as
  // number=value, and arguments in parentheses, as kMuteSource with {"bob","0"} gives "24(bob,0)".
  EXPECT_EQ(v.Calls(), (std::vector<std::string>{"5", "6", "12=1", "4=ch/Lobby::abc", "23", "24(bob,0)"}));
  std::vector<std::string> heard;
  v.onSystemConnect = [&] { heard.push_back("connected"); };
  v.onRemoteSourceOnAir = [&](long, const std::string& name) { heard.push_back(name); };
  VoiceChat::Raise(v.onSystemConnect);
  VoiceChat::Raise(v.onRemoteSourceOnAir, 3, "bob");
  VoiceChat::Raise(v.onLocalOnAir);  // nobody listens: nothing happens
  EXPECT_EQ(heard, (std::vector<std::string>{"connected", "bob"}));
  // With the handlers cleared, raising an event adds nothing to `heard`.
  v.ClearEvents();
  VoiceChat::Raise(v.onSystemConnect);
  EXPECT_EQ(heard.size(), 2u);
  ResetVoiceChat();
  EXPECT_TRUE(TheVoiceChat().Calls().empty());
}

TEST(VoiceChat, TheUnavailableControlRefusesEverything) {
  // Every call is refused, and none is recorded.
  ResetVoiceChat(VoiceChat::Kind::Unavailable);
  VoiceChat& v = TheVoiceChat();
  EXPECT_FALSE(v.Available());
  EXPECT_FALSE(v.Invoke(VoiceChat::kJoin));
  EXPECT_FALSE(v.PutProperty(VoiceChat::kMuteOutput, 1));
  EXPECT_FALSE(v.PutProperty(VoiceChat::kUserId, std::string("me")));
  EXPECT_TRUE(v.Calls().empty());
  ResetVoiceChat();
}

}  // namespace
}  // namespace quilm
