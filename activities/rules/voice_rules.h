#pragma once
// The voice users window's rules: the properties a join writes, the sources that are muted on
// sight, and the level bar's measure. No Qt.
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// One property write of a join, in order: a dispatch number and its text.
struct VoiceProperty {
  int id;
  std::string value;
};
// The writes before the join call, for the user, the room and the room's voice values (the
// rmspace value, the byte 01, the vcauth value). Without a byte 01 the token is all of them and
// the conference is not set.
std::vector<VoiceProperty> VoiceJoinProperties(std::string_view ownId, std::string_view room,
                                               std::string_view voiceAuth);

// Sources the service names "unauthorized" or "access" (any case) are muted and not listed.
bool IsVoiceServiceSource(std::string_view name);

// The level bar is 116 x 2 pixels: the microphone in the left half (red from 0 to the result),
// the incoming voice in the right half (green from 58 to the result). A level of 0 fills its
// half, -100 empties it; the result stays inside the half.
int InputLevelEdge(double level);
int OutputLevelEdge(double level);

}  // namespace quilm
