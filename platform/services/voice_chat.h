#pragma once
// The chat service's voice control does not exist here. This stand-in takes the calls the client
// makes (by dispatch number, as the client reaches the control), keeps the state they set and
// records them, and raises the control's events when it is driven (by the voice users window, a
// test, or a person trying the client).
#include <functional>
#include <string>
#include <vector>

namespace quilm {

class VoiceChat {
 public:
  // The dispatch numbers the client uses.
  static constexpr int kStartTransmit = 5;  // method: start sending the microphone
  static constexpr int kStopTransmit = 6;   // method: stop sending
  static constexpr int kMuteOutput = 12;    // property: 1 mutes all voice output, 0 not

  // Calls a method; false (and nothing recorded) for a number the control does not know.
  bool Invoke(int dispatchId);
  // Writes a property; false for a number the control does not know.
  bool PutProperty(int dispatchId, long value);

  bool Transmitting() const { return transmitting_; }
  bool Muted() const { return muted_; }
  // Every accepted call in order: "5", "6", "12=1".
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  // Events of the control.
  std::function<void()> onConnected;                  // joined the room's conference
  std::function<void(const std::string&)> onSpeaker;  // someone went on air
  void DriveConnected();
  void DriveSpeaker(const std::string& name);

 private:
  bool transmitting_ = false;
  bool muted_ = false;
  std::vector<std::string> calls_;
};

// The program's one voice control (one conference at a time).
VoiceChat& TheVoiceChat();
// A fresh control (tests).
void ResetVoiceChat();

}  // namespace quilm
