#pragma once
// Per-user data protection: a block of bytes sealed with a random key that only the current
// user can read (kept in the user's configuration folder, owner-only). Stored secrets (the
// account password, the log-in cookie) are kept only in this form.
#include <memory>
#include <string>
#include <string_view>

namespace quilm {

// Seals `plain` for the current user. Empty on failure (no key could be made or read).
std::string ProtectForUser(std::string_view plain);

// Opens a sealed block. A block that does not open (another user's key, tampered with,
// truncated) or a missing key gives an empty result. Nothing is ever logged.
std::string UnprotectForUser(std::string_view sealed);

// Opens sealed blocks as UnprotectForUser does, loading the library and reading the key once for
// all the blocks it opens in its life (a start-up opens the password, then the cookie; the
// launcher one password for each account file). Both are let go, the key wiped, when it ends.
class SecretOpener {
 public:
  SecretOpener();
  ~SecretOpener();
  SecretOpener(const SecretOpener&) = delete;
  SecretOpener& operator=(const SecretOpener&) = delete;
  std::string Open(std::string_view sealed);

 private:
  struct State;
  // Made at the first block that may open: an opener given nothing to open loads nothing.
  std::unique_ptr<State> state_;
};

// The library loaded ahead of a start's opening of the stored secrets, on the thread of the work
// that goes ahead (platform/work_ahead.h), when there is a key to open them with: the openers then
// find it loaded. It is held until LetGoOfCryptoAhead, which the start calls once its first
// window is up; a load that has not begun by then is not made.
void LoadCryptoAhead();
void LetGoOfCryptoAhead();

// Where the key lives: $XDG_CONFIG_HOME/quilm/user.key (or the platform's config folder).
std::string UserKeyPath();

}  // namespace quilm
