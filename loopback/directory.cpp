#include "loopback/directory.h"

#include <algorithm>

#include "core/strings.h"

namespace quilm::loopback {

namespace {

bool Clean(std::string_view s) {
  return !s.empty() &&
         std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::vector<std::string> NameList(std::string_view s) {
  std::vector<std::string> out;
  for (const std::string& name : Split(s, ",")) {
    if (Clean(Trim(name))) out.push_back(Trim(name));
  }
  return out;
}

// Old cookies stay valid for a while, so that two retrievals in a row do not lock a client out.
constexpr size_t kCookiesKept = 64;
}  // namespace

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

std::string Directory::IssueCookie(const Account& account, std::string_view token1, std::string_view token2) {
  const size_t index = static_cast<size_t>(&account - accounts_.data());
  if (index >= accounts_.size()) return {};
  std::string y = "Y=v=1&n=";
  y.append(token1).append("&l=").append(account.id).append("&p=");
  y += account.gender;
  std::string cookie = y + "; T=z=" + std::string(token2);
  issued_.push_back({cookie, index});
  if (issued_.size() > kCookiesKept) issued_.erase(issued_.begin());
  return cookie;
}

std::vector<std::string> Directory::CookieHeaderValues(std::string_view cookie) {
  return Split(cookie, "; ");
}

const Account* Directory::CookieOwner(std::string_view cookie) const {
  if (cookie.empty()) return nullptr;
  for (const Issued& i : issued_) {
    if (i.cookie == cookie && i.account < accounts_.size()) return &accounts_[i.account];
  }
  return nullptr;
}

std::optional<Account> ParseAccount(std::string_view text) {
  const std::vector<std::string> parts = Split(text, ":");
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
