#pragma once
// Per-user data protection: a block of bytes sealed with a random key that only the current
// user can read (kept in the user's configuration folder, owner-only). Stored secrets (the
// account password, the log-in cookie) are kept only in this form.
#include <string>
#include <string_view>

namespace quilm {

// Seals `plain` for the current user. Empty on failure (no key could be made or read).
std::string ProtectForUser(std::string_view plain);

// Opens a sealed block. A block that does not open (another user's key, tampered with,
// truncated) or a missing key gives an empty result. Nothing is ever logged.
std::string UnprotectForUser(std::string_view sealed);

// Where the key lives: $XDG_CONFIG_HOME/quilm/user.key (or the platform's config folder).
std::string UserKeyPath();

}  // namespace quilm
