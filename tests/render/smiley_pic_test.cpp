// The smiley pictures: metafile layout read back byte by byte, their hexadecimal text, and the
// pixels they draw.
#include "markup/smiley_pic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "core/strings.h"
#include "platform/richtext/picture.h"
#include "render/transcript.h"

namespace quilm {
namespace {

// Reads a little-endian 16-bit value: bytes 0x34 then 0x12 give 0x1234; at() throws on a string
// too short instead of reading past it.
unsigned U16(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s.at(at)) | static_cast<unsigned char>(s.at(at + 1)) << 8;
}
std::uint32_t U32(const std::string& s, std::size_t at) {
  // Low word first, so bytes 01 00 02 00 give 0x00020001.
  return U16(s, at) | static_cast<std::uint32_t>(U16(s, at + 2)) << 16;
}

// One metafile record: its function number and the parameter bytes after its 6-byte size and
// function header.
struct Record {
  unsigned function;
  std::string params;
};

// Splits the records after the 18-byte header: each record starts with its size in words and its
// function number. A size of 5 words gives 10 bytes, 4 of them parameters, as the origin record
// has. A size under 6 bytes or one that runs past the end stops the walk, and the final check then
// fails because the records do not reach the end.
std::vector<Record> Records(const std::string& wmf) {
  std::vector<Record> out;
  std::size_t at = 18;
  while (at + 6 <= wmf.size()) {
    const std::size_t bytes = U32(wmf, at) * 2;
    EXPECT_GE(bytes, 6u);
    if (bytes < 6 || at + bytes > wmf.size()) break;
    out.push_back({U16(wmf, at + 4), wmf.substr(at + 6, bytes - 6)});
    at += bytes;
  }
  EXPECT_EQ(at, wmf.size()) << "records do not fill the metafile";
  return out;
}

// The expected total bytes, bitmap width and height, and extent of one picture.
struct Shape {
  std::size_t bytes;
  int width, height, extentX, extentY;
};

// Pictures 8 and 9 have shapes of their own; every other number shares the last one.
Shape ShapeOf(int n) {
  if (n == 8) return {442, 16, 9, 422, 236};
  if (n == 9) return {482, 14, 14, 369, 368};
  return {466, 12, 12, 317, 317};
}

TEST(SmileyPic, MetafileLayout) {
  for (int n = 0; n < kSmileyCount; ++n) {
    SCOPED_TRACE("picture " + std::to_string(n));
    const std::string wmf = SmileyMetafile(n);
    const Shape shape = ShapeOf(n);
    ASSERT_EQ(wmf.size(), shape.bytes);
    // The header: in memory, 9 words, version 3.0, size in words, 2 objects, largest record.
    EXPECT_EQ(U16(wmf, 0), 1u);
    EXPECT_EQ(U16(wmf, 2), 9u);
    EXPECT_EQ(U16(wmf, 4), 0x0300u);
    // The header holds the total size in words, half the byte count.
    EXPECT_EQ(U32(wmf, 6), wmf.size() / 2);
    EXPECT_EQ(U16(wmf, 10), 2u);
    EXPECT_EQ(U16(wmf, 16), 0u);

    const std::vector<Record> records = Records(wmf);
    std::vector<unsigned> functions;
    std::size_t largest = 0;
    for (const Record& r : records) {
      functions.push_back(r.function);
      // A record's size in words counts its 6 header bytes too.
      largest = std::max(largest, (r.params.size() + 6) / 2);
    }
    EXPECT_EQ(U32(wmf, 12), largest);
    // Indices 2 to 8 are the ones read below: the first palette, its selection, the stretched
    // bitmap, the second palette, its selection and a deletion.
    const std::vector<unsigned> want = {0x020B, 0x020C, 0x00F7, 0x0234, 0x0035,
                                        0x0F43, 0x00F7, 0x0234, 0x01F0, 0x0000};
    ASSERT_EQ(functions, want);
    EXPECT_EQ(records[0].params, std::string(4, '\0'));  // origin 0, 0
    // The extent record holds Y before X.
    EXPECT_EQ(U16(records[1].params, 0), static_cast<unsigned>(shape.extentY));
    EXPECT_EQ(U16(records[1].params, 2), static_cast<unsigned>(shape.extentX));

    // Palette 0: the 16 standard colours, selected and realized; palette 1: 20 colours.
    const std::string& pal16 = records[2].params;
    EXPECT_EQ(U16(pal16, 0), 0x0300u);
    ASSERT_EQ(U16(pal16, 2), 16u);
    ASSERT_EQ(pal16.size(), 4u + 64u);
    // A palette entry is 4 bytes after the 4-byte palette header, so entry 9 starts at byte 40;
    // only its first three bytes are compared.
    auto entry = [&](const std::string& pal, int i) {
      return pal.substr(4 + 4 * static_cast<std::size_t>(i), 3);
    };
    EXPECT_EQ(entry(pal16, 0), std::string("\x00\x00\x00", 3));
    EXPECT_EQ(entry(pal16, 9), std::string("\xFF\x00\x00", 3));
    EXPECT_EQ(entry(pal16, 11), std::string("\xFF\xFF\x00", 3));
    EXPECT_EQ(entry(pal16, 15), std::string("\xFF\xFF\xFF", 3));
    EXPECT_EQ(U16(records[3].params, 0), 0u);
    EXPECT_EQ(U16(records[6].params, 2), 20u);
    EXPECT_EQ(U16(records[7].params, 0), 1u);
    EXPECT_EQ(U16(records[8].params, 0), 0u);

    // The stretched bitmap: SRCCOPY, colours in the table, the whole bitmap onto the extent.
    const std::string& s = records[5].params;
    EXPECT_EQ(U32(s, 0), 0x00CC0020u);
    EXPECT_EQ(U16(s, 4), 0u);
    // Height comes before width here too.
    EXPECT_EQ(U16(s, 6), static_cast<unsigned>(shape.height));
    EXPECT_EQ(U16(s, 8), static_cast<unsigned>(shape.width));
    EXPECT_EQ(U16(s, 14), static_cast<unsigned>(shape.extentY));
    EXPECT_EQ(U16(s, 16), static_cast<unsigned>(shape.extentX));
    // The bitmap follows 22 bytes of stretch parameters; its 40-byte header holds width at 4,
    // height at 8 and 4 bits per pixel at 14.
    const std::string dib = s.substr(22);
    EXPECT_EQ(U32(dib, 4), static_cast<std::uint32_t>(shape.width));
    EXPECT_EQ(U32(dib, 8), static_cast<std::uint32_t>(shape.height));
    EXPECT_EQ(U16(dib, 14), 4u);
    // The bitmap's colour table is the same palette (as blue, green, red).
    for (int i = 0; i < 16; ++i) {
      const std::string p = entry(pal16, i);
      // Table entry i sits at 40 + 4i (entry 9 at 76) with its bytes reversed from the palette's.
      EXPECT_EQ(dib.substr(40 + 4 * static_cast<std::size_t>(i), 3), std::string({p[2], p[1], p[0]}));
    }
  }
}

TEST(SmileyPic, PicturesDrawTheirLooks) {
  constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kYellow = 0xFFFFFF00, kRed = 0xFFFF0000;
  for (int n = 0; n < kSmileyCount; ++n) {
    SCOPED_TRACE("picture " + std::to_string(n));
    const Bitmap b = DecodeMetafileBitmap(SmileyMetafile(n));
    const Shape shape = ShapeOf(n);
    ASSERT_EQ(b.width, shape.width);
    ASSERT_EQ(b.height, shape.height);
    const std::set<std::uint32_t> colours(b.pixels.begin(), b.pixels.end());
    // The last pixel is taken as background, so it must be white.
    EXPECT_EQ(b.pixels.back(), kWhite);  // the background
    EXPECT_TRUE(colours.count(kWhite));
    if (n == 8) {
      EXPECT_EQ(colours, (std::set<std::uint32_t>{kWhite, kRed}));
    } else {
      EXPECT_TRUE(colours.count(kYellow) && colours.count(kBlack));
      // Only picture 5 may contain red.
      EXPECT_EQ(colours.count(kRed) == 1, n == 5);  // only the tongue is red
    }
  }
  // Every picture is its own.
  std::set<std::string> distinct;
  // Identical metafile bytes would collapse in the set and make the count fall short.
  for (int n = 0; n < kSmileyCount; ++n) distinct.insert(SmileyMetafile(n));
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kSmileyCount));
}

