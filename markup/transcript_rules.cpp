/*
 * Reads and writes the small pieces of text a transcript uses: whether a pause tag is active, a
 * hex colour tag's value and the digits of a display colour code, a timestamp laid out by a
 * pattern, and the word around a position. A timestamp pattern is first split into tokens by
 * Tokenize, and FormatTimestamp then turns each token into text, looking at the nearest field
 * tokens on either side to tell minutes from months. The functions keep no shared state.
 */
#include "markup/transcript_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

#include "core/numbers.h"
#include "core/strings.h"

namespace quilm {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A whole text that reads as a decimal number: blanks around it, a sign, digits with at most
// one decimal point, an exponent.
bool IsNumber(std::string_view s) {
  std::size_t i = 0;
  auto blanks = [&] {
    while (i < s.size() && s[i] == ' ') ++i;
  };
  blanks();
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  while (i < s.size() && IsDigit(s[i])) ++i, digits = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, digits = true;
  }
  // A point without any digit, as in "." or "-.", is no number; "1." and ".5" are.
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // An exponent needs at least one digit: "1e" and "1e+" fail.
    if (i >= s.size() || !IsDigit(s[i])) return false;
    while (i < s.size() && IsDigit(s[i])) ++i;
  }
  blanks();
  // Anything left after the trailing blanks, as in "12ab", makes it no number.
  return i == s.size();
}

std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  // 7 gives "07"; 123 stays "123", and -5 is already two characters long, so it gets no padding.
  return s.size() < 2 ? "0" + s : s;
}

constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// One piece of a timestamp pattern: a run of one field letter with its length in count, an AM/PM
// mark, or literal text.
struct Token {
  char kind = 0;  // 'h', 'n', 'm', 's', 'd', 'y', 'a' (AM/PM), 0 literal
  int count = 0;
  std::string text;  // the literal, or the AM/PM form as written
};

std::vector<Token> Tokenize(std::string_view p) {
  std::vector<Token> out;
  auto literal = [&](std::string_view s) {
    // Literal characters in a row share one token.
    if (out.empty() || out.back().kind != 0) out.push_back(Token{});
    out.back().text.append(s);
  };
  std::size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A backslash takes the next character literally; a backslash at the very end is dropped.
    if (c == '\\') {
      if (i + 1 < p.size()) literal(p.substr(i + 1, 1));
      i += 2;
      continue;
    }
    if (c == '"') {
      // A quote without a closing partner makes the rest of the pattern literal text.
      const std::size_t close = p.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? p.size() : close;
      literal(p.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    // "am/pm" is tried before "a/p" and before the letter runs, so its "m" is never read as a
    // month or minute.
    if (EqualsCI(p.substr(i, 5), "am/pm")) {
      out.push_back(Token{'a', 5, std::string(p.substr(i, 5))});
      i += 5;
      continue;
    }
    if (EqualsCI(p.substr(i, 3), "a/p")) {
      out.push_back(Token{'a', 3, std::string(p.substr(i, 3))});
      i += 3;
      continue;
    }
    if (lower == 'h' || lower == 'n' || lower == 'm' || lower == 's' || lower == 'd' || lower == 'y') {
      std::size_t j = i;
      while (j < p.size() && std::tolower(static_cast<unsigned char>(p[j])) == lower) ++j;
      // A run of one letter in any mix of case is one token: "hh:Nn" gives h of 2, the literal
      // ":", and n of 2.
      out.push_back(Token{lower, static_cast<int>(j - i), {}});
      i = j;
      continue;
    }
    literal(p.substr(i, 1));
    ++i;
  }
  return out;
}

}  // namespace

bool IsPausedTag(std::string_view tag) {
  // Text that is not a number counts as paused; a number counts only when above zero, so "0" and
  // "-3" do not.
  if (!IsNumber(tag)) return true;
  return Val(tag) > 0;
}

