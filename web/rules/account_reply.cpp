#include "web/rules/account_reply.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "core/strings.h"
#include "web/rules/http.h"

namespace quilm {

namespace {

// The cookie part of a "Set-Cookie:" value: from "Y=v" (or else "T=z") up to the next ";".
std::string CookiePart(std::string_view value) {
  size_t at = value.find("Y=v");
  if (at == std::string_view::npos) at = value.find("T=z");
  if (at == std::string_view::npos) return {};
  const size_t semi = value.find(';', at);
  return std::string(value.substr(at, semi == std::string_view::npos ? std::string_view::npos : semi - at));
}

}  // namespace

namespace {

// Hands each line of a reply to `take` as a view into it: the readers below look at each line
// once, so they copy none. The line ends are found by two byte searches, each searched for
// again only once passed.
template <typename Take>
void ForEachReplyLine(std::string_view reply, const Take& take) {
  size_t cr = reply.find('\r');
  size_t lf = reply.find('\n');
  size_t from = 0;
  while (true) {
    if (cr < from) cr = reply.find('\r', from);
    if (lf < from) lf = reply.find('\n', from);
    const size_t end = std::min(std::min(cr, lf), reply.size());
    if (end > from) take(reply.substr(from, end - from));
    if (end == reply.size()) return;
    from = end + 1;
  }
}

}  // namespace

std::vector<std::string> ReplyLines(std::string_view reply) {
  std::vector<std::string> lines;
  ForEachReplyLine(reply, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

bool ReplyComplete(std::string_view reply) {
  size_t bodyStart = 0;
  const size_t headEnd = HeaderEnd(reply, bodyStart);
  // A reply that starts as HTTP but never ends its header block was cut inside it; one without
  // a status line is a bare body.
  if (headEnd == std::string_view::npos) return reply.substr(0, 5) != "HTTP/";
  // The first length line decides.
  std::optional<bool> complete;
  ForEachReplyLine(reply.substr(0, headEnd), [&](std::string_view line) {
    if (complete || LCase(Left(line, 15)) != "content-length:") return;
    const std::string digits = Trim(Mid(line, 16));
    if (digits.empty() || digits.size() > 12) {
      complete = false;
      return;
    }
    size_t length = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') {
        complete = false;
        return;
      }
      length = length * 10 + static_cast<size_t>(c - '0');
    }
    complete = reply.size() - bodyStart >= length;
  });
  return complete.value_or(true);
}

AccountLogin ParseLoginReply(std::string_view reply) {
  AccountLogin result;
  ForEachReplyLine(reply, [&](std::string_view line) {
    if (EqualsCI(line, "OK")) result.accepted = true;
    if (LCase(Left(line, 11)) != "set-cookie:") return;
    const std::string part = CookiePart(TrimView(line.substr(11)));
    if (part.empty()) return;
    if (!result.cookie.empty()) result.cookie += "; ";
    result.cookie += part;
    result.accepted = true;
  });
  return result;
}

namespace {

// Hands each comma-separated field, trimmed of blanks, to `take` until the first empty one, or
// until `take` answers false.
template <typename Take>
void ForEachCommaField(std::string_view text, const Take& take) {
  size_t from = 0;
  while (from <= text.size()) {
    const size_t comma = text.find(',', from);
    const size_t end = comma == std::string_view::npos ? text.size() : comma;
    const std::string_view field = TrimView(text.substr(from, end - from));
    if (field.empty() || !take(field)) break;
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
}

}  // namespace

std::vector<std::string> CommaFields(std::string_view text) {
  std::vector<std::string> fields;
  ForEachCommaField(text, [&](std::string_view field) {
    fields.emplace_back(field);
    return true;
  });
  return fields;
}

BuddyReply ParseBuddyReply(std::string_view reply) {
  enum class Section { kNone, kBuddies, kIdentities, kIgnore };
  BuddyReply result;
  Section section = Section::kNone;
  ForEachReplyLine(reply, [&](std::string_view line) {
    // The markers are told apart without regard to case, without an upper-cased copy of each line.
    if (EqualsCI(line, "BEGIN BUDDYLIST")) {
      section = Section::kBuddies;
      return;
    }
    if (EqualsCI(line, "BEGIN IDENTITIES")) {
      section = Section::kIdentities;
      return;
    }
    if (EqualsCI(line, "BEGIN IGNORELIST")) {
      section = Section::kIgnore;
      return;
    }
    if (EqualsCI(line, "END BUDDYLIST") || EqualsCI(line, "END IDENTITIES") ||
        EqualsCI(line, "END IGNORELIST")) {
      if (section == Section::kBuddies) result.buddyListRead = true;
      section = Section::kNone;
      return;
    }
    if (section == Section::kBuddies) {
      // "group:name,name,..."; the group names are not kept. A line without ":" is no buddy
      // line and is passed over; names past the table's end are dropped.
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) return;
      // Read one name at a time, so that a line of many names stops where the table does.
      ForEachCommaField(line.substr(colon + 1), [&](std::string_view name) {
        if (result.buddies.size() >= static_cast<size_t>(kMaxBuddies)) return false;
        result.buddies.emplace_back(name);
        return true;
      });
    } else if (section == Section::kIdentities) {
      result.identities = CommaFields(line);
    }
  });
  return result;
}

void SortBuddies(std::array<std::string, kMaxBuddies>& names, std::array<int, kMaxBuddies>& flags) {
  size_t count = 0;
  while (count < names.size() && !names[count].empty()) ++count;
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::string> keys(count);
  for (size_t i = 0; i < count; ++i) keys[i] = LCase(names[i]);
  // The order of a sorted list box: by the lowered text, equal ones in their old order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  std::array<std::string, kMaxBuddies> sortedNames;
  std::array<int, kMaxBuddies> sortedFlags{};
  for (size_t i = 0; i < count; ++i) {
    sortedNames[i] = std::move(names[order[i]]);
    sortedFlags[i] = flags[order[i]];
  }
  names = std::move(sortedNames);
  flags = sortedFlags;
}

long GenderBits(std::string_view cookie, long optA) {
  const size_t at = cookie.find("&p=");
  if (at == std::string_view::npos) return optA;
  optA &= ~(kGenderMale | kGenderFemale);
  const char g =
      at + 3 < cookie.size() ? static_cast<char>(LowerByte(static_cast<unsigned char>(cookie[at + 3]))) : 0;
  if (g == 'm') optA |= kGenderMale;
  if (g == 'f') optA |= kGenderFemale;
  return optA;
}

}  // namespace quilm
