/*
 * Holds the accounts and rooms in vectors searched by case-insensitive name, and builds them from
 * colon- and bar-separated text. Log-in cookies are signed with libsodium's crypto_auth under a
 * per-directory key. IssueCookie builds a "Y=" and a "T=" half, signs them joined by "; " and
 * appends "&s=" and the hex MAC. CookieOwner undoes those steps: it checks the signature, then the
 * shape, then the issue time, then the account. Setting a new key with SetCookieKey makes every
 * cookie signed under the old one invalid.
 */
#include "loopback/directory.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "core/strings.h"

namespace quilm::loopback {

namespace {

// True for a non-empty string without any byte below 0x20.
bool Clean(std::string_view s) {
  return !s.empty() &&
         std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// " a, ,b" gives {"a", "b"}: each name is trimmed, and empty ones or ones with control bytes are
// dropped.
std::vector<std::string> NameList(std::string_view s) {
  std::vector<std::string> out;
  for (const std::string& name : Split(s, ",")) {
    if (Clean(Trim(name))) out.push_back(Trim(name));
  }
  return out;
}

// Zero stands for the current time, so an issue time of exactly 0 cannot be asked for.
long long NowOr(long long now) {
  return now != 0 ? now : static_cast<long long>(std::time(nullptr));
}

// Lower-case, two characters per byte: the 32-byte MAC becomes 64 characters.
std::string Hex(const unsigned char* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// The value of `key` in a "k=v&k=v" text, or nothing.
std::optional<std::string> Field(std::string_view text, std::string_view key) {
  // The key must match whole and be followed by '=': "ll=x" is not key "l", while "l=" gives "".
  // The first matching part wins.
  for (const std::string& part : Split(text, "&")) {
    if (part.size() > key.size() && part.compare(0, key.size(), key) == 0 && part[key.size()] == '=')
      return part.substr(key.size() + 1);
  }
  return std::nullopt;
}

}  // namespace

Directory::Directory() : cookieKey_(NewCookieKey()) {}

std::string Directory::NewCookieKey() {
  // randombytes_buf needs a successful sodium_init; without one the process aborts.
  if (sodium_init() < 0) std::abort();
  std::string key(kCookieKeyBytes, '\0');
  randombytes_buf(key.data(), key.size());
  return key;
}

bool Directory::SetCookieKey(std::string_view key) {
  if (key.size() != kCookieKeyBytes) return false;
  cookieKey_ = std::string(key);
  return true;
}

std::string Directory::CookieSignature(std::string_view signedPart) const {
  static_assert(kCookieKeyBytes == crypto_auth_KEYBYTES);
  unsigned char mac[crypto_auth_BYTES];
  crypto_auth(mac, reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(),
              reinterpret_cast<const unsigned char*>(cookieKey_.data()));
  return Hex(mac, sizeof mac);
}

// An ID already present, ignoring case, is replaced whole in its place, with its new spelling.
void Directory::AddAccount(Account account) {
  for (Account& a : accounts_) {
    if (EqualsCI(a.id, account.id)) {
      a = std::move(account);
      return;
    }
  }
  accounts_.push_back(std::move(account));
}

void Directory::AddRoom(Room room) {
  if (Room* existing = FindRoom(room.name)) {
    *existing = std::move(room);
  } else {
    rooms_.push_back(std::move(room));
  }
}

// Table order decides: an account's ID is tried before its aliases, and an alias shared by two
// accounts finds the earlier one.
const Account* Directory::FindAccount(std::string_view name, std::string* spelling) const {
  if (name.empty()) return nullptr;
  for (const Account& a : accounts_) {
    if (EqualsCI(a.id, name)) {
      if (spelling) *spelling = a.id;
      return &a;
    }
    for (const std::string& alias : a.aliases) {
      if (EqualsCI(alias, name)) {
        if (spelling) *spelling = alias;
        return &a;
      }
    }
  }
  return nullptr;
}

Room* Directory::FindRoom(std::string_view name) {
  for (Room& r : rooms_) {
    if (EqualsCI(r.name, name)) return &r;
  }
  return nullptr;
}

std::string Directory::IssueCookie(const Account& account, std::string_view token1, std::string_view token2,
                                   long long now) {
  // An account that is not an element of accounts_ gets an empty cookie.
  const size_t index = static_cast<size_t>(&account - accounts_.data());
  if (index >= accounts_.size()) return {};
  std::string y = "Y=v=1&n=";
  y.append(token1).append("&l=").append(account.id).append("&p=");
  y += account.gender;
  // Worked case: ID "ann", gender 'f', tokens "A" and "B", now 1000 gives "Y=v=1&n=A&l=ann&p=f;
  // T=z=B&a=1000&s=" followed by the MAC of everything before "&s=".
  std::string t = "T=z=" + std::string(token2) + "&a=" + std::to_string(NowOr(now));
  const std::string signature = CookieSignature(y + "; " + t);
  return y + "; " + t + "&s=" + signature;
}

std::vector<std::string> Directory::CookieHeaderValues(std::string_view cookie) {
  return Split(cookie, "; ");
}

const Account* Directory::CookieOwner(std::string_view cookie, long long now) const {
  // The last "&s=" splits the cookie, so a token holding "&s=" stays inside the signed part.
  const size_t mark = cookie.rfind("&s=");
  if (mark == std::string_view::npos) return nullptr;
  const std::string_view signedPart = cookie.substr(0, mark);
  const std::string_view signature = cookie.substr(mark + 3);
  const std::string expected = CookieSignature(signedPart);
  // The lengths are compared first because sodium_memcmp compares a fixed count, in constant time.
  if (signature.size() != expected.size() ||
      sodium_memcmp(signature.data(), expected.data(), expected.size()) != 0)
    return nullptr;
  const std::vector<std::string> halves = CookieHeaderValues(signedPart);
  // Exactly two halves are accepted, so a token holding "; " makes the cookie unreadable.
  if (halves.size() != 2 || halves[0].rfind("Y=", 0) != 0 || halves[1].rfind("T=", 0) != 0) return nullptr;
  const std::optional<std::string> id = Field(std::string_view(halves[0]).substr(2), "l");
  const std::optional<std::string> issued = Field(std::string_view(halves[1]).substr(2), "a");
  // One to eighteen digits always fit a long long, so std::stoll cannot fail here.
  if (!id || !issued || issued->empty() || issued->size() > 18 ||
      !std::all_of(issued->begin(), issued->end(), [](char c) { return c >= '0' && c <= '9'; }))
    return nullptr;
  const long long age = NowOr(now) - std::stoll(*issued);
  // An issue time up to 300 seconds ahead of now is accepted.
  if (age < -300 || age > kCookieLifetime) return nullptr;
  // The ID must match exactly, letter case included. After AddAccount replaces an account with
  // another spelling, cookies issued before no longer find it.
  for (const Account& a : accounts_)
    if (a.id == *id) return &a;
  return nullptr;
}

std::optional<Account> ParseAccount(std::string_view text) {
  const std::vector<std::string> parts = Split(text, ":");
  // Two to five parts are accepted; a password holding ':' splits into extra parts. The ID is
  // trimmed and the password kept as written.
  if (parts.size() < 2 || parts.size() > 5 || !Clean(Trim(parts[0])) || !Clean(parts[1])) return std::nullopt;
  Account a;
  a.id = Trim(parts[0]);
  a.password = parts[1];
  if (parts.size() > 2) a.aliases = NameList(parts[2]);
  if (parts.size() > 3) a.buddies = NameList(parts[3]);
  if (parts.size() > 4) a.ignored = NameList(parts[4]);
  return a;
}

std::optional<Room> ParseRoom(std::string_view text) {
  const std::vector<std::string> parts = Split(text, "|");
  if (parts.size() > 5 || !Clean(Trim(parts[0]))) return std::nullopt;
  Room r;
  r.name = Trim(parts[0]);
  if (parts.size() > 1) r.topic = parts[1];
  // "Lobby|Hi|25" gives capacity 25, and a blank field leaves 0 for no limit. Six digits at most
  // keeps std::stoi within an int. Nothing here sets isPrivate or webcam.
  if (parts.size() > 2 && !Trim(parts[2]).empty()) {
    const std::string n = Trim(parts[2]);
    if (n.size() > 6 || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    r.capacity = std::stoi(n);
  }
  if (parts.size() > 3) r.eventId = Trim(parts[3]);
  if (parts.size() > 4) r.attributes = Trim(parts[4]);
  return r;
}

}  // namespace quilm::loopback
