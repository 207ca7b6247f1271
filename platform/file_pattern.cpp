/*
 * Matches a file name against ";"-separated masks, with name and masks lowercased so case is
 * ignored. Masks are tried in turn, blank ones skipped, and the first match answers true.
 */
#include "platform/file_pattern.h"

#include <string>

#include "core/strings.h"

namespace quilm {

namespace {

// When a character fails after a "*", the star takes one more character and matching resumes
// there: "a*c" against "abbc" retries at "b", then "c", which matches.
bool MatchOne(std::string_view name, std::string_view mask) {
  // Iterative wildcard match with backtracking to the last "*".
  std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesFilePattern(std::string_view name, std::string_view patterns) {
  const std::string lname = LCase(name);
  for (const std::string& raw : Split(patterns, ";")) {
    std::string mask = LCase(Trim(raw));
    if (mask.empty()) continue;
    // These masks accept any name, dotless ones included.
    if (mask == "*.*" || mask == "*") return true;
    // "name.*" also matches "name" without an extension, as the platform's masks do.
    if (mask.size() > 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
        MatchOne(lname, std::string_view(mask).substr(0, mask.size() - 2)))
      return true;
    if (MatchOne(lname, mask)) return true;
  }
  return false;
}

}  // namespace quilm
