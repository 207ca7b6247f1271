/*
 * Rules for the voice window with no window code: the property writes that come before a join, the
 * test for sources named by the service, and the mapping from a level to a pixel edge on the level
 * bar.
 */
#include "activities/rules/voice_rules.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"

namespace quilm {

std::vector<VoiceProperty> VoiceJoinProperties(std::string_view ownId, std::string_view room,
                                               std::string_view voiceAuth) {
  constexpr int kConnection = 28, kUserId = 3, kAuthToken = 20, kConference = 4;
  std::vector<VoiceProperty> props;
  const std::string id(ownId);
  props.push_back({kConnection, "mc(5, 5, 0, 1246)&u=" + id + "&ia=us"});
  props.push_back({kUserId, id});
  // With voiceAuth "abc", byte 01, "tok" and room "lobby", the token is "tok" and the conference
  // is "ch/lobby::abc".
  const size_t sep = voiceAuth.find('\x01');
  if (sep == std::string_view::npos) {
    props.push_back({kAuthToken, std::string(voiceAuth)});
    return props;
  }
  props.push_back({kAuthToken, std::string(voiceAuth.substr(sep + 1))});
  props.push_back({kConference, "ch/" + std::string(room) + "::" + std::string(voiceAuth.substr(0, sep))});
  return props;
}

bool IsVoiceServiceSource(std::string_view name) {
  const std::string lower = LCase(name);
  return lower == "unauthorized" || lower == "access";
}

namespace {
// Maps a level to base + 0.58 per unit, floored and held within low..high: for the input half, -50
// gives floor(58 - 29) = 29; for the output half, floor(116 - 29) = 87.
int Edge(double base, double level, int low, int high) {
  // A level from the control outside -100..0 (or not a number) stays inside its half.
  if (std::isnan(level)) level = -100;
  const double x = std::floor(base + 0.58 * level);
  return static_cast<int>(std::clamp(x, static_cast<double>(low), static_cast<double>(high)));
}
}  // namespace

int InputLevelEdge(double level) {
  return Edge(58, level, 0, 58);
}

int OutputLevelEdge(double level) {
  return Edge(116, level, 58, 116);
}

}  // namespace quilm
