#pragma once
// Rules of the room user list that need no window: who is listed, the per-user count of
// repeated lines, the room greeting and the idle-time words of the list's hint.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The texts of the room user list's entries, index 0 (the user himself) first.
using RosterTexts = std::vector<std::string>;

// True when an entry equals the user without regard to case.
bool VUser(const RosterTexts& entries, std::string_view user);

// Whether EnsureInList adds the user: no entry equals him exactly (case kept).
bool EnsureInListAdds(const RosterTexts& entries, std::string_view user);

// An entry's activity stamp: the clock reading in whole seconds.
std::int32_t ActivityStamp();

// Counts identical consecutive lines per user for the repeat auto-ignore rule: 151 records of
// a 32-character name, the hash of the last counted line and how often it came in a row.
class LineCounts {
 public:
  static constexpr int kRecords = 151;
  static constexpr int kNameLength = 32;

  LineCounts();

  // Mode 9 registers the user, 1 counts a line, 2 frees the user's record, anything else asks.
  // Returns the count (0 for an unregistered user, after freeing and after registering).
  std::int16_t UserLinC(std::string_view user, std::string_view line, int mode);

  // The own room entry frees every record.
  void FreeAll();

  // The counts of identical lines of the users `chosen` picks (asked with each record's name)
  // start again; the records stay theirs.
  void Restart(const std::function<bool(std::string_view user)>& chosen);

  // The hash a counted line is compared by: lines that differ in any character (letter case
  // aside) hash apart, so numbered lines ("question 1", "question 2") are never one line said
  // again.
  static std::uint64_t LineHash(std::string_view user, std::string_view line);

 private:
  struct Record {
    std::string name;  // always kNameLength bytes
    std::uint64_t hash = 0;
    std::int16_t count = 0;
    std::string key;  // the name without the blanks at both ends, which users are compared with
  };
  // A record of that name with no line counted.
  static Record Stored(std::string name);
  std::array<Record, kRecords> records_;
};

// The users left out of the room list because they are ignored while "remove ignored users"
// is on; they come back when un-ignored while still in the room.
class HiddenUsers {
 public:
  void Hide(std::string_view name);
  // Removes the name (any case) and tells whether it was there.
  bool Take(std::string_view name);
  void Clear() { names_.clear(); }
  bool Empty() const { return names_.empty(); }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

// The room's title in the greeting: "Lobby:2" is "Lobby duplicate room #2".
std::string RoomTitle(std::string_view roomName);

// Names as a sentence: "A", "A and B", "A, B and C".
std::string NameSentence(const std::vector<std::string>& names);

// The greeting LookInRoom shows (two lines, or three with others in the room), CR LF included.
// `entries` is the room list, the user's own entry first.
std::string RoomGreeting(std::string_view roomName, std::string_view topic, const RosterTexts& entries);

// An idle time in words: "5 seconds", "1 minute and 1 second", "1 day, 1:01:01", "N/A".
std::string TimL(std::int32_t seconds);

}  // namespace quilm