TEST(SmileyPic, HexTextInLinesOf78Digits) {
  for (int n = 0; n < kSmileyCount; ++n) {
    const std::string hex = SmileyPic(n);
    std::string joined;
    for (const std::string& line : Split(hex, "\r\n")) {
      EXPECT_LE(line.size(), 78u);
      // Digits must be upper case and nothing but hex digits may appear between the line breaks.
      EXPECT_EQ(line.find_first_not_of("0123456789ABCDEF"), std::string::npos);
      joined += line;
    }
    const std::string wmf = SmileyMetafile(n);
    ASSERT_EQ(joined.size(), wmf.size() * 2);
    for (std::size_t i = 0; i < wmf.size(); ++i)
      ASSERT_EQ(std::stoi(joined.substr(2 * i, 2), nullptr, 16), static_cast<unsigned char>(wmf[i]));
  }
  EXPECT_EQ(SmileyPic(-1), "");
  // Numbers outside the pictures give an empty string, not a picture.
  EXPECT_EQ(SmileyPic(10), "");
}

TEST(SmileyPic, Sequences) {
  const std::vector<std::pair<std::string, int>> cases = {
      {":>", 0}, {":)", 1}, {";)", 2}, {":d", 3}, {":D", 3}, {":x", 4},  {":X", 4},  {":p", 5}, {":P", 5},
      {":|", 6}, {":(", 7}, {":y", 8}, {":Y", 8}, {":*", 9}, {";(", -1}, {":o", -1}, {":", -1}, {":-)", -1}};
  // Letters match in either case; nose forms, a lone colon and unlisted pairs give -1.
  for (const auto& [sequence, want] : cases) EXPECT_EQ(SmileyNumber(sequence), want) << sequence;
}

}  // namespace
}  // namespace quilm
