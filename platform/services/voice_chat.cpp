/*
 * Keeps the voice control's state and a text record of each accepted call. Every entry point
 * checks Available() first, so an unavailable control refuses everything and records nothing.
 * Otherwise a known dispatch number sets the transmit, join or mute flag and appends its record.
 * TheVoiceChat hands out one shared control, and ResetVoiceChat replaces it.
 */
#include "platform/services/voice_chat.h"

#include <memory>

namespace quilm {

bool VoiceChat::Invoke(int dispatchId, const std::vector<std::string>& args) {
  if (!Available()) return false;
  switch (dispatchId) {
    case kStartTransmit:
    case kStopTransmit:
      transmitting_ = dispatchId == kStartTransmit;
      break;
    case kJoin:
    case kLeave:
      joined_ = dispatchId == kJoin;
      break;
    case kMuteSource:
    case kUnmuteSource:
      // Muting or unmuting one source keeps no state; the call is only recorded.
      break;
    default:
      return false;
  }
  // The record is the number, then the arguments comma-joined in brackets when there are any:
  // kMuteSource with {"bob","0"} gives "24(bob,0)".
  std::string call = std::to_string(dispatchId);
  if (!args.empty()) {
    call += "(";
    for (size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + args[i];
    call += ")";
  }
  calls_.push_back(call);
  return true;
}

bool VoiceChat::PutProperty(int dispatchId, long value) {
  if (!Available() || dispatchId != kMuteOutput) return false;
  muted_ = value != 0;
  calls_.push_back(std::to_string(dispatchId) + "=" + std::to_string(value));
  return true;
}

bool VoiceChat::PutProperty(int dispatchId, const std::string& value) {
  if (!Available()) return false;
  if (dispatchId != kUserId && dispatchId != kConference && dispatchId != kAuthToken &&
      dispatchId != kConnection)
    return false;
  calls_.push_back(std::to_string(dispatchId) + "=" + value);
  return true;
}

void VoiceChat::ClearEvents() {
  onSourceEntry = onSourceExit = onRemoteSourceOnAir = onRemoteSourceOffAir = nullptr;
  onLocalOnAir = onLocalOffAir = onSystemConnect = onSystemDisconnect = nullptr;
  onInputLevelChange = onOutputLevelChange = nullptr;
  onSystemConnectFailure = onAudioError = onSourceMuted = nullptr;
}

namespace {
std::unique_ptr<VoiceChat>& Instance() {
  static std::unique_ptr<VoiceChat> instance = std::make_unique<VoiceChat>();
  return instance;
}
}  // namespace

VoiceChat& TheVoiceChat() {
  return *Instance();
}

void ResetVoiceChat(VoiceChat::Kind kind) {
  // Replaces the whole object, so flags, record and listeners all start afresh, and references
  // taken earlier from TheVoiceChat refer to the destroyed one.
  Instance() = std::make_unique<VoiceChat>(kind);
}

}  // namespace quilm
