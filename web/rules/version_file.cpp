/*
 * Reads the version file served from the web space: one entry per line, keyed by a four-character
 * tag, up to a line reading END. VersionReplyProblem judges the raw reply together with the parsed
 * file; the date and version readers serve both it and IsNewerVersion, which compares `own` facts
 * with `latest`. ShowDate prints dates for display and IsVersionLinkOpenable screens the link.
 */
#include "web/rules/version_file.h"

#include <algorithm>
#include <cctype>

#include "core/strings.h"

namespace quilm {

namespace {

// Turns each "||" into CRLF: "a||b" becomes "a", CRLF, "b"; in "a|||b" the first two bars pair up,
// leaving a bar after the break.
std::string Breaks(std::string_view value) {
  std::string out;
  size_t from = 0;
  for (size_t at = value.find("||"); at != std::string_view::npos; at = value.find("||", from)) {
    out.append(value.substr(from, at - from));
    out += "\r\n";
    from = at + 2;
  }
  out.append(value.substr(from));
  return out;
}

std::string TrimBlanks(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

// Reads up to `maxDigits` digits at `at`; nothing when there is none.
std::optional<int> Number(std::string_view s, size_t& at, size_t maxDigits) {
  // `at` moves past the digits taken so the caller goes on after them; the cap splits a longer
  // run, "12345" with 4 giving 1234 and leaving "5", and keeps the value inside int.
  size_t n = 0;
  int value = 0;
  while (at < s.size() && n < maxDigits && s[at] >= '0' && s[at] <= '9') {
    value = value * 10 + (s[at] - '0');
    ++at;
    ++n;
  }
  if (n == 0) return std::nullopt;
  return value;
}

bool Take(std::string_view s, size_t& at, char c) {
  if (at < s.size() && s[at] == c) {
    ++at;
    return true;
  }
  return false;
}

bool LeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Years below 100 are refused; the day is checked against its month, February taking 29 in a leap
// year. Hour and minute are bounded only above, as the digit reader cannot yield negatives.
bool Valid(const DateTime& d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < 100 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  const int days = kDays[d.month - 1] + (d.month == 2 && LeapYear(d.year) ? 1 : 0);
  return d.day <= days && d.hour <= 23 && d.minute <= 59;
}

// Only the last two decimal digits of n are printed: 7 gives "07", 1234 gives "34".
std::string TwoDigits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

}  // namespace

std::string NoteSeparator() {
  return "\r\n-" + std::string(40, '=') + "-\r\n";
}

VersionFile ParseVersionFile(std::string_view reply) {
  VersionFile file;
  const std::string_view text = reply.substr(0, std::min(reply.size(), kMaxVersionFile));
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(from, end - from);
    from = end + 1;
    // A CRLF ends the line at its CR; the LF then yields an empty line that is skipped here.
    if (line.empty()) continue;
    // Tags match without regard to case; a later LNK, VER, DTI or FSZ line replaces an earlier
    // one, while server, note and chat lines accumulate in order.
    const std::string key = UCase(line.substr(0, 4));
    const std::string value = TrimBlanks(line.size() > 4 ? line.substr(4) : std::string_view());
    if (key == "LNK:") {
      file.link = value;
    } else if (key == "XSV:") {
      file.servers.push_back({true, value});
    } else if (key == "SVR:") {
      file.servers.push_back({false, value});
    } else if (key == "VER:") {
      file.version = value;
    } else if (key == "DTI:") {
      file.date = value;
    } else if (key == "FSZ:") {
      file.size = value;
    } else if (key == "SVD:") {
      file.notes.push_back(Breaks(value));
    } else if (key == "NTE:") {
      file.notes.push_back(NoteSeparator() + Breaks(value));
    } else if (key == "MSG:") {
      // An empty MSG line leaves an earlier message in place.
      std::string message = Breaks(value);
      if (!message.empty()) file.message = std::move(message);
    } else if (key == "QMD:") {
      const std::string chat = Breaks(value);
      if (!chat.empty()) file.chatLines.push_back(chat + "\r\n");
    }
    // Checked after the tags, none of which END can match with its three characters; lines after
    // it are ignored.
    if (EqualsCI(line, "END")) break;
  }
  return file;
}

std::string VersionReplyProblem(std::string_view reply, const VersionFile& file) {
  const auto blank = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  };
  // Returns the first problem found, as text for the user, or an empty string when the reply holds
  // a readable version.
  if (reply.empty()) return "The web space sent no reply.";
  std::string_view body = reply;
  if (EqualsCI(reply.substr(0, 5), "HTTP/")) {
    // "HTTP/1.x NNN reason": the status and its reason, as far as they are printable.
    const std::string_view statusLine = reply.substr(0, reply.find_first_of("\r\n"));
    // The status is what follows the first blank, at most 60 bytes without control bytes or DEL,
    // so "HTTP/1.1 404 Not Found" gives "404 Not Found" and is refused.
    const size_t blank = statusLine.find(' ');
    std::string status;
    if (blank != std::string_view::npos)
      for (const char c : statusLine.substr(blank + 1, 60))
        if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7F') status += c;
    status = Trim(status);
    if (status.size() < 3 || status[0] != '2' || !std::isdigit(static_cast<unsigned char>(status[1])) ||
        !std::isdigit(static_cast<unsigned char>(status[2])))
      return "The web space has no version file (" + (status.empty() ? std::string("no status") : status) +
             ").";
    size_t headersEnd = reply.find("\r\n\r\n");
    size_t skip = 4;
    if (headersEnd == std::string_view::npos) {
      headersEnd = reply.find("\n\n");
      skip = 2;
    }
    // `skip` is the length of the separator found; without one the body is empty. A reply not
    // starting with "HTTP/" is taken whole as the body.
    body = headersEnd == std::string_view::npos ? std::string_view() : reply.substr(headersEnd + skip);
  }
  if (blank(body)) return "The version file is empty.";
  if (!file.version || !ReadVersion(*file.version))
    return "The version file names no version that can be read.";
  return {};
}

