#include "markup/tags.h"

// Finding addresses in a line and wrapping them in link codes, kept apart from the tag conversion
// (tags.cpp), which calls AutoLink as one of its steps.
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/byte_scan.h"
#include "markup/styles.h"
#include "markup/text_utils.h"

namespace quilm {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Wrapping an address rewrites the whole text, since its other occurrences are wrapped too, so
// a line packed with different addresses would cost its length squared. Once this many
// characters have been rewritten, each further address is wrapped only where it stands.
constexpr std::size_t kLinkBudget = 1u << 20;

// The bytes that end an address, looked for eight bytes to a test.
constexpr std::array<unsigned char, 6> kAddressEnds = {' ', '\n', '\r', 0xC0, '<', '>'};

const std::string kLinkStart = AttrCode("l");
const std::string kLinkEnd = AttrCode("xl");

// Whether `text` holds `what` at `at`, byte for byte.
bool HoldsAt(std::string_view text, std::size_t at, std::string_view what) {
  if (at > text.size() || text.size() - at < what.size()) return false;
  for (std::size_t i = 0; i < what.size(); ++i)
    if (text[at + i] != what[i]) return false;
  return true;
}

// Finds the addresses of one text from left to right. Every address start holds a ":" or a "."
// a few characters in ("www." and "ftp." at 3, "ftp://" at 3, "http://" at 4, "https://" at 5,
// "mailto:" at 6), and text holds far fewer of those than of the starts' first letters: only the
// places of the two marks are looked at, the next of each is remembered while the search moves
// on, so finding every address costs one scan of the text per mark.
class URLFinder {
 public:
  explicit URLFinder(std::string_view text) : text_(text) {}

  // The first address start at or after index `from`; npos when there is none.
  std::size_t Next(std::size_t from) {
    std::size_t best = npos;
    for (std::size_t mark = NextMark(from + kFirstMark); mark != npos; mark = NextMark(mark + 1)) {
      // A start found through a later mark lies at most kLastMark before it.
      if (best != npos && mark >= best + kLastMark) break;
      for (const Start& start : kStarts) {
        if (text_[mark] != start.mark || mark < from + start.at || mark - start.at >= best) continue;
        if (HoldsAt(text_, mark - start.at, start.text)) best = mark - start.at;
      }
    }
    return best;
  }

 private:
  struct Start {
    std::string_view text;
    std::size_t at;  // where its mark stands in it
    char mark;
  };
  static constexpr std::size_t kFirstMark = 3, kLastMark = 6;
  static constexpr std::array<Start, 6> kStarts{{{"http://", 4, ':'},
                                                 {"https://", 5, ':'},
                                                 {"ftp://", 3, ':'},
                                                 {"ftp.", 3, '.'},
                                                 {"www.", 3, '.'},
                                                 {"mailto:", 6, ':'}}};

  // The first mark at or after `pos`.
  std::size_t NextMark(std::size_t pos) {
    if (pos >= text_.size()) return npos;
    return std::min(Of(':', colon_, pos), Of('.', dot_, pos));
  }
  struct Memo {
    std::size_t at = 0;
    bool asked = false;
  };
  std::size_t Of(char c, Memo& next, std::size_t pos) {
    if (!next.asked || (next.at != npos && next.at < pos)) {
      next.asked = true;
      next.at = text_.find(c, pos);
    }
    return next.at;
  }

  std::string_view text_;
  Memo colon_, dot_;
};

}  // namespace

int FindURL(std::string_view text, int after) {
  const std::size_t from = after < 0 ? 0 : static_cast<std::size_t>(after);
  if (from >= text.size()) return 0;
  const std::size_t at = URLFinder(text).Next(from);
  return at == npos ? 0 : static_cast<int>(at) + 1;
}

namespace {

// The extent of the address that starts at 1-based position p: it runs to the first address end.
std::size_t AddressLength(std::string_view t, int p) {
  const std::size_t start = static_cast<std::size_t>(p) - 1;
  return FindAnyOf(t, start, kAddressEnds) - start;
}

// The addresses found from index q on, each wrapped only where it stands, in one pass. The text
// being built is out + t[j..]; q, a position in it, never falls inside out.
std::string WrapEachInPlace(const std::string& t, std::size_t q, bool& found) {
  std::string out = t.substr(0, q);
  std::size_t j = q;
  auto at = [&](std::size_t x) { return x < out.size() ? out[x] : t[j + (x - out.size())]; };
  URLFinder finder(t);
  while (true) {
    const std::size_t k = j + (q - out.size());
    if (k >= t.size()) break;
    const std::size_t start = finder.Next(k);
    if (start == npos) break;
    const std::size_t length = AddressLength(t, static_cast<int>(start) + 1);
    const std::size_t end = start + length;
    found = true;
    const std::size_t pos = out.size() + (start - j);
    bool wrapped = pos >= 4;
    for (std::size_t i = 0; wrapped && i < 4; ++i) wrapped = at(pos - 4 + i) == kLinkStart[i];
    if (!wrapped) {
      out.append(t, j, start - j);
      out += kLinkStart;
      out += StripCodes(std::string_view(t).substr(start, length));
      out += kLinkEnd;
      j = end;
    }
    q = pos + length + 10;
  }
  out.append(t, j, std::string::npos);
  return out;
}

}  // namespace

std::string AutoLink(std::string_view text, bool& found) {
  std::string t(text);
  AutoLinkIn(t, found);
  return t;
}

void AutoLinkIn(std::string& t, bool& found) {
  found = false;
  std::size_t budget = kLinkBudget;
  long long q = 0;
  std::optional<URLFinder> finder(std::in_place, t);  // made again whenever t changes
  while (q < static_cast<long long>(t.size())) {
    if (t.size() > budget) {
      t = WrapEachInPlace(t, static_cast<std::size_t>(q), found);
      return;
    }
    const std::size_t start = finder->Next(static_cast<std::size_t>(q));
    if (start == npos) break;
    const int p = static_cast<int>(start) + 1;
    const std::size_t length = AddressLength(t, p);
    found = true;
    const bool wrapped = start >= 4 && t.compare(start - 4, 4, kLinkStart) == 0;
    if (!wrapped) {
      budget -= t.size();
      const std::string address = t.substr(start, length);
      ReplaceTextIn(t, address, kLinkStart + StripCodes(address) + kLinkEnd);
      finder.emplace(t);
    }
    q = p + static_cast<long long>(length) + 9;
  }
}

}  // namespace quilm
