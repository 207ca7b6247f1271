#include "platform/services/voice_chat.h"

#include <memory>

namespace quilm {

bool VoiceChat::Invoke(int dispatchId) {
  if (dispatchId != kStartTransmit && dispatchId != kStopTransmit) return false;
  transmitting_ = dispatchId == kStartTransmit;
  calls_.push_back(std::to_string(dispatchId));
  return true;
}

bool VoiceChat::PutProperty(int dispatchId, long value) {
  if (dispatchId != kMuteOutput) return false;
  muted_ = value != 0;
  calls_.push_back(std::to_string(dispatchId) + "=" + std::to_string(value));
  return true;
}

void VoiceChat::DriveConnected() {
  if (onConnected) onConnected();
}

void VoiceChat::DriveSpeaker(const std::string& name) {
  if (onSpeaker) onSpeaker(name);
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

void ResetVoiceChat() {
  Instance() = std::make_unique<VoiceChat>();
}

}  // namespace quilm
