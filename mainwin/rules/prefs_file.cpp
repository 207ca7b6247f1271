/*
 * Reads and writes the preferences file as one run of little-endian fields after a header, in four
 * stages, each a run of fields numbered from 2 to 67. Reader consumes bytes and fails for good
 * once a read runs past the end; ReadFields stores each field in the PrefsRecord only when it was
 * read whole and returns the number of the last such field. That lets a file that ends after stage
 * 1, 2 or 3 still load, with the later fields left as they were. WritePrefs writes the same fields
 * in the same order into one buffer sized by WrittenSizeBound. Some texts are stored with every
 * bit flipped. Further helpers pack colour boxes and format bits, bound and place window
 * coordinates, and pick the account fields and stored secret.
 */
#include "mainwin/rules/prefs_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "web/rules/logon_rules.h"

namespace quilm {
namespace {

// Appends `text` with each byte c stored as 255 - c (every bit flipped), eight bytes at a time.
void AppendInverted(std::string& out, std::string_view text) {
  // The text is appended first and flipped in place from `from`, so earlier output is untouched;
  // flipping twice restores a byte, so reading and writing share this routine.
  const std::size_t from = out.size();
  out.append(text);
  char* p = out.data() + from;
  std::size_t n = text.size();
  for (; n >= sizeof(std::uint64_t); n -= sizeof(std::uint64_t), p += sizeof(std::uint64_t)) {
    std::uint64_t word;
    // memcpy moves eight bytes at a time without any alignment demand on `p`; the remaining bytes
    // are flipped one by one.
    std::memcpy(&word, p, sizeof word);
    word = ~word;
    std::memcpy(p, &word, sizeof word);
  }
  for (; n > 0; --n, ++p) *p = static_cast<char>(~static_cast<unsigned char>(*p));
}

// Reads little-endian values; once anything runs past the end, every later read fails too.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  bool Ok() const { return ok_; }
  // pos_ never passes the end because View advances only when enough bytes remain, so this cannot
  // wrap.
  std::size_t Left() const { return bytes_.size() - pos_; }

