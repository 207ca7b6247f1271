#pragma once
// More of the web side: the account web host's buddy-list page in full (buddy groups, ignore
// list, identities), the version file on the maker's web space, and the shapes a test gives to
// the web replies (cut into pieces, sent slowly, or ended early).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loopback/directory.h"

namespace quilm::loopback {

// The body of the buddy-list page: the buddies by group (a table entry "Group/name" puts the
// name in that group, others go to "Friends"), the ignore list and the account's IDs.
std::string BuddyListBody(const Account& account);

// The version file the maker's web space serves until a test or an option sets another: the
// service's own version, so that a client of that version is up to date.
std::string DefaultVersionFile();

// The path of the version file in a folder of the maker's web space.
std::string VersionFilePath(std::string_view folder);

// How the web side writes its replies.
struct WebReplyShape {
  std::vector<size_t> cuts;          // offsets at which the reply is cut into pieces
  int gapMs = 0;                     // pause before each piece after the first
  std::optional<size_t> closeAfter;  // the connection ends after this many bytes
  std::string path;                  // only the replies to this path (empty: every reply)
  bool endless = false;              // after the reply, filler lines without end (a host that never stops)
  // The pieces of `reply` in order (the last one ends at closeAfter when that is shorter).
  std::vector<std::string> Pieces(std::string_view reply) const;
};

}  // namespace quilm::loopback
