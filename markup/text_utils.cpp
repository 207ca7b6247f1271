#include "markup/text_utils.h"

#include <algorithm>
#include <cstring>

#include "core/byte_scan.h"
#include "core/clock.h"
#include "core/strings.h"

namespace quilm {

namespace {

// Finds `find` in `source` again and again, left to right, compared without regard to case.
// Only places that hold `find`'s first letter (in either case) are compared, and the next place
// of each case is remembered, so no lower-cased copy is made and the whole search is linear.
class FinderCI {
 public:
  FinderCI(std::string_view source, std::string_view find)
      : source_(source),
        rest_(find.substr(1)),
        lower_(static_cast<char>(LowerByte(static_cast<unsigned char>(find[0])))),
        upper_(static_cast<char>(UpperByte(static_cast<unsigned char>(lower_)))),
        nextLower_(source.find(lower_)),
        nextUpper_(upper_ == lower_ ? nextLower_ : source.find(upper_)),
        second_(rest_.empty() ? 0 : LowerByte(static_cast<unsigned char>(rest_[0]))) {}

  // The first place at or after `from`; npos when there is none.
  std::size_t Next(std::size_t from) {
    while (true) {
      const std::size_t at = std::min(Of(lower_, nextLower_, from), Of(upper_, nextUpper_, from));
      if (at == std::string_view::npos || at + 1 + rest_.size() > source_.size())
        return std::string_view::npos;
      // The second letter rules out most places before the whole is compared.
      if ((rest_.empty() || LowerByte(static_cast<unsigned char>(source_[at + 1])) == second_) &&
          EqualsCI(source_.substr(at + 1, rest_.size()), rest_))
        return at;
      from = at + 1;
    }
  }

 private:
  std::size_t Of(char c, std::size_t& next, std::size_t from) const {
    if (next != std::string_view::npos && next < from) next = source_.find(c, from);
    return next;
  }

