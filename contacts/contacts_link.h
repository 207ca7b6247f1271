#pragma once
// What the private-message windows and the buddy list need of the main window: its command box,
// its status line, the chat connection and the typed-input processor. The main window installs
// its implementation at start; contact windows never include a main-window header.
#include <string>

namespace quilm {

class ContactsLink {
 public:
  virtual ~ContactsLink() = default;
  // Writes a command into the main window's command box ("xpm 3", "*" + a typed line).
  virtual void WriteCommand(const std::string& command) = 0;
  // The main window's status line (mouse-over hints).
  virtual void ShowStatus(const std::string& hint) = 0;
  // Whether the chat connection is open.
  virtual bool Connected() const = 0;
  // Sends one packet on the chat connection (SendPkt); WaitAck waits for the previous one.
  virtual void SendPkt(const std::string& body, const std::string& kind) = 0;
  virtual void WaitAck() = 0;
  // Runs a line as if the user had typed it into the main input line.
  virtual void ProcInput(const std::string& line) = 0;
  // A message in the user's outgoing style, as the main window's format bar sets it (FmtOut).
  virtual std::string FmtOut(const std::string& text) = 0;
  // The height of the main input line, in pixels (the compose box takes it).
  virtual int InputLineHeight() const = 0;
};

// The installed link; nullptr until the main window installs one (the windows then skip what
// needs it).
ContactsLink* TheContactsLink();
void SetContactsLink(ContactsLink* link);

}  // namespace quilm
