#include "web/rules/room_catalogue.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/byte_scan.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "web/rules/http.h"

namespace quilm {

namespace {

int CountOf(std::string_view s, std::string_view find) {
  int n = 0;
  for (size_t at = s.find(find); at != std::string_view::npos; at = s.find(find, at + find.size())) ++n;
  return n;
}

// InStr for a single byte: found by a byte search rather than compared as a text.
int InStrByte(int start, std::string_view s, char c) {
  const size_t pos = FindByte(s, c, static_cast<size_t>(std::max(start, 1) - 1));
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

// InStrCI for "</a>": the only bytes that are "a" without regard to case are "a" and "A", and
// "<", "/" and ">" have no other case, so each "<" is checked in place.
int InStrCloseA(int start, std::string_view s) {
  size_t at = static_cast<size_t>(std::max(start, 1) - 1);
  if (at > s.size() || s.size() < 4) return 0;
  const size_t last = s.size() - 4;
  for (at = FindByte(s, '<', at); at != std::string_view::npos && at <= last; at = FindByte(s, '<', at + 1)) {
    if (s[at + 1] == '/' && (s[at + 2] | 0x20) == 'a' && s[at + 3] == '>') return static_cast<int>(at) + 1;
  }
  return 0;
}

// The room name and user count of a room link line; an empty name when the line has none. Each
// is a part of the line when it is clean already, else its cleaned copy in the buffer given.
struct RoomLink {
  std::string_view name;
  std::string_view count;
};

RoomLink ReadRoomLink(std::string_view line, std::string& nameBuffer, std::string& countBuffer) {
  RoomLink link;
  const int p = InStr(line, "cmd=join&args=");
  if (p == 0) return link;
  const int gt = InStrByte(p + 3, line, '>');
  if (gt == 0) return link;
  const int start = gt + 1;
  const int close = InStrCloseA(start + 1, line);
  if (close == 0) return link;
  link.name = CleanWebName(TrimView(MidView(line, start, close - start)), nameBuffer);
  const int open = InStrByte(start + 1, line, '(');
  if (open > 0) {
    const int shut = InStrByte(open + 1, line, ')');
    if (shut > 0) link.count = CleanWebName(TrimView(MidView(line, open + 1, shut - open - 1)), countBuffer);
  }
  return link;
}

}  // namespace

bool SeenTexts::Insert(std::string_view text) {
  if ((spans_.size() + 1) * 4 > tableSize_ * 3) Grow(std::max<size_t>(16, tableSize_ * 2));
  const size_t mask = tableSize_ - 1;
  const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = table_[i];
    if (slot == 0) {
      spans_.emplace_back(static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(text.size()));
      text_.append(text);
      table_[i] = (static_cast<std::uint64_t>(hash) << 32) | spans_.size();
      return true;
    }
    // Texts are compared only when their hashes are.
    if (static_cast<std::uint32_t>(slot >> 32) != hash) continue;
    const auto [at, length] = spans_[static_cast<std::uint32_t>(slot) - 1];
    if (std::string_view(text_).substr(at, length) == text) return false;
  }
}

void SeenTexts::Reserve(size_t count, size_t length) {
  spans_.reserve(spans_.size() + count);
  text_.reserve(text_.size() + length);
  size_t slots = std::max<size_t>(16, tableSize_);
  while ((spans_.size() + count) * 4 > slots * 3) slots *= 2;
  if (slots > tableSize_) Grow(slots);
}

void SeenTexts::Grow(size_t slots) {
  // A zeroed array, cleared in one go. Each text goes to its new place by the hash kept beside
  // it, without being hashed again.
  std::unique_ptr<std::uint64_t[]> old(new std::uint64_t[slots]());
  old.swap(table_);
  const size_t oldSize = tableSize_;
  tableSize_ = slots;
  const size_t mask = tableSize_ - 1;
  for (size_t k = 0; k < oldSize; ++k) {
    const std::uint64_t slot = old[k];
    if (slot == 0) continue;
    size_t i = static_cast<size_t>(slot >> 32) & mask;
    while (table_[i] != 0) i = (i + 1) & mask;
    table_[i] = slot;
  }
}

CatalogueReader::CatalogueReader(int mode, RoomCatsTable& cats, RoomSlotsTable& slots)
    : mode_(mode), cats_(cats), slots_(slots), carry_(true) {}

std::vector<ListEntry> CatalogueReader::Feed(std::string_view chunk) {
  std::vector<ListEntry> out;
  read_ = chunk;
  carry_.Feed(chunk, [&](std::string_view line) { Line(line, out); });
  return out;
}

std::vector<ListEntry> CatalogueReader::Finish() {
  std::vector<ListEntry> out;
  read_ = {};
  carry_.Finish([&](std::string_view line) { Line(line, out); });
  return out;
}

void CatalogueReader::Line(std::string_view line, std::vector<ListEntry>& out) {
  if (line.empty()) return;
  // A full list takes nothing more; the rest of the page is only read past.
  if (count_ >= (mode_ == kCategories ? kMaxListedCategories : kMaxListedRooms)) return;
  if (mode_ == kCategories) {
    CategoryLine(line, out);
  } else if (mode_ == kMainRooms || mode_ == kInstances || mode_ == kUserRooms) {
    RoomLine(line, out);
  }
}

void CatalogueReader::Add(std::vector<ListEntry>& out, std::string_view text, long data) {
  if (out.empty()) {
    // Once a read lists something, room for as many entries as it has lines, up to what the list
    // still takes, so that a long page fills the list without growing it step by step.
    // Lines are counted only as far as the list still takes entries.
    const int cap = mode_ == kCategories ? kMaxListedCategories : kMaxListedRooms;
    const size_t room = static_cast<size_t>(std::max(cap - count_, 1));
    size_t lines = 1;
    for (size_t lf = FindByte(read_, '\n'); lf != std::string_view::npos && lines < room;
         lf = FindByte(read_, '\n', lf + 1))
      ++lines;
    const size_t expected = std::min(lines, room);
    // Names run to about this many bytes.
    constexpr size_t kNameLength = 16;
    out.reserve(expected);
    seen_.Reserve(expected, expected * kNameLength);
  }
  out.push_back({std::string(text), data});
  ++count_;
}

bool CatalogueReader::IsNew(std::string_view text) {
  // A short name is lowered on the stack, a long one in the buffer kept from line to line.
  constexpr size_t kShort = 64;
  char shortName[kShort];
  const size_t n = text.size();
  if (n == 0) return seen_.Insert(text);
  char* p = shortName;
  if (n > kShort) {
    lower_.resize(n);
    p = lower_.data();
  }
  std::memcpy(p, text.data(), n);
  // Eight bytes at a time where all are below 128 (the code page lowers only A to Z among them);
  // a word that holds a higher byte goes through the code page byte by byte.
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t word = LoadWord(p + i);
    if ((word & kHighs) == 0) {
      const std::uint64_t lowered = LowerAsciiWord(word);
      std::memcpy(p + i, &lowered, sizeof lowered);
      continue;
    }
    for (size_t k = i; k < i + 8; ++k) p[k] = static_cast<char>(LowerByte(static_cast<unsigned char>(p[k])));
  }
  for (; i < n; ++i) p[i] = static_cast<char>(LowerByte(static_cast<unsigned char>(p[i])));
  return seen_.Insert(std::string_view(p, n));
}

