/*
 * Keeps the room list's rules that need no window: name lookups over entry texts, a fixed table of
 * per-user line-count records, the hidden-users list, and the greeting and idle-time texts.
 * LineCounts holds 151 records, each compared by its key, the name with its end blanks trimmed.
 * UserLinC with mode 9 claims a free record, mode 1 counts identical consecutive lines by their
 * hash, and mode 2 frees the record again. FreeAll marks every record free, and Restart zeroes the
 * counts of the users it picks.
 */
#include "protocol/roster.h"

#include <limits>

#include "core/clock.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "markup/tags.h"

namespace quilm {
namespace {

// A free record's name is a NUL byte followed by blanks up to kNameLength, and mode 9 claims only
// records whose name equals it.
const std::string kFreeName = std::string(1, '\0') + std::string(LineCounts::kNameLength - 1, ' ');

// Cuts the name to kNameLength bytes and pads it with blanks, so "bob" becomes "bob" followed by
// 29 blanks; a longer name keeps only its first 32 bytes, and its key is that shortened form.
std::string Padded(std::string_view name) {
  std::string out(name.substr(0, LineCounts::kNameLength));
  out.resize(LineCounts::kNameLength, ' ');
  return out;
}

// A record's name with the blanks at both ends removed.
std::string_view StoredName(std::string_view name) {
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // Returns the span from the first to the last non-blank byte, so "  al  " gives "al"; an
  // all-blank name gives an empty key.
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

std::string Plural(std::int32_t n, const char* word) {
  return NumText(n) + " " + word + (n == 1 ? "" : "s");
}

std::string TwoDigits(std::int32_t n) {
  return (n < 10 ? "0" : "") + NumText(n);
}

}  // namespace

bool VUser(const RosterTexts& entries, std::string_view user) {
  for (const std::string& entry : entries)
    if (EqualsCI(entry, user)) return true;
  return false;
}

bool EnsureInListAdds(const RosterTexts& entries, std::string_view user) {
  for (const std::string& entry : entries)
    if (entry == user) return false;
  return true;
}

std::int32_t ActivityStamp() {
  return CLng(Timer());
}

LineCounts::LineCounts() {
  for (Record& record : records_) record = Stored(std::string(kNameLength, '\0'));
}

LineCounts::Record LineCounts::Stored(std::string name) {
  Record record;
  record.key = StoredName(name);
  record.name = std::move(name);
  return record;
}

void LineCounts::FreeAll() {
  for (Record& record : records_) record = Stored(kFreeName);
}

void LineCounts::Restart(const std::function<bool(std::string_view user)>& chosen) {
  // Free records are skipped, and `chosen` is asked with the trimmed key, not the padded name.
  for (Record& record : records_)
    if (record.name != kFreeName && chosen(record.key)) {
      record.hash = 0;
      record.count = 0;
    }
}

std::uint64_t LineCounts::LineHash(std::string_view user, std::string_view line) {
  // A 64-bit FNV-1a over the lengths and the letter-folded characters. The additive 32-bit
  // hash this replaces skipped every character whose term overflowed, so lines that differed
  // only there (the 15th character of "stranger line 1" and "stranger line 2") counted as the
  // same line, and four such lines got a stranger ignored for good.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  const auto mix = [&h](std::uint64_t byte) {
    h ^= byte;
    h *= 0x100000001b3ULL;
  };
  // Each length enters as eight bytes, lowest first; only the user's length is hashed, not his
  // name.
  for (const std::uint64_t n :
       {static_cast<std::uint64_t>(user.size()), static_cast<std::uint64_t>(line.size())})
    for (int shift = 0; shift < 64; shift += 8) mix((n >> shift) & 0xFF);
  // OR-ing 0x20 folds ASCII letter case, so "A" and "a" hash alike.
  for (const char c : line) mix(static_cast<unsigned char>(c) | 0x20);
  return h;
}

std::int16_t LineCounts::UserLinC(std::string_view user, std::string_view line, int mode) {
  const std::uint64_t h = LineHash(user, line);
  for (Record& record : records_) {
    // Mode 2 frees the record and returns 0; a mode other than 1 or 2 just returns the current
    // count.
    if (record.key == user) {
      if (mode == 2) {
        record = Stored(kFreeName);
        return 0;
      }
      if (mode == 1) {
        if (record.hash == h) {
          // The count stops at the int16 maximum instead of wrapping negative.
          if (record.count < std::numeric_limits<std::int16_t>::max()) ++record.count;
        } else {
          record.hash = h;
          record.count = 1;
        }
      }
      return record.count;
    }
    // A free record met before any record of the user is claimed and the search stops there.
    if (mode == 9 && record.name == kFreeName) {
      record = Stored(Padded(user));
      return 0;
    }
  }
  return 0;
}

void HiddenUsers::Hide(std::string_view name) {
  // Taking first keeps one entry per name in any case; the latest spelling is the one kept.
  Take(name);  // one entry per user
  names_.emplace_back(name);
}

bool HiddenUsers::Take(std::string_view name) {
  for (auto it = names_.begin(); it != names_.end(); ++it) {
    if (EqualsCI(*it, name)) {
      names_.erase(it);
      return true;
    }
  }
  return false;
}

std::string RoomTitle(std::string_view roomName) {
  const int colon = InStrRev(roomName, ":");
  if (colon >= 2) {
    const std::string after = Mid(roomName, colon + 1);
    const std::string number = Trim(after);
    // The number must read back as itself, so "Lobby:2" and "Lobby: 2" qualify but "Lobby:02" and
    // "Lobby:x" stay unchanged.
    if (!number.empty() && NumText(Val(number)) == number)
      return Left(roomName, colon - 1) + " duplicate room #" + after;
  }
  return std::string(roomName);
}

std::string NameSentence(const std::vector<std::string>& names) {
  std::string out;
  const size_t n = names.size();
  for (size_t i = 0; i < n; ++i) {
    out += names[i];
    // For three names: ", " after the first, " and " after the second, nothing after the last.
    if (i + 2 < n)
      out += ", ";
    else if (i + 2 == n)
      out += " and ";
  }
  return out;
}

std::string RoomGreeting(std::string_view roomName, std::string_view topic, const RosterTexts& entries) {
  std::string tail;
  // Index 0 is the user's own entry, so the "You see here" line appears only when someone else is
  // listed.
  if (entries.size() > 1) {
    // The others' names, as they are.
    std::vector<std::string> others;
    for (auto it = entries.begin() + 1; it != entries.end(); ++it) others.push_back(LiteralText(*it));
    tail = "\r\n\x1B[1mYou see here:\x1B[x1m " + NameSentence(others) + ".";
  }
  return "\x1B[1mWelcome to " + RoomTitle(roomName) + "!\r\n\x1B[1mRoom topic:\x1B[x1m " +
         std::string(topic) + tail + "\r\n";
}

std::string TimL(std::int32_t seconds) {
  if (seconds < 0) return "N/A";
  // Years count as 365 days. For example, 90061 seconds gives 1 day and 3661 seconds, then
  // 1:01:01, shown as "1 day, 1:01:01".
  const std::int32_t years = seconds / 31536000;
  std::int32_t rest = seconds % 31536000;
  const std::int32_t days = rest / 86400;
  rest %= 86400;
  const std::int32_t hours = rest / 3600;
  rest %= 3600;
  const std::int32_t minutes = rest / 60;
  const std::int32_t secs = rest % 60;

  std::string text;
  if (hours > 0)
    text = NumText(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs);
  else if (minutes > 0)
    text = Plural(minutes, "minute") + " and " + Plural(secs, "second");
  else
    text = Plural(secs, "second");
  if (days > 0) text = Plural(days, "day") + ", " + text;
  if (years > 0) text = Plural(years, "year") + ", " + text;
  return text;
}

}  // namespace quilm