std::optional<DateTime> ReadDateTime(std::string_view text) {
  const std::string s = TrimBlanks(text);
  DateTime d;
  size_t at = 0;
  // The first number decides the form: before '/' it is the month of month/day/year, before '-'
  // the year of year-month-day.
  auto a = Number(s, at, 4);
  if (!a) return std::nullopt;
  if (Take(s, at, '/')) {
    auto day = Number(s, at, 2);
    if (!day || !Take(s, at, '/')) return std::nullopt;
    auto year = Number(s, at, 4);
    if (!year) return std::nullopt;
    d.month = *a;
    d.day = *day;
    d.year = *year;
  } else if (Take(s, at, '-')) {
    auto month = Number(s, at, 2);
    if (!month || !Take(s, at, '-')) return std::nullopt;
    auto day = Number(s, at, 2);
    if (!day) return std::nullopt;
    d.year = *a;
    d.month = *month;
    d.day = *day;
  } else {
    return std::nullopt;
  }
  // After the date come one blank or T, any further blanks, then hour:minute with optional seconds
  // that are read and dropped; anything left over refuses the text.
  if (at < s.size()) {
    if (!Take(s, at, ' ') && !Take(s, at, 'T')) return std::nullopt;
    while (Take(s, at, ' ')) {
    }
    auto hour = Number(s, at, 2);
    if (!hour || !Take(s, at, ':')) return std::nullopt;
    auto minute = Number(s, at, 2);
    if (!minute) return std::nullopt;
    if (Take(s, at, ':') && !Number(s, at, 2)) return std::nullopt;
    if (at != s.size()) return std::nullopt;
    d.hour = *hour;
    d.minute = *minute;
  }
  if (!Valid(d)) return std::nullopt;
  return d;
}

std::string FormatDateTime(const DateTime& when) {
  // The year always takes four digits: a year from 100 to 999 reads as a date too.
  return TwoDigits(when.month) + "/" + TwoDigits(when.day) + "/" + TwoDigits(when.year / 100) +
         TwoDigits(when.year) + " " + TwoDigits(when.hour) + ":" + TwoDigits(when.minute);
}

std::string ShowDate(std::string_view text) {
  const auto when = ReadDateTime(text);
  // Text that is not a readable date is shown unchanged.
  return when ? FormatDateTime(*when) : std::string(text);
}

std::optional<std::vector<uint32_t>> ReadVersion(std::string_view text) {
  const std::string s = TrimBlanks(text);
  if (s.empty()) return std::nullopt;
  std::vector<uint32_t> parts;
  size_t from = 0;
  while (true) {
    const size_t dot = s.find('.', from);
    const std::string_view part =
        std::string_view(s).substr(from, dot == std::string::npos ? std::string::npos : dot - from);
    // Empty parts ("1..2", ".1", "1.") and parts over nine digits are refused; nine digits fit in
    // uint32_t.
    if (part.empty() || part.size() > 9) return std::nullopt;
    uint32_t value = 0;
    for (const char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    parts.push_back(value);
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  // "1.2" and "1.2.0" are the same version.
  while (parts.size() > 1 && parts.back() == 0) parts.pop_back();
  // At least one part stays, so "0.0" reads as {0}; the vectors compare part by part, {1,2} below
  // {1,2,1}.
  return parts;
}

bool IsNewerVersion(const VersionFacts& own, const VersionFacts& latest) {
  const auto latestVersion = ReadVersion(latest.version);
  const auto ownVersion = ReadVersion(own.version);
  // All three must hold: the latest version at least equal to the own one, a strictly later date,
  // and a different size; any field that cannot be read gives false.
  if (!latestVersion || !ownVersion || *latestVersion < *ownVersion) return false;
  const auto latestDate = ReadDateTime(latest.date);
  const auto ownDate = ReadDateTime(own.date);
  if (!latestDate || !ownDate || !(*ownDate < *latestDate)) return false;
  return TrimBlanks(own.size) != TrimBlanks(latest.size);
}

bool IsVersionLinkOpenable(std::string_view link) {
  const std::string lower = LCase(link);
  const bool scheme =
      lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("ftp://", 0) == 0;
  if (!scheme) return false;
  const size_t hostStart = lower.find("://") + 3;
  if (hostStart >= lower.size() || lower[hostStart] == '/') return false;
  // Any blank, control byte or DEL anywhere in the link refuses it.
  for (const char c : link) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

}  // namespace quilm
