#include "contacts/rules/member_search.h"

#include <algorithm>
#include <limits>

#include "core/strings.h"
#include "web/rules/http.h"

namespace quilm {

namespace {

// Per byte: whether it may stand in a chat ID (letters, digits, "_", "." and "-"), and whether
// it ends the ID of a profile link (a quote, a line end, "<", ">" or a blank). Tables, so that
// reading an ID looks each byte up once.
struct IdBytes {
  bool inId[256];
  bool endsLink[256];
  constexpr IdBytes() : inId(), endsLink() {
    for (int c = 0; c < 256; ++c) {
      inId[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                c == '.' || c == '-';
      endsLink[c] = c == '"' || c == '\r' || c == '\n' || c == '<' || c == '>' || c == ' ';
    }
  }
};

constexpr IdBytes kIdBytes;

// Pages write their links in the usual case: an exact match is tried before a case-blind one.
bool SameText(std::string_view a, std::string_view b) {
  return a == b || EqualsCI(a, b);
}

}  // namespace

bool IsMemberId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (const char ch : id)
    if (!kIdBytes.inId[static_cast<unsigned char>(ch)]) return false;
  return true;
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
    if (SameText(line.substr(found, kLinkStart.size()), kLinkStart) &&
        line.size() - host > profileHost.size() &&
        SameText(line.substr(host, profileHost.size()), profileHost) &&
        line[host + profileHost.size()] == '/') {
      at = found;
      break;
    }
    if (found == lower) lower = line.find('h', found + 1);
    if (found == upper) upper = line.find('H', found + 1);
  }
  if (at != std::string_view::npos && at >= 1) {
    const size_t from = at + kLinkStart.size() + profileHost.size() + 1;
    // The ID is read and checked in one pass: it counts when it is 1 to 64 chat-ID characters.
    size_t end = from;
    bool valid = true;
    while (end < line.size() && !kIdBytes.endsLink[static_cast<unsigned char>(line[end])]) {
      valid &= kIdBytes.inId[static_cast<unsigned char>(line[end])];
      ++end;
    }
    const std::string_view id = line.substr(from, end - from);
    if (valid && !id.empty() && id.size() <= 64) out.member = std::string(id);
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
