#pragma once
// Who enters the recent-users list: joins and talkers as the two catch boxes say, newest first,
// at most 20 entries, the same name as often as it was caught.
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

inline constexpr int kRecentMax = 20;

enum class RecentEvent {
  kJoin,     // a user entered the room
  kTalk,     // a talk line or an emote
  kPrivate,  // a private message
  kEmotion,  // an emotion line: never counts
};

// The name to put at the top of the list for an event, or "" for none. The user's own lines
// (compared exactly) and lines without a sender never count; neither do names with control
// bytes, which would reach the typed commands of the user menu.
std::string RecentCatch(RecentEvent event, std::string_view sender, std::string_view ownId, bool catchJoins,
                        bool catchTalkers);

// Puts `name` at the top of `list` and drops what falls past the 20th entry.
void InsertRecent(std::vector<std::string>& list, const std::string& name);

}  // namespace quilm
