#pragma once
// The account web host's two replies, read as the account window reads them: the log-in reply
// (its cookie header lines or an "OK" line) and the buddy-list reply (the buddy names and the
// account's identities). The whole reply is read, header lines included. Pure text in and out.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/options.h"

namespace quilm {

constexpr int kMaxBuddies = 256;

// OptA bits of the account's gender, taken from the cookie.
inline constexpr long kGenderMale = optA::kMale;
inline constexpr long kGenderFemale = optA::kFemale;

// The lines of a whole reply: CR counts as a line end, empty lines are skipped, and a last
// line without a line end is read too (the reply is read once it has ended).
std::vector<std::string> ReplyLines(std::string_view reply);

// False when the reply was cut: its header block declares a "Content-Length" that its body
// falls short of (or one that is no number), or a reply with a status line never ends its
// header block.
bool ReplyComplete(std::string_view reply);

struct AccountLogin {
  bool accepted = false;  // an "OK" line or a usable cookie line
  std::string cookie;     // the "Y=v..." and "T=z..." parts, each cut at ";", joined by "; "
};
AccountLogin ParseLoginReply(std::string_view reply);

struct BuddyReply {
  // The buddy list was read to its end marker; a reply cut short inside the list, or without
  // one, leaves it false.
  bool buddyListRead = false;
  std::vector<std::string> buddies;  // in reply order, at most kMaxBuddies
  // The account's IDs from the (last) identities line, when one was read.
  std::optional<std::vector<std::string>> identities;
};
// A buddy line without ":" is skipped, names past kMaxBuddies are dropped; the later sections
// are read in every case.
BuddyReply ParseBuddyReply(std::string_view reply);

// The fields of a comma list up to the first empty one, trimmed.
std::vector<std::string> CommaFields(std::string_view text);

// Sorts the names (up to the first empty entry) without regard to case, keeping equal names in
// their order; each flag moves with its name, and the entries after the list are emptied.
void SortBuddies(std::array<std::string, kMaxBuddies>& names, std::array<int, kMaxBuddies>& flags);

// OptA with the gender bits taken from "&p=" in the cookie ("m" male, "f" female, else none);
// unchanged when the cookie has no "&p=".
long GenderBits(std::string_view cookie, long optA);

}  // namespace quilm
