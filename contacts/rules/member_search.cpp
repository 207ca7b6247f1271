#include "contacts/rules/member_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/byte_scan.h"
#include "core/strings.h"
#include "web/rules/http.h"

namespace quilm {

namespace {

// The bytes that end the ID of a profile link: a quote, a line end, "<", ">" or a blank.
constexpr std::array<unsigned char, 6> kLinkEnds = {'"', '\r', '\n', '<', '>', ' '};

// Pages write their links in the usual case: an exact match is tried before a case-blind one.
bool SameText(std::string_view a, std::string_view b) {
  return a == b || EqualsCI(a, b);
}

// The high bit of each byte of the result is set where the byte of `w` is an ID byte: eight
// bytes told at once, without a lookup or a test a byte, which a fuzzing build pays for.
std::uint64_t IdBytesOf(std::uint64_t w) {
  const std::uint64_t low = w & ~kHighs;
  // Whether a byte below 128 lies from `first` to `last`: adding 128 - first sets its high bit
  // from `first` on, adding 127 - last from beyond `last` on, and no sum carries into the next.
  const auto within = [low](unsigned char first, unsigned char last) {
    return (low + kOnes * static_cast<std::uint64_t>(0x80 - first)) &
           ~(low + kOnes * static_cast<std::uint64_t>(0x7F - last));
  };
  const std::uint64_t in = within('a', 'z') | within('A', 'Z') | within('0', '9') | EqualBytes(low, '_') |
                           EqualBytes(low, '.') | EqualBytes(low, '-');
  return in & ~w & kHighs;
}

}  // namespace

bool IsMemberId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  // Eight bytes at a time; the last load is filled up with a letter.
  std::uint64_t outside = 0;
  for (std::size_t i = 0; i < id.size(); i += 8) {
    char bytes[8] = {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'};
    std::memcpy(bytes, id.data() + i, std::min<std::size_t>(8, id.size() - i));
    outside |= ~IdBytesOf(LoadWord(bytes)) & kHighs;
  }
  return outside == 0;
}

namespace {

// The number at the start of a text; nothing when it has no digits or does not fit.
std::optional<std::int32_t> LeadingNumber(std::string_view text) {
  std::int64_t value = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  if (i == 0) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

MemberLine ReadMemberLine(std::string_view line, std::string_view profileHost) {
  MemberLine out;
  // The first link to a profile, found without regard to case and without a lower-cased copy
  // of every line: each place of the link's start is followed by the host and a "/" or is not.
  constexpr std::string_view kLinkStart = "href=\"http://";
  size_t at = std::string_view::npos;
  // The places of the link start's first letter in either case, each searched for again only
  // once passed.
  size_t lower = line.find('h');
  size_t upper = line.find('H');
  while (true) {
    const size_t found = std::min(lower, upper);
    if (found == std::string_view::npos || line.size() - found < kLinkStart.size()) break;
    const size_t host = found + kLinkStart.size();
    // Both parts are known to lie in the line, so they are taken as they stand.
    if (SameText(std::string_view(line.data() + found, kLinkStart.size()), kLinkStart) &&
        line.size() - host > profileHost.size() &&
        SameText(std::string_view(line.data() + host, profileHost.size()), profileHost) &&
        line[host + profileHost.size()] == '/') {
      at = found;
      break;
    }
    if (found == lower) lower = line.find('h', found + 1);
    if (found == upper) upper = line.find('H', found + 1);
  }
  if (at != std::string_view::npos && at >= 1) {
    const size_t from = at + kLinkStart.size() + profileHost.size() + 1;
    // The ID runs to the link's end, found eight bytes at a time; it counts when it is 1 to 64
    // chat-ID characters.
    const size_t end = FindAnyOf(line, from, kLinkEnds);
    const std::string_view id(line.data() + from, end - from);
    if (IsMemberId(id)) out.member = std::string(id);
  }
  // The next link: its "&.ss=" stands in the 20 characters before the link text.
  // Found by its word, which most lines lack, and then the two marks before it.
  int next = 0;
  for (size_t word = line.find("Next"); word != std::string_view::npos; word = line.find("Next", word + 1)) {
    if (word >= 2 && line[word - 2] == '"' && line[word - 1] == '>') {
      next = static_cast<int>(word - 2) + 1;
      break;
    }
  }
  if (next > 20) {
    const int ss = InStr(next - 20, line, "&.ss=");
    if (ss > 0) {
      const int quote = InStr(ss + 5, line, "\"");
      const std::string value = quote > 0 ? Mid(line, ss + 5, quote - ss - 5) : Mid(line, ss + 5);
      out.next = LeadingNumber(value).value_or(0);
    }
  }
  return out;
}

bool FollowsNextPage(std::int32_t pageStart, std::int32_t next) {
  return next > 0 && next > pageStart;
}

std::string MemberSearchStart(const MemberQuery& query, std::int32_t start) {
  return "GET /interests?.oc=t&.sb=0&.id=" + URLEnc(query.text) +
         "&.fn=&.ln=&.em=&.kw=&.g=" + std::to_string(query.gender) + "&.ar=" + std::to_string(query.age) +
         "&.st=0" + (query.pics ? "&.p=y" : "") + (query.online ? "&.ol=y" : "") +
         "&.sb=0&.ss=" + std::to_string(start);
}

}  // namespace quilm
