#pragma once
// MainLink: the one way from lower code and from every other window down to the main window.
// The main window implements it and installs it once, when it is built (SetMainLink); tests
// install a recording fake (tests/support/fake_main_link.h). Until one is installed, and after
// it is taken away, TheMainLink() is a link that does nothing: it sends nothing, shows nothing,
// plays nothing, opens nothing and has no boxes.
//
// A window never includes the main window's header. It makes the main window act by writing a
// command word into the command box (Command: "PT" + text shows a line, "*" + line runs a typed
// line, ...; mainwin/command_bus.cpp lists the words) and uses the other methods below for
// what the main window does for everybody. Add a method here only when several windows need
// it; a thing one window asks of the main window once is a command word.
#include <string>
#include <string_view>

namespace quilm {

class RichTextBox;
class ListBox;

class MainLink {
 public:
  virtual ~MainLink() = default;

  // --- Command box and chat session ---
  // Writes `command` into the main window's command box; the command has run when this returns.
  virtual void Command(const std::string& command) = 0;
  // The one door for values that came from outside (a name, room or ID from the server,
  // another user or a web host) on their way into a command or an outgoing packet: a value
  // with a line break or another control byte could end a typed line and start a command of
  // its own, or carry its bytes into a packet for someone else. Admit says whether `received`
  // may pass; when not, the status line says why. Every such road passes here: the two below,
  // the main window's own uses of names from its lists, and the names and rooms of received
  // packets, which the rules reading them pass on as they came.
  bool Admit(std::string_view received);
  // `command` carries `received` and is written into the command box only when the door
  // admits it; false when it did not.
  bool CommandWith(const std::string& command, std::string_view received);
  // `body` carries `received` (a packet to a user named by the server or another user) and
  // is sent only when the door admits it; false when it did not.
  bool SendPacketWith(const std::string& body, const std::string& kind, std::string_view received);
  // Encodes, frames and sends one packet on the chat connection; the service is the first byte
  // of `kind`. A packet for a connection that is not open is lost, as on a closed socket.
  virtual void SendPacket(const std::string& body, const std::string& kind) = 0;
  // Opens the chat connection to the session's ChatHost and ChatPort (the log-on dialog's
  // "Log On...").
  virtual void ConnectChat() = 0;
  // Whether the chat connection is open (a window that sends on it can say when it is not).
  virtual bool ChatOpen() const = 0;
  // Waits (at most 3 seconds, after one pass of events) until the previous send on the chat
  // connection has completed.
  virtual void WaitAck() = 0;
  // A text in the user's outgoing style, as the main window's format bar sets it (FmtOut).
  virtual std::string StyleOut(const std::string& text) = 0;

  // --- Transcript and status line ---
  // Shows display text (codes already converted from tags) as one line of the chat display;
  // the line end is added.
  virtual void ShowLine(const std::string& displayText) = 0;
  // The status and hint line under the transcript.
  virtual std::string StatusText() const = 0;
  virtual void SetStatusText(const std::string& text) = 0;

  // --- The chat display's boxes, for the renderer (render/transcript.h) ---
  // Any may be null (a window not built): a step that needs a missing box is skipped.
  virtual RichTextBox* ScratchBox() = 0;     // the hidden box the renderer builds lines in
  virtual RichTextBox* TranscriptBox() = 0;  // the main transcript
  virtual RichTextBox* FullViewBox() = 0;    // the full-screen view's transcript while it is shown
  virtual ListBox* LinkList() = 0;           // the links seen in chat
  // The raw-data window: whether it is visible, and appending received bytes to it.
  virtual bool RawVisible() = 0;
  virtual void RawAppend(const std::string& text) = 0;

  // --- Media (render/media.h) ---
  // Plays a wave file from its start on the one wave device, cutting off a sound still
  // playing. The path is a file path, never part of a command. False when it cannot play.
  virtual bool PlayFile(const std::string& path) = 0;
  // The standard system beep.
  virtual void Beep() = 0;
  // Asks the desktop to open an absolute address; false on any failure.
  virtual bool OpenAddress(const std::string& address) = 0;
  // Shows the browse-together window without waiting for it and navigates it to the address.
  virtual void SurfTo(const std::string& address) = 0;
  // Replaces the clipboard's contents with the text.
  virtual void SetClipboardText(const std::string& text) = 0;
  // A message box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;

  // --- Input line ---
  // Replaces the selection of the main window's input line with the text, as typing does.
  virtual void TypeIntoInput(const std::string& text) = 0;
  // The font chosen in the format bar's font list; empty while its first entry, the user's
  // default font, is chosen.
  virtual std::string FontListChoice() const = 0;

  // --- Placement ---
  // The main window's right edge (its left plus its width, in twips), which new windows are
  // placed by; 0 without a main window.
  virtual int MainRight() const { return 0; }
  // Pops up the transcript's link menu for the shared link under the mouse.
  virtual void ShowLinkMenu() = 0;
};

// What the status line shows when the door refused a value.
inline constexpr std::string_view kRefusedReceivedValue =
    "Nothing was done: the name holds a line break or another control character.";

// Installs the link (nullptr: the link that does nothing) and returns the one it replaces.
MainLink* SetMainLink(MainLink* link);
// The installed link; never null.
MainLink& TheMainLink();

}  // namespace quilm
