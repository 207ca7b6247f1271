#pragma once
// The main window's command box: the words it understands, in the order it tests them, and
// the reading of their arguments. A command is the box's whole text; exact words match only
// the whole text, prefix words its beginning (the rest is the argument). Letter case counts.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

enum class CmdMatch { Exact, Prefix };

struct CmdWord {
  std::string_view word;
  CmdMatch match;
};

// The 34 words in the order the box tests them.
inline constexpr std::array<CmdWord, 34> kCmdWords{{
    {"BCK", CmdMatch::Exact},   {"FSX", CmdMatch::Exact},   {"SYC", CmdMatch::Exact},
    {"XPR", CmdMatch::Prefix},  {"YVC", CmdMatch::Prefix},  {"VCK", CmdMatch::Prefix},
    {"FD", CmdMatch::Prefix},   {"PCC", CmdMatch::Exact},   {"SVXS", CmdMatch::Exact},
    {"FSR", CmdMatch::Exact},   {"xpm ", CmdMatch::Prefix}, {"FB", CmdMatch::Prefix},
    {"GETCK", CmdMatch::Exact}, {"WRE", CmdMatch::Exact},   {"PT", CmdMatch::Prefix},
    {"DMAC", CmdMatch::Prefix}, {"LK", CmdMatch::Exact},    {"CLS", CmdMatch::Exact},
    {"SP", CmdMatch::Exact},    {"PM", CmdMatch::Exact},    {"SND", CmdMatch::Exact},
    {"RMC", CmdMatch::Exact},   {"USR", CmdMatch::Exact},   {"PRF", CmdMatch::Exact},
    {"PGR", CmdMatch::Exact},   {"GRF", CmdMatch::Exact},   {"PFS", CmdMatch::Exact},
    {"IME", CmdMatch::Exact},   {"RlM", CmdMatch::Exact},   {"RlE", CmdMatch::Exact},
    {"FRSZ", CmdMatch::Exact},  {"@", CmdMatch::Prefix},    {"^", CmdMatch::Prefix},
    {"*", CmdMatch::Prefix},
}};

// Whether the box's text runs the word.
bool CmdMatches(const CmdWord& word, std::string_view text);

// The argument of a prefix word: the text after it.
std::string CmdArgument(const CmdWord& word, std::string_view text);

// "FD" and "FB": name "@" size. Without "@" the name is empty and the whole argument is the
// size. An empty name (spaces trimmed) becomes `defName`, a size of 0 `defSize`; the size is
// rounded half to even.
struct FontChoice {
  std::string name;
  int size = 0;
};
FontChoice ParseFontCommand(std::string_view argument, std::string_view defName, int defSize);

// "xpm ": the private-message slot to free, or -1 when the number is not a slot (0 to 9).
int PmSlotArgument(std::string_view argument);

// "@": the window handle as a 32-bit number; one that does not fit is no handle (0).
int LinkHandleArgument(std::string_view argument);

// "YVC": true (push-to-talk pressed) unless the text's last character reads as 0.
bool VoiceTalkPressed(std::string_view text);

// "GETCK": the cookie up to its first ";" (the whole cookie when it has none).
std::string CookieFirstPart(std::string_view cookie);

// "RM" answer: room 01 topic 01 each user followed by ",".
std::string RoomMessage(std::string_view room, std::string_view topic, const std::vector<std::string>& users);

}  // namespace quilm
