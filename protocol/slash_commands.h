#pragma once
// The named slash commands of the typed-input processor, as one ordered list of tests on a
// line. Each test decides what the line does next (goes on, sends, ends) and what the client
// must do on the way; the decision is pure, and the main window carries out the actions in
// the order they are listed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markup/outgoing.h"
#include "protocol/typed_input.h"

namespace quilm {

// What a line does after the named commands have looked at it.
enum class LineEnd {
  GoesOn,   // on to the sending pipeline with the text as it now stands
  Sends,    // straight to the sending pipeline
  Ends,     // nothing is sent for this line; the next line runs
  EndsCall  // nothing is sent and the remaining lines of the input are dropped
};

// One thing the client does for a command.
struct SlashAction {
  enum Kind {
    Show,          // a: display text, shown as one transcript line
    MainCommand,   // a: a word for the main window's command box
    AccountCheck,  // a silent account retrieval ("***" into the account window's status)
    OpenWindow,    // a: "PagerB", "WebSurf", "Rooms" (modal), "Graf"
    SendRumor,     // a: the whole raw body of a whiteboard-service packet
    Ignore,        // a: name, number: 0 remove, 1 add (the ignore list's operation)
    Highlight,     // a: name, number: 0 remove, 1 add
    IgnoreList,    // a: the ignore list's new value (cleared or truncated)
    RunMacro,      // number: the index of the macro to select before "DMAC" runs it
    Away,          // number: 1 on, 0 off; a: the new away message (empty: keep)
    Follow,        // a: the user to follow
    StopFollow,    // the followed user is let go
    ControlPM,     // a: user, b: client control code
    SoundTag,      // a: the new sound-tag word
    VoiceLock,     // a: the lock flag's new text
    Voice,         // number: 1 voice chat on, 0 off
    Link           // a: a message for the linked program
  };
  Kind kind = Show;
  std::string a, b;
  int number = 0;
  friend bool operator==(const SlashAction&, const SlashAction&) = default;
};

// What the commands read of the client's state.
struct SlashContext {
  std::string ownId;
  std::string roomName;
  std::string ignoreList;
  std::string followedUser;
  std::string awayMsg;
  std::string soundTag = "sound";
  std::string verLine;
  std::string voiceLock = "0";      // the voice-lock flag: "0" off, "-1" on
  std::vector<std::string> macros;  // the macro list's entries, in list order
  FormatBar bar;                    // the format bar, for the outgoing style of "/tell" and "/think"
  int thoughtCount = 0;             // the non-empty lines "Thoughts.dat" had at start-up
  // The bytes of "Thoughts.dat" as "/think" finds it; nothing when it cannot be read.
  std::function<std::optional<std::string>()> readThoughts;
  // The chat connection's remote end, for "/conn".
  std::string remoteHost, remoteIp;
  int remotePort = 0;
};

struct SlashResult {
  LineEnd end = LineEnd::GoesOn;
  std::vector<SlashAction> actions;
};

// Runs the command tests on the line; the line's text, service and flags change as the
// command says.
SlashResult SlashCommands(LineState& line, const SlashContext& context);

// The ignore list after "/ignore cleanup": the entries before the first "**" at or after the
// middle of the list are dropped.
std::string IgnoreCleanup(std::string_view ignoreList);

// The thought of "Thoughts.dat" that a random draw of n picks: the first line reached after n
// non-empty lines were passed (lines end at CR; an LF right after a CR is skipped; text after
// the last CR is no line). False when there is no such line.
bool PickThought(std::string_view contents, int n, std::string& thought);

}  // namespace quilm