void CatalogueReader::CategoryLine(std::string_view line, std::vector<ListEntry>& out) {
  const int p = InStr(line, ".rmcat=");
  if (p == 0) return;
  const int quote = InStrByte(p + 2, line, '"');
  if (quote == 0) return;
  const int amp = InStrByte(p + 2, line, '&');
  const int end = amp > 0 && amp < quote ? amp : quote;
  const std::string id = CleanWebName(MidView(line, p + 7, end - (p + 7)));
  const int gt = InStrByte(end, line, '>');
  if (gt == 0) return;
  const int start = gt + 1;
  const int close = InStrCI(start + 1, line, "</a>");
  if (close == 0) return;
  const std::string name = CleanWebName(TrimView(MidView(line, start, close - start)));
  if (name.empty()) return;
  // The row of the entry this line would become; a duplicate leaves its values there until the
  // next new category takes the row.
  cats_[static_cast<size_t>(count_)] = {id, name};
  const int nbsp = CountOf(line, "&nbsp;");
  std::string listed = name;
  if (nbsp >= 2) listed = StringOf((nbsp - 1) / 2, '-') + " " + name;
  if (!IsNew(listed)) return;
  Add(out, listed, CLng(Val(id)));
}

void CatalogueReader::RoomLine(std::string_view line, std::vector<ListEntry>& out) {
  const RoomLink link = ReadRoomLink(line, nameBuffer_, countBuffer_);
  if (mode_ == kUserRooms) {
    if (link.name.empty() || !IsNew(link.name)) return;
    Add(out, link.name, CLng(Val(link.count)));
    return;
  }
  // An expansion value waits for the next room of the fetch, on this line or a later one.
  const int e = InStr(line, "&exp=");
  if (e > 0) {
    const int h = InStrByte(e + 5, line, '#');
    if (h > 0) {
      const std::string_view expansion = CleanWebName(TrimView(MidView(line, e + 5, h - e - 5)), expBuffer_);
      pendingExp_.assign(expansion);
    }
  }
  if (link.name.empty()) return;
  if (IsNew(link.name)) {
    const int slot = count_;
    std::string& value = slots_[static_cast<size_t>(slot)];
    value.assign(pendingExp_);
    value += '\'';
    value += link.count;
    Add(out, link.name, slot);
  }
  pendingExp_.clear();
}

RoomSlot SplitSlot(std::string_view slot) {
  const size_t quote = slot.find('\'');
  if (quote == std::string_view::npos) return {"", std::string(slot)};
  return {std::string(slot.substr(0, quote)), std::string(slot.substr(quote + 1))};
}

bool IsRegionalHost(std::string_view roomListHost) {
  const std::string_view preset = kRegionalRoomListHost;
  const size_t dot = preset.find('.');
  return EqualsCI(Left(roomListHost, static_cast<int>(dot + 1)), preset.substr(0, dot + 1));
}

std::string CatalogueRequest(int mode, long id, std::string_view expansion, std::string_view roomListHost) {
  std::string path;
  switch (mode) {
    case kCategories:
      path =
          std::string("/catlist.html?.x=1&.rmcat=") + (IsRegionalHost(roomListHost) ? kRegionalCategory : "");
      break;
    case kMainRooms:
      path = "/newlist.html?.x=1&.rmcat=" + std::to_string(id);
      break;
    case kUserRooms:
      path = "/auidx.html?.x=1&.rmcat=" + std::to_string(id);
      break;
    default:
      // The value came from a page: encoded, it can only be a value of this one parameter.
      path = "/newlist.html?.x=1&.rmcat=" + std::to_string(id) + "&exp=" + URLEnc(expansion);
      break;
  }
  return "GET /c/roomlist" + path + "&.inadult=2";
}

}  // namespace quilm
