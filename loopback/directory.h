#pragma once
// The service's tables: accounts (with their aliases and buddies), rooms, and the log-in
// cookies the web side has issued. Pure data and rules; the sockets live in LoopbackService.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm::loopback {

// What a room name may be, the same whether the room is entered on the chat side or made on
// the web side: at most this long, and without control bytes.
constexpr size_t kMaxRoomName = 64;
inline bool HasControlBytes(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20) return true;
  return false;
}

struct Account {
  std::string id;  // the account's main chat ID
  std::string password;
  std::vector<std::string> aliases;  // further chat IDs of the same account
  std::vector<std::string> buddies;  // "Group/name" puts a buddy in a group
  std::vector<std::string> ignored;  // the account's ignore list
  char gender = 'm';                 // 'm', 'f' or anything else for none; carried in the cookie
  char attribute = '0';              // the attribute character behind the name in room user lists
};

struct Room {
  std::string name;
  std::string topic;
  std::string attributes;  // the room's attribute field, for example ".vc=1&.rmspace=R&.vcauth=V"
  std::string eventId;     // "ch..." for an event room
  std::string webcam;      // the value room replies carry for a linked webcam program
  int capacity = 0;        // 0: no limit
  bool isPrivate = false;  // only invited users may join
};

class Directory {
 public:
  void AddAccount(Account account);
  void AddRoom(Room room);

  // The account whose ID or one of whose aliases equals `name` without regard to case; the
  // matching spelling (as the table has it) goes to `spelling`.
  const Account* FindAccount(std::string_view name, std::string* spelling = nullptr) const;
  Room* FindRoom(std::string_view name);
  const std::vector<Account>& Accounts() const { return accounts_; }
  // Adds a buddy to the list of the account `id` (false when already there) or removes one
  // (false when absent); names compare without regard to case.
  bool EditBuddy(std::string_view id, std::string_view buddy, bool add);
  const std::vector<Room>& Rooms() const { return rooms_; }

  // Log-in cookies carry their account, their time of issue and a signature made with this
  // secret, so that the service keeps no list of them: every cookie of every account stays
  // valid for kCookieLifetime seconds, also across restarts of a service that keeps its secret
  // (kCookieKeyBytes bytes; a directory starts with a random one).
  static constexpr size_t kCookieKeyBytes = 32;
  static constexpr long long kCookieLifetime = 30LL * 24 * 3600;
  Directory();
  // False (and the secret unchanged) when the secret is not kCookieKeyBytes long.
  bool SetCookieKey(std::string_view key);
  static std::string NewCookieKey();
  // Makes a new log-in cookie for an account from two random tokens, issued at `now` (seconds
  // since the epoch; 0: the current time); returns the cookie as the client will send it
  // ("Y=..." "; " "T=...").
  std::string IssueCookie(const Account& account, std::string_view token1, std::string_view token2,
                          long long now = 0);
  // The two cookie header values behind a cookie made by IssueCookie.
  static std::vector<std::string> CookieHeaderValues(std::string_view cookie);
  // The account a valid cookie was issued for at `now` (0: the current time), or nullptr.
  const Account* CookieOwner(std::string_view cookie, long long now = 0) const;

 private:
  std::string CookieSignature(std::string_view signedPart) const;
  std::vector<Account> accounts_;
  std::vector<Room> rooms_;
  std::string cookieKey_;
};

// An account from "ID:PASSWORD[:ALIAS,ALIAS...[:BUDDY,BUDDY...[:IGNORED,IGNORED...]]]";
// nothing when the ID or the password is missing or holds a control byte.
std::optional<Account> ParseAccount(std::string_view text);
// A room from "NAME[|TOPIC[|CAPACITY[|EVENT ID[|ATTRIBUTES]]]]" ("|" because room names hold ":");
// nothing when the name is missing or the capacity is not a number.
std::optional<Room> ParseRoom(std::string_view text);

}  // namespace quilm::loopback
