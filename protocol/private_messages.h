#pragma once
// Private messages (service 0x45) and the client-only data that rides behind a WireSep at the
// end of their text: the control codes that negotiate browsing together and file transfers,
// and the typing notice. The handler decides; the main window applies the plan to its pool of
// conversation windows, its transcript, its questions and the activity windows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/chat_lines.h"
#include "protocol/filters.h"
#include "protocol/packet.h"

namespace quilm {

// The reversible character shift: character i (from 1) moves up by 10 + 2i; SimpDeCode moves it
// back. Codes wrap around within a byte.
std::string SimpCode(std::string_view text);
std::string SimpDeCode(std::string_view text);

// The address in a file acceptance: dots become "X", then SimpCode; and the way back.
std::string EncodeAddress(std::string_view dotted);
std::string DecodeAddress(std::string_view encoded);

// An offered file's name as a question or notice shows it: what would show as nothing marked
// (VisibleText), and a long name shortened in its middle, so that its end (the kind of file)
// always shows.
std::string ShownFileName(std::string_view name);

// The target as it goes into a private-message body: every blank becomes "+".
std::string WireTarget(std::string_view target);

// The bodies handed to SendPkt (service "E"). A control code and a typing notice go out byte
// for byte (they start with RawMark); a message goes through the text encoding.
std::string CtlPMBody(std::string_view ownID, std::string_view target, std::string_view code);
std::string TypingBody(std::string_view ownID, std::string_view target, bool typing);
std::string PMBody(std::string_view ownID, std::string_view target, std::string_view text);

// A question or notice that received data raises. It is asked after the read that brought it,
// one at a time, so that a flood of requests never nests boxes or holds the transcript.
struct PMQuestion {
  enum Kind { Surf, File, SurfDenied, FileDenied };
  Kind kind = Surf;
  std::string sender;
  std::string text;  // the box's text
  std::string fileName, fileSize;
};

// What a received private message does, in the order the main window applies it.
struct PMPlan {
  std::vector<IgnoreOutcome> ignores;  // link spam puts the sender on the ignore list
  int soundNow = -1;                   // played at once (an invitation or a file offer)
  std::string linkNow;                 // sent at once
  std::optional<PMQuestion> question;  // asked after the read
  std::string surfCommand;             // for the browse-together window's CMD, when it is visible
  std::string forgetInvited;           // refused: no longer among the users this client invited
  bool unloadTransfer = false;         // the transfer window whose Usr is the sender goes
  std::string transferCommand;         // "RS" + address, for the transfer window of the sender
  std::optional<bool> typing;          // the sender's conversation window: typing shown or cleared
  // An automatic reply (version or away message): a private message to `replyTo` whose text
  // starts with the byte 02, so that it goes unstyled, unechoed and unanswered. The name is as
  // received: it goes out only through the main window's door for received names.
  std::string replyTo, replyText;
  // The message: through the finishing step (main transcript), unless `toWindow` and a
  // conversation window can be had for the sender, which then gets `windowLine`, the sound of
  // `values` and `windowLink`.
  bool finish = false;
  PacketValues values;
  bool toWindow = false;
  std::string windowLine;
  std::string windowLink;
};

struct PMContext {
  bool available = true;                 // the availability menu's "Available" is checked
  bool surfWindowVisible = false;        // the browse-together window is shown
  std::vector<std::string> surfInvited;  // users this client sent "$SURF" (any case)
};

// The handler of service 0x45. A private message is no line of the room: it leaves the flood
// rule's run alone.
PMPlan PrivateMessage(const ParsedPacket& packet, const PMContext& context);

// The line of a private message in a conversation window's transcript.
std::string PMWindowLine(std::string_view sender, std::string_view text);

// A conversation window of the pool as the handler sees it.
struct PMSlotView {
  bool inUse = false;
  std::string partner;  // the window's target
  bool shown = false;   // the window is on screen
  bool draft = false;   // the user has typed a message in it that is not sent yet
};

// The sender's conversation window: the first slot in use whose target is the sender (any
// case), else the first window the user opened for him that no message has marked yet; -1 when
// he has none. Messages and typing notices both go there, so a conversation is never split.
int PartnerSlot(const std::vector<PMSlotView>& slots, std::string_view sender);

// The slot an arriving message goes to: the sender's conversation window (PartnerSlot); else the
// first free slot that is not the user's: a window he opened for someone (shown with a target) or
// typed a message in belongs to that person and is never taken over. -1 when none is left (the
// message then goes to the main transcript).
int IncomingSlot(const std::vector<PMSlotView>& slots, std::string_view sender);

}  // namespace quilm