  std::string_view source_;
  std::string_view rest_;
  char lower_, upper_;
  std::size_t nextLower_, nextUpper_;
  unsigned char second_;
};

}  // namespace

namespace {

// Empties a reused buffer and makes room for `n` characters. A string that grows its room
// doubles it, so a buffer that is too small is replaced by one of just the size asked for.
void ClearWithRoom(std::string& s, std::size_t n) {
  s.clear();
  if (s.capacity() >= n) return;
  std::string fresh;
  fresh.reserve(n);
  s.swap(fresh);
}

constexpr std::size_t kReplacementsPerClockReading = 64;

// The replaced text in `out`; false (and `out` untouched) when `find` is nowhere in `source`.
bool ReplaceInto(std::string_view source, std::string_view find, std::string_view replacement,
                 std::string& out) {
  FinderCI finder(source, find);
  std::size_t at = finder.Next(0);
  if (at == std::string_view::npos) return false;
  const double start = Timer();
  // Nothing before the search position ever changes again, so one pass over the source gives
  // the same result as splicing the text in place.
  // Room for a few longer replacements, so that the result is allocated once.
  ClearWithRoom(out, source.size() + (replacement.size() > find.size() ? source.size() / 8 + 16 : 0));
  std::size_t from = 0;
  std::size_t made = 0;
  while (at != std::string_view::npos) {
    out.append(source.substr(from, at - from));
    out.append(replacement);
    from = at + find.size();
    ++made;
    if (made >= source.size()) break;
    // The clock is read every 64 replacements: read at each, it cost a long run of short matches
    // more than the replacing (a local time for every one-letter match).
    if (made % kReplacementsPerClockReading == 0 && Interval(start, Timer()) > 15.0) break;
    at = finder.Next(from);
  }
  out.append(source.substr(from));
  return true;
}

}  // namespace

std::string ReplaceText(std::string_view source, std::string_view find, std::string_view replacement) {
  std::string out;
  if (find.empty() || !ReplaceInto(source, find, replacement, out)) return std::string(source);
  return out;
}

void ReplaceTextIn(std::string& text, std::string_view find, std::string_view replacement) {
  // The buffers of one text's passes take turns, so a long line is not allocated again per pass.
  constexpr std::size_t kKeptCapacity = 1u << 20;
  thread_local std::string spare;
  if (find.empty() || !ReplaceInto(text, find, replacement, spare)) return;
  text.swap(spare);
  if (spare.capacity() > kKeptCapacity) std::string().swap(spare);
}

void TagTable::Add(std::string_view tag, std::string_view code) {
  if (tag.empty()) return;
  const bool shaped = tag.size() >= 2 && tag.front() == '<' && tag.back() == '>' &&
                      tag.substr(1, tag.size() - 2).find_first_of("<>\x1B") == std::string_view::npos &&
                      !code.empty() && code.front() == '\x1B' && code.find('<') == std::string_view::npos;
  shaped_ = shaped_ && shaped;
  longest_ = std::max(longest_, tag.size());
  if (code.size() > tag.size()) growth_ = std::max(growth_, code.size() - tag.size());
  if (tag.size() >= 3) {
    // Marked under every byte that lowers to the tag's character, so a candidate's bytes are
    // looked up as they stand, without lowering them first.
    const unsigned char second = LowerByte(static_cast<unsigned char>(tag[1]));
    const unsigned char third = LowerByte(static_cast<unsigned char>(tag[2]));
    for (int b = 0; b < 256; ++b) {
      if (LowerByte(static_cast<unsigned char>(b)) != second) continue;
      second_[static_cast<std::size_t>(b)] = true;
      for (int c = 0; c < 256; ++c)
        if (LowerByte(static_cast<unsigned char>(c)) == third)
          third_[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] = true;
    }
  } else if (tag.size() == 2) {
    empty_ = true;
  }
  entries_.push_back({std::string(tag), std::string(code), KeyOf(tag)});
  // The entries of each length, in the order they were added.
  const auto later =
      std::upper_bound(order_.begin(), order_.end(), tag.size(),
                       [&](std::size_t size, std::size_t i) { return size < entries_[i].tag.size(); });
  order_.insert(later, entries_.size() - 1);
  firstOfLength_.assign(longest_ + 1, order_.size());
  for (std::size_t i = order_.size(); i-- > 0;) firstOfLength_[entries_[order_[i]].tag.size()] = i;
}

TagTable::Key TagTable::KeyOf(std::string_view tag) {
  if (tag.size() > kKeyed) return {};
  unsigned char bytes[kKeyed] = {};
  if (!tag.empty()) std::memcpy(bytes, tag.data(), tag.size());
  Key key;
  std::memcpy(key.data(), bytes, sizeof key);
  // A to Z become a to z, eight bytes at once and without a table: a sanitized build checks
  // every lookup. Bytes from 128 on stay as they are, and the caller compares a text that holds
  // one byte by byte.
  for (std::uint64_t& w : key) w = LowerAsciiWord(w);
  return key;
}

bool TagTable::Plain(const Key& key) {
  return ((key[0] | key[1]) & kHighs) == 0;
}

bool TagTable::ReplaceInto(std::string_view t, std::string& out) const {
  bool changed = false;
  std::size_t from = 0;
  for (std::size_t at = t.find('<'); at != std::string_view::npos; at = t.find('<', at + 1)) {
    // Most "<" start no tag of the table: its next two characters tell at one look.
    if (at + 1 >= t.size()) continue;
    const bool empty = empty_ && t[at + 1] == '>';
    const unsigned char second = static_cast<unsigned char>(t[at + 1]);
    if (!empty &&
        (at + 2 >= t.size() || !second_[second] || !third_[second][static_cast<unsigned char>(t[at + 2])]))
      continue;
    // A tag ends at the first ">" behind its "<", so that ">" says which length can match.
    const std::size_t reach = std::min(longest_, t.size() - at);
    const void* gt = std::memchr(t.data() + at + 1, '>', reach - 1);
    if (gt == nullptr) continue;
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(gt) - (t.data() + at)) + 1;
    const std::string_view candidate(t.data() + at, length);
    // A tag with a byte from 128 on is lower-cased through the code page, so a candidate that
    // holds one is compared byte by byte; a key with one never equals a candidate's key.
    const Key key = length <= kKeyed ? KeyOf(candidate) : Key{};
    const bool keyed = length <= kKeyed && Plain(key);
    for (std::size_t i = firstOfLength_[length]; i < order_.size(); ++i) {
      const Entry& e = entries_[order_[i]];
      if (e.tag.size() != length) break;
      if (keyed ? e.key != key : !EqualsCI(candidate, e.tag)) continue;
      if (!changed) {
        // Room for a few longer codes, so that a line's result is allocated once.
        ClearWithRoom(out, t.size() + (growth_ > 0 ? t.size() / 8 + 16 : 0));
        changed = true;
      }
      out.append(t, from, at - from);
      out += e.code;
      from = at + length;
      at = from - 1;
      break;
    }
  }
  if (!changed) return false;
  out.append(t, from, std::string_view::npos);
  return true;
}

void TagTable::ReplaceIn(std::string& t) const {
  if (!shaped_) {
    for (const Entry& e : entries_) ReplaceTextIn(t, e.tag, e.code);
    return;
  }
  // The buffers of one line's passes take turns, so a long line is not allocated again per pass.
  constexpr std::size_t kKeptCapacity = 1u << 20;
  thread_local std::string out;
  if (!ReplaceInto(t, out)) return;
  t.swap(out);
  if (out.capacity() > kKeptCapacity) std::string().swap(out);
}

std::string TagTable::Replaced(std::string_view t) const {
  std::string out;
  if (!shaped_) {
    out.assign(t);
    ReplaceIn(out);
  } else if (!ReplaceInto(t, out)) {
    out.assign(t);
  }
  return out;
}

std::string Inv(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  return out;
}

}  // namespace quilm
