#pragma once
// The pure parts of the typed-input processor ProcInput: splitting input into lines, the per-line
// state, emotions (built-in and from "Emotions.dat"), the sending pipeline's text steps, the
// 512-character limit, the special tags, the client tag block and the "BCK" rule. The window
// runs the named commands between the emotion lookup and the pipeline, waits for the previous
// send and writes the packet.
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "markup/outgoing.h"
#include "protocol/wire.h"

namespace quilm {

// The line state ProcInput keeps for each line.
struct LineState {
  std::string text;
  int service = SvcTalk;   // the packet's service (SvcTalk, SvcEmotion, SvcEmote, SvcCommand...)
  bool styling = true;     // the outgoing style is applied
  bool roomPrefix = true;  // RoomName + the byte 01 go in front
  bool back = true;        // sending while away writes "BCK" into the command bus
};

// The lines of one input: the first as it is, every later one with "/" in front; empty lines
// and lines that are only "/" are left out.
std::vector<std::string> SplitInputLines(std::string_view input);

// The state a line starts with: a leading byte 01 is removed and switches styling off.
LineState BeginLine(std::string_view line);

// The 37 built-in emotion verbs, in list order.
const std::vector<std::string>& BuiltInEmotions();

// What the special tags read.
struct TagValues {
  std::string roomName;
  std::string roomTopic;
  std::vector<std::string> users;  // the room list's texts, the user's own entry first
  std::string ignoreList;
  std::tm now{};
};

// The tag values from the session and settings, the room list and the local time.
TagValues CurrentTagValues(const std::vector<std::string>& users);

// Expands "%R", "%P", "%T", "%D", "%C", "%U" and "%I" (any case), in that order.
std::string ProcTags(std::string_view text, const TagValues& values);

// A text of more than 512 characters becomes its first 509 and "...".
std::string Cut512(std::string_view text);

enum class EmotionMatch {
  None,     // not an emotion: the line goes on to the named commands unchanged
  Custom,   // replaced by a custom emotion: the named commands still test it
  BuiltIn,  // a built-in emotion: straight to the sending pipeline
};

struct EmotionSources {
  std::vector<std::string> users;    // the room list's texts (targets take their spelling)
  std::vector<std::string> builtIn;  // the main window's emotion list
  std::vector<std::string> custom;   // the names of the custom emotions list
  // The self or at-user text of the custom emotion named `word` (the emotion file is read at
  // every lookup); empty when there is none.
  std::function<std::string(std::string_view word, bool atUser)> customText;
  TagValues tags;  // for ProcTags on custom emotions
};

// The emotion lookup of a line that begins with "/". Reads optA::kUseCustomEmotions,
// optA::kMale and optA::kFemale.
EmotionMatch EmotionLookup(LineState& line, const EmotionSources& sources);

enum class Gender { None, Male, Female };
// Replaces each "%S[male/female]" by the text for the gender ("male or female" for none).
std::string ApplyGender(std::string_view text, Gender gender);

// The avatar code from a library caption ("name,code": the part after its last ","); "0" without
// an avatar library.
std::string AvatarCode(std::string_view caption, int avatarCount);

// The client tag block: the byte 00, C0 80, ESC "[<" + custom avatar + ">m" when there is one,
// ESC "[#" + code + "m"; names and codes upper-cased.
std::string ClientTagBlock(std::string_view avatarTag, std::string_view avatarCode);

// The sending pipeline's text steps: the outgoing style, tag conversion, automatic links, the
// 512 limit, the special tags (optC::kProcessSpecialTags) and the room prefix. Styling also goes off for a
// text that begins with the byte 01 (which stays in the text). `shortened`, when given, says
// whether the 512 limit cut the text.
std::string PrepareBody(LineState line, const FormatBar& bar, const TagValues& tags,
                        bool* shortened = nullptr);

// What the status line says after a line that the 512 limit cut went out.
inline constexpr const char* kLineShortened =
    "Your line was longer than 512 characters: it went out shortened, ending in \"...\".";

// What the status line says while a typed line waits for the room (the log-in or the join has
// not been answered yet): the line stays in the input line.
inline constexpr const char* kLineWaitsForRoom =
    "Not in a room yet: your line stays in the input line until the room is joined.";
// What the transcript says of a line that a command made before the room was joined.
inline constexpr const char* kLineNotSent = "*** Not sent: you are not in a room yet.";

// The body as sent: talk always carries the tag block, an emote only while it stays below 512
// characters with it.
std::string WithTagBlock(std::string_view body, int service, std::string_view tagBlock);

// After sending: "BCK" goes into the command bus when the user is marked away and the line's
// back flag is on.
bool WritesBack(const LineState& line, bool markedAway);

}  // namespace quilm
