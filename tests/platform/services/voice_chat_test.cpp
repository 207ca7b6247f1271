// The voice control's stand-in: the calls by dispatch number, their state and the events.
#include "platform/services/voice_chat.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

TEST(VoiceChat, CallsByDispatchNumberAndEvents) {
  ResetVoiceChat();
  VoiceChat& v = TheVoiceChat();
  EXPECT_TRUE(v.Invoke(VoiceChat::kStartTransmit));
  EXPECT_TRUE(v.Transmitting());
  EXPECT_TRUE(v.Invoke(VoiceChat::kStopTransmit));
  EXPECT_FALSE(v.Transmitting());
  EXPECT_TRUE(v.PutProperty(VoiceChat::kMuteOutput, 1));
  EXPECT_TRUE(v.Muted());
  EXPECT_FALSE(v.Invoke(12));  // a property is no method
  EXPECT_FALSE(v.PutProperty(5, 1));
  EXPECT_EQ(v.Calls(), (std::vector<std::string>{"5", "6", "12=1"}));
  std::vector<std::string> heard;
  v.onConnected = [&] { heard.push_back("connected"); };
  v.onSpeaker = [&](const std::string& name) { heard.push_back(name); };
  v.DriveConnected();
  v.DriveSpeaker("bob");
  EXPECT_EQ(heard, (std::vector<std::string>{"connected", "bob"}));
  ResetVoiceChat();
  EXPECT_TRUE(TheVoiceChat().Calls().empty());
}

}  // namespace
}  // namespace quilm