  // The next `n` bytes as a view into the file.
  std::optional<std::string_view> View(std::size_t n) {
    // Comparing against what is left instead of adding n to pos_ cannot overflow; once ok_ is
    // false, even a read of zero bytes fails.
    if (!ok_ || bytes_.size() - pos_ < n) {
      ok_ = false;
      return std::nullopt;
    }
    const std::string_view out(bytes_.data() + pos_, n);
    pos_ += n;
    return out;
  }
  std::optional<std::string> Raw(std::size_t n) {
    auto v = View(n);
    if (!v) return std::nullopt;
    return std::string(*v);
  }
  std::optional<std::uint8_t> U8() {
    auto b = View(1);
    if (!b) return std::nullopt;
    return static_cast<std::uint8_t>((*b)[0]);
  }
  std::optional<std::int16_t> I16() {
    auto b = View(2);
    if (!b) return std::nullopt;
    const auto lo = static_cast<std::uint8_t>((*b)[0]);
    const auto hi = static_cast<std::uint8_t>((*b)[1]);
    // Bytes 34 12 give 0x1234; FF FF gives -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  std::optional<std::int32_t> I32() {
    auto b = View(4);
    if (!b) return std::nullopt;
    std::uint32_t v = 0;
    // Walking from byte 3 down leaves byte 0 lowest: 01 00 00 00 reads as 1.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>((*b)[static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(v);
  }
  std::optional<float> F32() {
    auto v = I32();
    if (!v) return std::nullopt;
    float f;
    const auto bits = static_cast<std::uint32_t>(*v);
    // The float is rebuilt from the same bit pattern F32 on the writer side stored.
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  std::optional<std::string> Str8() {
    auto n = U8();
    if (!n) return std::nullopt;
    return Raw(*n);
  }
  // A two-byte length below 0 is not one the writer makes; it reads as an empty text.
  std::optional<std::string> Str16() {
    auto n = I16();
    if (!n) return std::nullopt;
    // The two length bytes are consumed even when the length reads as 0.
    return Raw(Str16Size(*n));
  }
  std::optional<std::string> Str8Inv() {
    auto n = U8();
    if (!n) return std::nullopt;
    return Inverted(*n);
  }
  std::optional<std::string> Str16Inv() {
    auto n = I16();
    if (!n) return std::nullopt;
    return Inverted(Str16Size(*n));
  }

 private:
  static std::size_t Str16Size(std::int16_t n) {
    return static_cast<std::size_t>(std::max<std::int16_t>(n, 0));
  }
  std::optional<std::string> Inverted(std::size_t n) {
    auto v = View(n);
    if (!v) return std::nullopt;
    std::string out;
    AppendInverted(out, *v);
    return out;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

class Writer {
 public:
  explicit Writer(std::size_t capacity) { out_.reserve(capacity); }
  void Raw(std::string_view s) { out_.append(s); }
  void U8(unsigned value) { out_.push_back(static_cast<char>(value & 0xFF)); }
  void I16(int value) {
    // The value wraps to its low 16 bits: -1 writes FF FF, and 40000 writes 40 9C.
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void I32(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) U8((v >> (8 * i)) & 0xFF);
  }
  void F32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    I32(static_cast<std::int32_t>(bits));
  }
  void Str8(std::string_view s) {
    // Cutting at 255 bytes keeps the length within one byte, so a longer text is read back
    // shortened.
    s = s.substr(0, 255);
    U8(static_cast<unsigned>(s.size()));
    Raw(s);
  }
  void Str16(std::string_view s) {
    // Cutting at 32767 keeps the two-byte length non-negative, which Str16 on the reader side
    // needs to read it whole.
    s = s.substr(0, 32767);
    I16(static_cast<int>(s.size()));
    Raw(s);
  }
  void Str8Inv(std::string_view s) {
    s = s.substr(0, 255);
    U8(static_cast<unsigned>(s.size()));
    AppendInverted(out_, s);
  }
  void Str16Inv(std::string_view s) {
    s = s.substr(0, 32767);
    I16(static_cast<int>(s.size()));
    AppendInverted(out_, s);
  }
  // The writer's buffer is moved out and left empty.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// Colour triples: whole triples only, and no more than a list holds.
std::string_view Triples(std::string_view colors) {
  // Eight bytes keep six (two triples); the 32767-triple cap keeps the last index within an I16.
  return colors.substr(0, std::min<std::size_t>(colors.size() / 3, 32767) * 3);
}

// A count of entries n + 1 as the file writes it (n = count - 1, -1 for none).
int LastIndexOf(std::size_t count) {
  // A count of 0 gives -1 and a count of 3 gives 2, the form Colours and Table(LastIndex) read
  // back.
  return static_cast<int>(count) - 1;
}

// A list of colours: the index of the last one, then red, green and blue bytes per colour.
std::optional<std::string> Colours(Reader& in) {
  auto n = in.I16();
  if (!n) return std::nullopt;
  // A stored -1 reads no bytes; any lower value is also taken as an empty list.
  return in.Raw(static_cast<std::size_t>(std::max(*n + 1, 0)) * 3);
}

// How a table's size is stored: as the number of entries, or as the index of the last one
// (count - 1, so -1 for none).
enum class TableSize { Count, LastIndex };

// A table of entries read one after another by `entry`. Entries past `cap` are read and
// dropped. Nothing when the size or any entry runs past the end of the file.
template <typename ReadEntry>
auto Table(const Reader& in, std::optional<int> size, TableSize kind, ReadEntry entry,
           std::size_t cap = SIZE_MAX)
    -> std::optional<std::vector<typename std::invoke_result_t<ReadEntry>::value_type>> {
  if (!size) return std::nullopt;
  // A stored last index of 4 means five entries; a negative count runs no entries and yields an
  // empty table.
  const int count = kind == TableSize::LastIndex ? *size + 1 : *size;
  std::vector<typename std::invoke_result_t<ReadEntry>::value_type> entries;
  // Every entry takes at least one byte, so what is left of the file bounds them too.
  if (count > 0) entries.reserve(std::min({static_cast<std::size_t>(count), cap, in.Left()}));
  for (int i = 0; i < count; ++i) {
    auto e = entry();
    if (!e) return std::nullopt;
    // Entries past the cap are still read so that the fields after the table start at the right
    // byte.
    if (entries.size() < cap) entries.push_back(std::move(*e));
  }
  return entries;
}

// Reads the fields one stage after another into `r`; returns the last field read whole.
int ReadFields(Reader& in, PrefsRecord& r) {
  // Each step reads one field into a temporary and commits it only when it was whole.
  int last = 0;
  // Also guards reads made outside `take` (field 23 is read and dropped), which leave only the
  // reader's state to check.
  auto done = [&](int field) {
    if (!in.Ok()) return false;
    last = field;
    return true;
  };
  auto take = [&](int field, auto value, auto& into) {
    // A missing value leaves the record's field as it was and stops the chain.
    if (!value) return false;
    into = std::move(*value);
    return done(field);
  };
  // Only the header's length is consumed here; ReadAccountFields is the one that compares its
  // bytes.
  if (!in.Raw(kPrefsHeader.size())) return 0;
  last = 1;

  // Stage 1
  if (!take(2, in.I16(), r.width) || !take(3, in.I16(), r.height) || !take(4, in.I16(), r.top) ||
      !take(5, in.I16(), r.left) || !take(6, in.Str8Inv(), r.ownID) || !take(7, in.Str8Inv(), r.legacyPass) ||
      !take(8, in.Str8Inv(), r.roomName) || !take(9, in.Str8(), r.chatHost) ||
      !take(10, in.I16(), r.chatPort) || !take(11, in.Str8(), r.soundDir) ||
      !take(12, in.Str8(), r.defFontName) || !take(13, in.I16(), r.defFontSize) ||
      !take(14, in.Str16Inv(), r.ignoreList) || !take(15, in.I16(), r.optA))
    return last;
  // Entry readers for Table: each call reads one entry at the reader's current position.
  const auto str8 = [&] { return in.Str8(); };
  const auto str8Inv = [&] { return in.Str8Inv(); };
  const auto str16 = [&] { return in.Str16(); };
  using enum TableSize;
  // Field 23 is read and discarded; WritePrefs always writes 0 there.
  if (!take(16, Table(in, in.I16(), LastIndex, str8Inv), r.pmTargets) || !take(17, in.Str8(), r.awayMsg) ||
      !take(18, in.Str8(), r.spareText) || !take(19, in.I16(), r.colorBoxes) ||
      !take(20, in.U8(), r.formatBits) || !take(21, in.U8(), r.backBits) ||
      !take(22, in.U8(), r.colorSpacing) || !in.I16() || !done(23))
    return last;
  if (!take(24, Colours(in), r.defaultBlend)) return last;
  // Each display style is four raw bytes; styles past kPrefsDispStyles are read and dropped.
  const auto style = [&] { return in.Raw(4); };
  if (!take(25, Table(in, in.U8(), LastIndex, style, kPrefsDispStyles), r.dispStyles) ||
      !take(26, in.Str8(), r.proxyHost) || !take(27, in.I16(), r.proxyPort) ||
      !take(28, in.Str16Inv(), r.hiliteList) || !take(29, in.I16(), r.optB) ||
      !take(30, in.U8(), r.floodLines) || !take(31, Table(in, in.U8(), Count, str16), r.urls))
    return last;
  // A file ending here is a stage-1 file: the result is 31 and the later fields keep their values.
  if (in.AtEnd()) return last;

  // Stage 2
  if (!take(32, in.I16(), r.urlsWidth) || !take(33, in.I16(), r.urlsHeight) ||
      !take(34, in.I16(), r.emoteWidth) || !take(35, in.I16(), r.macrosHeight) ||
      !take(36, in.Str8(), r.listFontName) || !take(37, in.I16(), r.listFontSize) ||
      !take(38, in.I16(), r.floodSecs) || !take(39, in.Str16Inv(), r.legacyCookie))
    return last;
  // The names go into a temporary and are repacked into namesBlock, which WritePrefs unpacks again
  // with NamesFromBlock.
  std::vector<std::string> names;
  if (!take(40, Table(in, in.U8(), Count, str8Inv), names)) return last;
  r.namesBlock = BuildNamesBlock(names);
  if (in.AtEnd()) return last;

  // Stage 3
  const auto blendRow = [&]() -> std::optional<PrefsBlendRow> {
    auto name = in.Str8();
    auto colors = Colours(in);
    if (!name || !colors) return std::nullopt;
    return PrefsBlendRow{std::move(*name), std::move(*colors)};
  };
  const auto favRoom = [&]() -> std::optional<PrefsFavRoom> {
    auto name = in.Str8();
    auto title = in.Str8();
    if (!name || !title) return std::nullopt;
    return PrefsFavRoom{std::move(*name), std::move(*title)};
  };
  if (!take(41, Table(in, in.I16(), LastIndex, str8, kPrefsBuddies), r.buddyNames) ||
      !take(42, in.U8(), r.blendSel) ||
      !take(43, Table(in, in.U8(), Count, blendRow, kPrefsBlendRows), r.blendRows) ||
      !take(44, Table(in, in.U8(), LastIndex, str16, kPrefsSoundSlots), r.soundEvents) ||
      !take(45, in.F32(), r.awayMins) || !take(46, in.U8(), r.repeatLines) ||
      !take(47, in.Str8(), r.roomListHost) ||
      !take(48, Table(in, in.I16(), Count, favRoom, kPrefsFavRooms), r.favRooms))
    return last;
  if (!take(49, in.Str8(), r.skinFile) || !take(50, in.U8(), r.avatarIdx) ||
      !take(51, in.U8(), r.windowState) || !take(52, in.Str8(), r.avatarTag) || !take(53, in.I16(), r.optC) ||
      !take(54, in.U8(), r.pingMins) || !take(55, in.I16(), r.altStep) || !take(56, in.U8(), r.fontMin) ||
      !take(57, in.U8(), r.fontMax) || !take(58, in.Str8(), r.fontBoxText) ||
      !take(59, in.U8(), r.sizeIndex) || !take(60, in.I32(), r.chatBackColor) ||
      !take(61, in.I32(), r.trnSize) || !take(62, in.I32(), r.trnCut) || !take(63, in.I16(), r.optD))
    return last;
  // Unlike other fields, an empty sound tag or timestamp format keeps the record's value.
  for (auto [field, into] : {std::pair{64, &r.soundTag}, std::pair{65, &r.timestampFmt}}) {
    auto s = in.Str8();
    if (!s) return last;
    if (!s->empty()) *into = std::move(*s);  // an empty text keeps the default
    done(field);
  }
  if (in.AtEnd()) return last;

  // Stage 4
  for (auto [field, into] : {std::pair{66, &r.sealedPass}, std::pair{67, &r.sealedCookie}}) {
    // Each protected blob is a four-byte length, then raw bytes; a negative length reads as an
    // empty blob.
    auto n = in.I32();
    if (!n) return last;
    auto blob = in.Raw(static_cast<std::size_t>(std::max(*n, 0)));
    if (!take(field, blob, *into)) return last;
  }
  // A complete file returns 67.
  return last;
}

// At least the size WritePrefs gives, so that the file is built in one buffer: every text in
// full with room for its length, and the fixed fields and lengths well within the rest.
std::size_t WrittenSizeBound(const PrefsRecord& r) {
  // The 1024 bytes cover the fixed-size fields, length prefixes of single texts and the padded
  // style and sound slots. Lists add 2 per entry for a length prefix, blend rows 3 (a one-byte
  // name length and a two-byte colour index), and favourite rooms 2 (two one-byte lengths).
  std::size_t size = 1024;
  for (const std::string* text :
       {&r.ownID,        &r.roomName,     &r.chatHost,     &r.soundDir,  &r.defFontName, &r.ignoreList,
        &r.awayMsg,      &r.spareText,    &r.defaultBlend, &r.proxyHost, &r.hiliteList,  &r.listFontName,
        &r.namesBlock,   &r.roomListHost, &r.skinFile,     &r.avatarTag, &r.fontBoxText, &r.soundTag,
        &r.timestampFmt, &r.sealedPass,   &r.sealedCookie})
    size += text->size();
  for (const std::vector<std::string>* list : {&r.pmTargets, &r.urls, &r.buddyNames, &r.soundEvents})
    for (const std::string& text : *list) size += text.size() + 2;
  for (const PrefsBlendRow& row : r.blendRows) size += row.name.size() + row.colors.size() + 3;
  for (const PrefsFavRoom& room : r.favRooms) size += room.name.size() + room.title.size() + 2;
  return size;
}

}  // namespace

int ReadPrefs(std::string_view bytes, PrefsRecord& record) {
  Reader in(bytes);
  // Fields the file does not reach keep whatever `record` held on entry.
  return ReadFields(in, record);
}

std::string WritePrefs(const PrefsRecord& r) {
  Writer out(WrittenSizeBound(r));
  out.Raw(kPrefsHeader);
  // Stage 1
  out.I16(r.width);
  out.I16(r.height);
  out.I16(r.top);
  out.I16(r.left);
  out.Str8Inv(r.ownID);
  out.Str8Inv("");  // the password lives only in its protected form (field 66)
  out.Str8Inv(r.roomName);
  out.Str8(r.chatHost);
  out.I16(r.chatPort);
  out.Str8(r.soundDir);
  out.Str8(r.defFontName);
  out.I16(r.defFontSize);
  out.Str16Inv(r.ignoreList);
  out.I16(r.optA);
  // 32768 entries give a last index of 32767, the highest an I16 holds.
  const std::size_t targets = std::min<std::size_t>(r.pmTargets.size(), 32768);
  out.I16(LastIndexOf(targets));
  for (std::size_t i = 0; i < targets; ++i) out.Str8Inv(r.pmTargets[i]);
  out.Str8(r.awayMsg);
  out.Str8(r.spareText);
  out.I16(r.colorBoxes);
  out.U8(r.formatBits);
  out.U8(r.backBits);
  out.U8(r.colorSpacing);
  out.I16(0);
  // The default blend is written as whole triples after their last index, the layout Colours
  // reads.
  const std::string_view blend = Triples(r.defaultBlend);
  out.I16(LastIndexOf(blend.size() / 3));
  out.Raw(blend);
  // kPrefsDispStyles slots are written whatever the record holds; each is cut to four bytes and
  // padded with zero bytes.
  out.U8(kPrefsDispStyles - 1);
  for (std::size_t i = 0; i < kPrefsDispStyles; ++i) {
    std::string style = i < r.dispStyles.size() ? r.dispStyles[i].substr(0, 4) : std::string();
    style.resize(4, '\0');  // an unset style is black and plain
    out.Raw(style);
  }
  out.Str8(r.proxyHost);
  out.I16(r.proxyPort);
  out.Str16Inv(r.hiliteList);
  out.I16(r.optB);
  out.U8(r.floodLines);
  // The URL count is stored as a plain count in one byte, so at most 255 URLs are kept.
  const std::size_t urls = std::min<std::size_t>(r.urls.size(), 255);
  out.U8(static_cast<unsigned>(urls));
  for (std::size_t i = 0; i < urls; ++i) out.Str16(r.urls[i]);
  // Stage 2
  out.I16(r.urlsWidth);
  out.I16(r.urlsHeight);
  out.I16(r.emoteWidth);
  out.I16(r.macrosHeight);
  out.Str8(r.listFontName);
  out.I16(r.listFontSize);
  out.I16(r.floodSecs);
  out.Str16Inv("");  // the cookie lives only in its protected form (field 67)
  const std::vector<std::string> names = NamesFromBlock(r.namesBlock);
  const std::size_t nameCount = std::min<std::size_t>(names.size(), 255);
  out.U8(static_cast<unsigned>(nameCount));
  for (std::size_t i = 0; i < nameCount; ++i) out.Str8Inv(names[i]);
  // Stage 3
  std::size_t buddies = 0;
  // Writing stops at the first empty buddy name: {"a", "", "b"} writes one name, with last index
  // 0.
  while (buddies < r.buddyNames.size() && buddies < kPrefsBuddies && !r.buddyNames[buddies].empty())
    ++buddies;
  out.I16(LastIndexOf(buddies));
  for (std::size_t i = 0; i < buddies; ++i) out.Str8(r.buddyNames[i]);
  out.U8(r.blendSel);
  const std::size_t rows = std::min(r.blendRows.size(), kPrefsBlendRows);
  out.U8(static_cast<unsigned>(rows));
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string_view colors = Triples(r.blendRows[i].colors);
    out.Str8(r.blendRows[i].name);
    out.I16(LastIndexOf(colors.size() / 3));
    out.Raw(colors);
  }
  // Sixteen sound slots (last index 15) are always written: missing ones empty, any past the
  // sixteenth dropped.
  out.U8(15);
  for (std::size_t i = 0; i < 16; ++i) out.Str16(i < r.soundEvents.size() ? r.soundEvents[i] : std::string());
  out.F32(r.awayMins);
  out.U8(r.repeatLines);
  out.Str8(r.roomListHost);
  const std::size_t rooms = std::min(r.favRooms.size(), kPrefsFavRooms);
  // Favourite rooms are stored as a plain count, not as a last index.
  out.I16(static_cast<int>(rooms));
  for (std::size_t i = 0; i < rooms; ++i) {
    out.Str8(r.favRooms[i].name);
    out.Str8(r.favRooms[i].title);
  }
  out.Str8(r.skinFile);
  out.U8(r.avatarIdx);
  out.U8(r.windowState);
  out.Str8(r.avatarTag);
  out.I16(r.optC);
  out.U8(r.pingMins);
  out.I16(r.altStep);
  out.U8(r.fontMin);
  out.U8(r.fontMax);
  out.Str8(r.fontBoxText);
  out.U8(r.sizeIndex);
  out.I32(r.chatBackColor);
  out.I32(r.trnSize);
  out.I32(r.trnCut);
  out.I16(r.optD);
  out.Str8(r.soundTag);
  out.Str8(r.timestampFmt);
  // Stage 4
  out.I32(static_cast<std::int32_t>(r.sealedPass.size()));
  out.Raw(r.sealedPass);
  out.I32(static_cast<std::int32_t>(r.sealedCookie.size()));
  out.Raw(r.sealedCookie);
  return out.Take();
}

std::int16_t ColorBoxesField(const bool (&boxes)[16]) {
  int sum = 0;
  for (int i = 0; i < 15; ++i)
    if (boxes[i]) sum += 1 << i;
  // Boxes 0 to 14 become bits 0 to 14, and box 15 is ignored. Shifted by 32766, all clear gives
  // -32766 and all set gives 32767 - 32766 = 1.
  return static_cast<std::int16_t>(sum - 32766);
}

void ColorBoxesFromField(std::int16_t value, bool (&boxes)[16]) {
  // Only -32766 to 1 hold boxes; any other value (a damaged file) leaves them all clear.
  const int w = value >= -32766 && value <= 1 ? value + 32766 : 0;
  for (int i = 0; i < 15; ++i) boxes[i] = (w >> i) & 1;
  // Box 15 never has a bit in the field.
  boxes[15] = false;
}

std::uint8_t FormatBitsField(const FormatBits& b) {
  unsigned v = 0;
  // No-format sets both 0x01 and 0x80, and reading accepts either.
  if (b.noFmt) v |= 0x01 | 0x80;
  if (b.screwed) v |= 0x02;
  if (b.rand) v |= 0x08;
  if (b.bold) v |= 0x10;
  if (b.italic) v |= 0x20;
  if (b.underline) v |= 0x40;
  return static_cast<std::uint8_t>(v);
}

void FormatBitsFromField(std::uint8_t v, FormatBits& b) {
  // Bits only ever set flags, so a flag that is clear in `v` keeps the value `b` already had.
  if (v & 0x81) b.noFmt = true;
  if (v & 0x02) b.screwed = true;
  if (v & 0x08) b.rand = true;
  if (v & 0x10) b.bold = true;
  if (v & 0x20) b.italic = true;
  if (v & 0x40) b.underline = true;
}

// The block is a count byte, then that many inverted Str8 names; the names read before the block
// ran out are kept, and an empty block gives none.
std::vector<std::string> NamesFromBlock(std::string_view block) {
  std::vector<std::string> names;
  Reader in(block);
  auto n = in.U8();
  if (!n) return names;
  for (int i = 0; i < *n; ++i) {
    auto s = in.Str8Inv();
    if (!s) break;
    names.push_back(std::move(*s));
  }
  return names;
}

std::int16_t BoundField(double twips) {
  if (std::isnan(twips)) return 0;
  // Out-of-range values clamp to the I16 limits and NaN gives 0. Under the default rounding mode,
  // 40000.4 becomes 32767 and -12.5 becomes -12.
  const double r = std::nearbyint(std::clamp(twips, -32768.0, 32767.0));
  return static_cast<std::int16_t>(r);
}

WindowBounds PlaceOnScreen(WindowBounds w, const std::vector<WindowBounds>& screens) {
  if (screens.empty()) return w;
  // The first screen serves as the primary one, giving the fallback size and the centring area.
  const WindowBounds& primary = screens.front();
  // The extent of all the screens together, for a size no screen could show.
  int x0 = primary.left, y0 = primary.top, x1 = primary.left + primary.width,
      y1 = primary.top + primary.height;
  for (const WindowBounds& s : screens) {
    x0 = std::min(x0, s.left);
    y0 = std::min(y0, s.top);
    x1 = std::max(x1, s.left + s.width);
    y1 = std::max(y1, s.top + s.height);
  }
  // A window of no size (a file that never held the bounds) is never shown by the window system.
  if (w.width < kMainMinWidth || w.height < kMainMinHeight || w.width > x1 - x0 || w.height > y1 - y0) {
    w.width = std::min(kMainDesignWidth, std::max(primary.width, 1));
    w.height = std::min(kMainDesignHeight, std::max(primary.height, 1));
  }
  // At least this much of the title bar must be reachable with the mouse.
  constexpr int kGrip = 600;
  constexpr int kTitle = 300;
  // The bounds are kept when any one screen shows at least kGrip of the width and a top between
  // kTitle / 2 above that screen and kTitle above its bottom.
  for (const WindowBounds& s : screens)
    if (w.left + w.width >= s.left + kGrip && w.left <= s.left + s.width - kGrip &&
        w.top >= s.top - kTitle / 2 && w.top <= s.top + s.height - kTitle)
      return w;
  // Otherwise the window is fitted to the primary screen and centred: 1200 by 900 on a 1000 by 800
  // primary at 0,0 becomes 1000 by 800 at 0,0.
  w.width = std::clamp(w.width, 1, std::max(primary.width, 1));
  w.height = std::clamp(w.height, 1, std::max(primary.height, 1));
  w.left = primary.left + (primary.width - w.width) / 2;
  w.top = primary.top + (primary.height - w.height) / 2;
  return w;
}

AccountFields ReadAccountFields(std::string_view bytes) {
  AccountFields a;
  a.isAccountFile = bytes.substr(0, kPrefsHeader.size()) == kPrefsHeader;
  PrefsRecord r;
  const int last = ReadPrefs(bytes, r);
  // A field is taken only when the read reached it: the ID is field 6, the old password field 7
  // and the protected password field 66.
  if (last >= 6) a.ownID = r.ownID;
  if (last >= 7) a.legacyPass = r.legacyPass;
  if (last >= 66) a.sealedPass = r.sealedPass;
  return a;
}

std::string StoredSecret(std::string_view sealed, std::string_view legacy,
                         const std::function<std::string(std::string_view)>& unprotect) {
  // The protected form wins only when an unprotect function is given and returns a non-empty text;
  // otherwise the legacy text is returned, even when empty.
  if (!sealed.empty() && unprotect) {
    std::string plain = unprotect(sealed);
    if (!plain.empty()) return plain;
  }
  return std::string(legacy);
}

}  // namespace quilm
