#pragma once
// The chat service's voice control does not exist here. This stand-in offers what the client
// uses of it: properties and methods reached by dispatch number, and the control's events.
// Two kinds: the program's is "unavailable" (the control is not installed: every call fails,
// and the client takes its own failure path); the tests' records every call, keeps the state the
// calls set, and raises the events when driven.
#include <functional>
#include <string>
#include <vector>

namespace quilm {

class VoiceChat {
 public:
  enum class Kind { Recording, Unavailable };

  // Properties.
  static constexpr int kUserId = 3;       // the user's chat ID
  static constexpr int kConference = 4;   // "ch/" + room + "::" + rmspace
  static constexpr int kMuteOutput = 12;  // 1 mutes all voice output, 0 not
  static constexpr int kAuthToken = 20;   // the vcauth value
  static constexpr int kConnection = 28;  // connection parameters
  // Methods.
  static constexpr int kStartTransmit = 5;  // start sending the microphone
  static constexpr int kStopTransmit = 6;   // stop sending
  static constexpr int kLeave = 7;          // leave the conference
  static constexpr int kJoin = 23;          // join the conference the properties name
  static constexpr int kMuteSource = 24;    // (source name, source number): mute one source
  static constexpr int kUnmuteSource = 25;  // (source name, 0): hear it again

  explicit VoiceChat(Kind kind = Kind::Recording) : kind_(kind) {}

  bool Available() const { return kind_ == Kind::Recording; }
  // Calls a method; false (and nothing recorded) when the control is unavailable or does not
  // know the number.
  bool Invoke(int dispatchId, const std::vector<std::string>& args = {});
  // Writes a property; false when unavailable or for a number the control does not know.
  bool PutProperty(int dispatchId, long value);
  bool PutProperty(int dispatchId, const std::string& value);

  bool Transmitting() const { return transmitting_; }
  bool Muted() const { return muted_; }
  bool Joined() const { return joined_; }
  // Every accepted call in order: "5", "12=1", "4=ch/Lobby::abc", "24(bob,0)".
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  // The control's events, as it declares them. A source name is a user's chat ID.
  std::function<void(long source, const std::string& name)> onSourceEntry;
  std::function<void(long source, const std::string& name)> onSourceExit;
  std::function<void(long source, const std::string& name)> onRemoteSourceOnAir;
  std::function<void(long source, const std::string& name)> onRemoteSourceOffAir;
  std::function<void()> onLocalOnAir;
  std::function<void()> onLocalOffAir;
  std::function<void(double level)> onInputLevelChange;
  std::function<void(double level)> onOutputLevelChange;
  std::function<void()> onSystemConnect;
  std::function<void()> onSystemDisconnect;
  std::function<void(long code, const std::string& message)> onSystemConnectFailure;
  std::function<void(long code, const std::string& message)> onAudioError;
  std::function<void(long number, const std::string& name)> onSourceMuted;

  // Raises an event when someone listens to it (tests, a person trying the client).
  template <typename Event, typename... Args>
  static void Raise(const Event& event, Args&&... args) {
    if (event) event(std::forward<Args>(args)...);
  }
  // Forgets every listener (the window that listened is going).
  void ClearEvents();

 private:
  Kind kind_;
  bool transmitting_ = false;
  bool muted_ = false;
  bool joined_ = false;
  std::vector<std::string> calls_;
};

// The program's one voice control (one conference at a time).
VoiceChat& TheVoiceChat();
// A fresh control of the kind (the program makes an unavailable one at start; tests a recording one).
void ResetVoiceChat(VoiceChat::Kind kind = VoiceChat::Kind::Recording);

}  // namespace quilm