std::optional<long> RawTagColor(std::string_view digits) {
  std::uint64_t value = 0;
  std::size_t n = 0;
  for (; n < digits.size(); ++n) {
    const int d = HexDigit(digits[n]);
    if (d < 0) break;
    // A ninth hex digit gives no value.
    if (n == 8) return std::nullopt;  // beyond 32 bits
    value = value * 16 + static_cast<std::uint64_t>(d);
  }
  // Reading stops at the first non-hex character. Up to four digits are read as a signed 16-bit
  // number and five to eight as a signed 32-bit one, so "FFFF" and "FFFFFFFF" both give -1 and
  // "8000" gives -32768.
  if (n <= 4) return static_cast<long>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
  return static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

std::string ColorCodeDigits(long color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The low byte comes first: 0x123456 gives "563412".
  for (int shift : {0, 8, 16}) {
    const auto byte = static_cast<unsigned>((color >> shift) & 0xFF);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

std::string FormatTimestamp(std::string_view pattern, const DateTimeParts& when) {
  const std::vector<Token> tokens = Tokenize(pattern);
  bool twelveHours = false;
  // Any AM/PM mark anywhere in the pattern switches every hour field to the 12-hour clock.
  for (const Token& t : tokens) twelveHours = twelveHours || t.kind == 'a';
  // The non-literal token before and after index i.
  auto neighbour = [&](std::size_t i, int step) -> char {
    for (long j = static_cast<long>(i) + step; j >= 0 && j < static_cast<long>(tokens.size()); j += step)
      if (tokens[static_cast<std::size_t>(j)].kind != 0) return tokens[static_cast<std::size_t>(j)].kind;
    return 0;
  };
  std::string out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    switch (t.kind) {
      case 0:
        out += t.text;
        break;
      case 'h': {
        int h = when.hour;
        // 0 and 12 become 12, and 13 becomes 1.
        if (twelveHours) h = h % 12 == 0 ? 12 : h % 12;
        out += t.count >= 2 ? TwoDigits(h) : std::to_string(h);
        break;
      }
      case 'n':
        out += t.count >= 2 ? TwoDigits(when.minute) : std::to_string(when.minute);
        break;
      case 's':
        out += t.count >= 2 ? TwoDigits(when.second) : std::to_string(when.second);
        break;
      case 'm':
        // One or two m's mean minutes when the nearest field before is an hour or the nearest
        // after is seconds, and the month otherwise. Three give a short month name, more the full
        // one, and a month outside 1 to 12 gives nothing. For example, "h:mm a/p" at 14:05 gives
        // "2:05 p".
        if (t.count <= 2 && (neighbour(i, -1) == 'h' || neighbour(i, 1) == 's'))
          out += t.count == 2 ? TwoDigits(when.minute) : std::to_string(when.minute);
        else if (t.count <= 2)
          out += t.count == 2 ? TwoDigits(when.month) : std::to_string(when.month);
        else if (when.month >= 1 && when.month <= 12)
          out += t.count == 3 ? std::string(kMonths[static_cast<std::size_t>(when.month - 1)]).substr(0, 3)
                              : kMonths[static_cast<std::size_t>(when.month - 1)];
        break;
      case 'd':
        if (t.count <= 2)
          out += t.count == 2 ? TwoDigits(when.day) : std::to_string(when.day);
        else if (when.weekday >= 0 && when.weekday <= 6)
          out += t.count == 3 ? std::string(kWeekdays[static_cast<std::size_t>(when.weekday)]).substr(0, 3)
                              : kWeekdays[static_cast<std::size_t>(when.weekday)];
        break;
      case 'y':
        // Two or fewer y's give the last two digits, padded, so a year ending in 7 gives "07".
        out += t.count >= 3 ? std::to_string(when.year) : TwoDigits(when.year % 100);
        break;
      case 'a': {
        const bool pm = when.hour >= 12;
        // The mark's case follows its first letter as written: "A/P" gives "P", and "am/pm" gives
        // "pm".
        const bool lowerCase = std::islower(static_cast<unsigned char>(t.text[0])) != 0;
        std::string mark = t.count == 5 ? (pm ? "PM" : "AM") : (pm ? "P" : "A");
        out += lowerCase ? LCase(mark) : mark;
        break;
      }
    }
  }
  return out;
}

bool WordAtPosition(std::string_view text, long p, std::string& word, long& end) {
  // Positions are 1-based. The word starts just after the nearest space or line feed, looking back
  // at most 1000 characters. It runs up to the first space, CR, LF or comma from p, whose position
  // goes into end, or length + 1 at the text's end. For example, "say hello, you" at 6 gives
  // "hello" with end 10.
  if (p < 1) return false;
  const long length = static_cast<long>(text.size());
  auto at = [&](long pos) {
    return pos >= 1 && pos <= length ? text[static_cast<std::size_t>(pos - 1)] : '\0';
  };
  long start = p - 1000;
  if (start < 1) start = 1;
  for (long i = p - 1; i >= 1 && i >= p - 1000; --i) {
    if (at(i) == ' ' || at(i) == '\n') {
      start = i + 1;
      break;
    }
  }
  long stop = length + 1;
  for (long i = std::max(p, 1L); i <= length; ++i) {
    const char c = at(i);
    if (c == ' ' || c == '\r' || c == '\n' || c == ',') {
      stop = i;
      break;
    }
  }
  // Start passes stop only when p lies more than 1001 past the text's end.
  if (start > stop) return false;
  end = stop;
  std::string w(text.substr(static_cast<std::size_t>(std::min(start, length + 1) - 1),
                            static_cast<std::size_t>(std::max(0L, std::min(stop, length + 1) - start))));
  // Every quote in the word and one leading colon are dropped.
  std::erase(w, '"');
  if (!w.empty() && w[0] == ':') w.erase(0, 1);
  word = std::move(w);
  return true;
}

}  // namespace quilm
