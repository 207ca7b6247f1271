#pragma once
// Received chat lines: the handlers of the public-chat services and the finishing step every
// handled packet ends in (decoding, tag conversion, the guest, link-spam, ignore and pattern
// filters, the repeated-line counter, the speaker's list entry and avatar, the flood and repeat
// rules). What touches windows comes back in a FinishResult for the main window to apply.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/filters.h"
#include "protocol/packet.h"
#include "protocol/roster.h"

namespace quilm {

// What a handler fills for the finishing step.
struct PacketValues {
  int service = 0;
  std::string speaker;      // the chat ID the line belongs to; empty for notices
  std::string text;         // what is filtered, and shown when there is no speaker
  std::string displayLine;  // the complete line, codes included
  std::string linkMessage;  // for the linked program; empty for none
  std::string repeatText;   // the text whose repetitions are counted
  int soundSlot = -1;       // event sound to play with the line; -1 none
  std::string tagBlock;     // F4 of talk and emote lines: the sender's client tag block
};

// The current run of consecutive lines by one speaker, for the flood rule. Only what users say
// makes or breaks a run (SaidLine); the handlers of those lines update it.
struct RunState {
  std::string lastSpeaker;  // as received (not decoded)
  int speakerRun = 0;       // lines of the run after its first
  double runStart = 0.0;    // clock reading at the run's first line

  // A different speaker (exact comparison) starts a new run; the same one lengthens it.
  void Update(std::string_view speaker);
  // Starts a new run whoever spoke last.
  void StartNew(std::string_view speaker);
  // The speaker's own coming or going: his run, when it is the current one, ends (exact
  // comparison). What he says after it does not follow on from what he said before.
  void EndFor(std::string_view speaker);
};

// The lines the flood rule counts, by service: what a user says, i.e. talk, emote and emotion
// lines (and rumour lines, which show as talk). The service's notices of a user's comings and
// goings, away and buddy state, game lines, invitations and private messages never count; only
// a user's own entry or exit ends his run (EndFor), and the user's own entry into a room ends
// any run.
bool SaidLine(int service);

// Users taken off the ignore list start afresh, so that the lines that got them ignored do not
// get them ignored again with their next one: the run ends when it is one of theirs, and their
// counts of identical lines start again. `takenOff` is asked with names as the list holds them
// (decoded).
void Forgive(RunState& run, LineCounts& counts, const std::function<bool(std::string_view)>& takenOff);
// The same for one user (any case).
void Forgive(RunState& run, LineCounts& counts, std::string_view name);

// Another user's name as a received display line holds it (the finishing step decodes the line
// and converts its tags): decoded, made literal (LiteralText) and encoded again, so that the line
// shows the name as it is, its tags as typed and what would show as nothing marked.
std::string LineName(std::string_view name);

// Whether a received text may hold a line break, in any of its forms.
bool MayBreak(std::string_view text);

// The one step for every text another user controls that goes into a display line: every line
// break in it (PlainLineBreaks: any form, a CR with its LF one break) becomes `head`, which ends
// the line and opens the next under the speaker's name, so that no line of it reads as written
// by somebody else. Text and head in received form.
std::string UnderSpeaker(std::string_view text, std::string_view head);

// Service 0x25 and any packet shown as a plain server notice: the body as text, "MS" + body.
PacketValues ServerNotice(const ParsedPacket& packet);

// Service 0x64: F1 without its display codes, as a notice.
PacketValues CodeFreeNotice(const ParsedPacket& packet);

// Service 0x7A: the body up to its first byte 00, as a notice.
PacketValues BodyNotice(const ParsedPacket& packet);

// Service 0x47, a game's line: F1 says F2 (up to its first byte 00), shown without F1's name;
// a line break in F2 goes on under that name. Nothing while the option to ignore games is on.
PacketValues GameLine(const ParsedPacket& packet);

// A failed request shown through the finishing step (ErrorLine and its link message).
PacketValues ErrorNotice(const ParsedPacket& packet, std::string_view errorText);

// An unknown service shown raw to a privileged ID (RawPacketText).
PacketValues RawNotice(const ParsedPacket& packet);

// Service 0x41. Nothing (not even the run) when the text is blank.
std::optional<PacketValues> TalkLine(const ParsedPacket& packet, RunState& run);

// The " says, " display for a speaker and a text (talk lines and rumour lines).
PacketValues TalkDisplay(int service, std::string_view speaker, std::string_view text, RunState& run);

// Services 0x42 and 0x43.
PacketValues EmotionLine(const ParsedPacket& packet, RunState& run);
PacketValues EmoteLine(const ParsedPacket& packet, RunState& run);

// The speaker's avatar as his client tag block tells it. The window finds the speaker's entry
// (text trimmed and upper-cased equal to the speaker's), stamps it with ActivityStamp(), and
// then: a custom picture "Avatars/" + customFile that loads and measures at most 20 x 16 pixels
// becomes the entry's picture; otherwise sigIcon, when set, becomes its icon; otherwise a
// standardCode the avatar library knows (QMAGetIndexByName) gives the icon.
struct AvatarUpdate {
  std::string speaker;
  std::string customFile;  // a bare file name (".bmp" added when it has no "."); empty for none
  std::optional<int> sigIcon;
  std::string standardCode;
};

AvatarUpdate ReadTagBlock(std::string_view speaker, std::string_view block, bool sigIcons);

// What the window knows that the finishing step reads.
struct FinishContext {
  bool sigIcons = false;            // client-signature icons switched on
  bool catchRecentTalkers = false;  // the recent-users window's "Catch recent talkers"
  std::string patternFile = "IggyFilt.txt";
};

// What the finishing step decided. The window applies every part, in this order, whether or
// not the line was dropped: ensureInList, recentTalker, avatar, link (SendLink), sound
// (PlayEvt), then each of `ignores` (its roster mark, voice action and link), tells the open
// conversation window of `autoIgnored`, and appends `shown` to the text it returns.
struct FinishResult {
  bool dropped = false;
  std::string shown;         // lines to add to the returned text, each ending in CR LF
  std::string link;          // the packet's link message; empty for none
  int sound = -1;            // event sound slot; -1 none
  std::string ensureInList;  // add this user to the room list when no entry equals him exactly
  std::string recentTalker;  // put this user at the top of the recent users (list keeps 20)
  std::optional<AvatarUpdate> avatar;
  std::vector<IgnoreOutcome> ignores;  // users the filters put on the ignore list
  // The user the automatic rules (pattern, flood, repeat) just ignored, with the notice in
  // `shown`; his open conversation window is told too. Empty for none.
  std::string autoIgnored;
};

// What the conversation window with a user the automatic rules ignored says, once: that nothing
// more from him shows, and how to undo it.
std::string AutoIgnoredWindowLine(std::string_view user);

FinishResult FinishPacket(PacketValues values, RunState& run, LineCounts& counts,
                          const FinishContext& context);

}  // namespace quilm
