/*
 * Builds each smiley picture as a small Windows metafile held in a string. A fixed character
 * drawing is packed into a 4-bit bottom-up bitmap, wrapped in a stretch record that scales it over
 * the drawing's extent, and surrounded by window, palette and end records under a nine-word
 * header. SmileyPic then turns those bytes into hexadecimal lines. The index that SmileyNumber
 * returns selects the drawing, so the order of its sequences and the order of Drawings must stay
 * matched. Every number is written little-endian through Put16 and Put32.
 */
#include "markup/smiley_pic.h"

#include <array>
#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace quilm {
namespace {

// The 16 colours of the 4-bit palette (red, green, blue), in their standard order.
constexpr std::array<std::array<unsigned char, 3>, 16> kPalette16 = {{{0, 0, 0},
                                                                      {128, 0, 0},
                                                                      {0, 128, 0},
                                                                      {128, 128, 0},
                                                                      {0, 0, 128},
                                                                      {128, 0, 128},
                                                                      {0, 128, 128},
                                                                      {192, 192, 192},
                                                                      {128, 128, 128},
                                                                      {255, 0, 0},
                                                                      {0, 255, 0},
                                                                      {255, 255, 0},
                                                                      {0, 0, 255},
                                                                      {255, 0, 255},
                                                                      {0, 255, 255},
                                                                      {255, 255, 255}}};

// The 20 reserved colours of the default system palette, selected back after the drawing.
constexpr std::array<std::array<unsigned char, 3>, 20> kPalette20 = {
    {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
     {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
     {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}}};

// Pixels: '.' and 'W' white, 'K' black, 'Y' yellow, 'R' red.
int PaletteIndex(char pixel) {
  // Any character other than 'K', 'R' or 'Y' falls to 15, so '.', 'W' and any unknown letter all
  // draw as kPalette16's white.
  switch (pixel) {
    case 'K':
      return 0;
    case 'R':
      return 9;
    case 'Y':
      return 11;
    default:
      return 15;
  }
}

// extentX and extentY are the logical size the bitmap is stretched over, and the width of the
// first row gives the bitmap's pixel width.
struct Drawing {
  int extentX;
  int extentY;
  std::vector<const char*> rows;  // from the top; every row as wide as the first
};

// The table is built on first use as a function-local static, and entry n is the picture for
// sequence n of SmileyNumber.
const std::array<Drawing, kSmileyCount>& Drawings() {
  static const std::array<Drawing, kSmileyCount> drawings = {{
      {317,
       317,  // wide V-shaped grin
       {"....KKKK....", "..KKYYYYKK..", ".KYYYYYYYYK.", ".KYYKYYKYYK.", "KYYYKYYKYYYK", "KYYYYYYYYYYK",
        "KYKYYYYYYKYK", "KYYKYYYYKYYK", ".KYYKYYKYYK.", ".KYYYKKYYYK.", "..KKYYYYKK..", "....KKKK...."}},
      {317,
       317,  // smile
       {"....KKKK....", "..KKYYYYKK..", ".KYYYYYYYYK.", ".KYYKYYKYYK.", "KYYYKYYKYYYK", "KYYYYYYYYYYK",
        "KYYKYYYYKYYK", "KYYYKKKKYYYK", ".KYYYYYYYYK.", ".KYYYYYYYYK.", "..KKYYYYKK..", "....KKKK...."}},
      {317,
       317,  // smile with a wink
       {"....KKKK....", "..KKYYYYKK..", ".KYYYYYYYYK.", ".KYYYYYKYYK.", "KYYKKYYKYYYK", "KYYYYYYYYYYK",
        "KYYKYYYYKYYK", "KYYYKKKKYYYK", ".KYYYYYYYYK.", ".KYYYYYYYYK.", "..KKYYYYKK..", "....KKKK...."}},
      {317,
       317,  // open grin with white teeth
       {"....KKKK....", "..KKYYYYKK..", ".KYYYYYYYYK.", ".KYYKYYKYYK.", "KYYYKYYKYYYK", "KYYYYYYYYYYK",
        "KYYKKKKKKYYK", "KYYKWWWWKYYK", ".KYYKWWKYYK.", ".KYYYKKYYYK.", "..KKYYYYKK..", "....KKKK...."}},
      {317,
       317,  // mouth crossed out
       {"....KKKK....", "..KKYYYYKK..", ".KYYYYYYYYK.", ".KYYKYYKYYK.", "KYYYKYYKYYYK", "KYYYYYYYYYYK",
        "KYYYKYYKYYYK", "KYYYYKKYYYYK", ".KYYYKKYYYK.", ".KYYKYYKYYK.", "..KKYYYYKK..", "....KKKK...."}},
      {317,
       317,  // tongue out
       {"....KKKK....", "..KKYYYYKK..", ".KYYYYYYYYK.", ".KYYKYYKYYK.", "KYYYKYYKYYYK", "KYYYYYYYYYYK",
        "KYYKKKKKKYYK", "KYYYYRRYYYYK", ".KYYYRRYYYK.", ".KYYYRRYYYK.", "..KKYYYYKK..", "....KKKK...."}},
      {317,
       317,  // straight mouth
       {"....KKKK....", "..KKYYYYKK..", ".KYYYYYYYYK.", ".KYYKYYKYYK.", "KYYYKYYKYYYK", "KYYYYYYYYYYK",
        "KYYYYYYYYYYK", "KYYKKKKKKYYK", ".KYYYYYYYYK.", ".KYYYYYYYYK.", "..KKYYYYKK..", "....KKKK...."}},
      {317,
       317,  // frown
       {"....KKKK....", "..KKYYYYKK..", ".KYYYYYYYYK.", ".KYYKYYKYYK.", "KYYYKYYKYYYK", "KYYYYYYYYYYK",
        "KYYYYYYYYYYK", "KYYYKKKKYYYK", ".KYKYYYYKYK.", ".KYYYYYYYYK.", "..KKYYYYKK..", "....KKKK...."}},
      {422,
       236,  // the service's mark: a red Y and an exclamation mark
       {"RR.....RR...RR..", ".RR...RR....RR..", "..RR.RR.....RR..", "...RRR......RR..", "...RRR......RR..",
        "...RRR......RR..", "...RRR..........", "...RRR......RR..", "...RRR......RR.."}},
      {369,
       368,  // five-pointed star
       {"......KK......", "......KK......", ".....KYYK.....", ".....KYYK.....", "KKKKKYYYYKKKKK",
        ".KYYYYYYYYYYK.", "..KYYYYYYYYK..", "...KYYYYYYK...", "...KYYYYYYK...", "..KYYYKKYYYK..",
        "..KYYK..KYYK..", ".KYK......KYK.", ".KK........KK.", ".............."}},
  }};
  return drawings;
}

// The low byte is written first and bits above 16 are dropped. For example, 0x0F43 is written as
// 0x43 then 0x0F.
void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// The low word is written first, so all four bytes come out little-endian.
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One record: its size in 16-bit words (with its own six bytes), its function, its parameters.
std::string Record(unsigned function, const std::string& params) {
  // The size counts the whole record in words: 4 size bytes, 2 function bytes and the parameters.
  // An ObjectRecord has 2 parameter bytes, giving (6 + 2) / 2 = 4 words. Every caller here passes
  // an even number of parameter bytes, so the division is exact.
  std::string out;
  Put32(out, static_cast<std::uint32_t>((6 + params.size()) / 2));
  Put16(out, function);
  out += params;
  return out;
}

template <std::size_t N>
std::string CreatePalette(const std::array<std::array<unsigned char, 3>, N>& colours) {
  // Each entry is red, green, blue, flags, which is the reverse of the bitmap colour table in Dib.
  // For N = 16 the parameters take 4 + 64 = 68 bytes, making a 37-word record.
  std::string params;
  Put16(params, 0x0300);  // palette version
  Put16(params, static_cast<unsigned>(N));
  for (const auto& c : colours) {
    params += static_cast<char>(c[0]);
    params += static_cast<char>(c[1]);
    params += static_cast<char>(c[2]);
    params += '\0';  // flags
  }
  return Record(0x00F7, params);
}

// The single parameter is an index into the metafile's object table, as used by the select and
// delete records.
std::string ObjectRecord(unsigned function, unsigned object) {
  std::string params;
  Put16(params, object);
  return Record(function, params);
}

// A 4-bit device-independent bitmap with the 16-colour palette, rows stored bottom up.
std::string Dib(const Drawing& d) {
  const int width = static_cast<int>(std::string_view(d.rows[0]).size());
  const int height = static_cast<int>(d.rows.size());
  // Each bitmap row is padded to a multiple of 4 bytes. For 12 pixels: 48 bits, (48 + 31) / 32 =
  // 2, giving 8 bytes. A 14- or 16-pixel row also comes to 8 bytes.
  const int stride = ((width * 4 + 31) / 32) * 4;
  std::string out;
  // The header is 40 bytes long. A positive height marks the rows as stored bottom up, which the
  // loop below follows.
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);  // planes
  Put16(out, 4);  // bits per pixel
  Put32(out, 0);  // no compression
  Put32(out, static_cast<std::uint32_t>(stride * height));
  Put32(out, 0);  // pixels per metre, both ways
  Put32(out, 0);
  Put32(out, 16);  // colours used
  Put32(out, 0);   // all of them important
  // Entries in the bitmap colour table go blue, green, red, reserved.
  for (const auto& c : kPalette16) {
    out += static_cast<char>(c[2]);
    out += static_cast<char>(c[1]);
    out += static_cast<char>(c[0]);
    out += '\0';
  }
  // The last drawn row is written first, to match the bottom-up order declared by the positive
  // height.
  for (int y = height - 1; y >= 0; --y) {
    std::string row(static_cast<std::size_t>(stride), '\0');
    const std::string_view pixels = d.rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      const int index = PaletteIndex(pixels[static_cast<std::size_t>(x)]);
      // Each byte holds two pixels, with the even x in the high nibble. The row starts zeroed, so
      // OR places each nibble. For example, 'K' then 'Y' gives 0x0B.
      row[static_cast<std::size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? index << 4 : index);
    }
    out += row;
  }
  return out;
}

// The record's parameters are the raster operation, the colour usage and eight coordinates,
// followed by the whole bitmap from Dib.
std::string StretchDib(const Drawing& d) {
  const std::string dib = Dib(d);
  const unsigned width = static_cast<unsigned>(std::string_view(d.rows[0]).size());
  const unsigned height = static_cast<unsigned>(d.rows.size());
  std::string params;
  Put32(params, 0x00CC0020);  // SRCCOPY
  Put16(params, 0);           // the colour table holds colours
  // The parameters run backwards: source height, width, y, x; destination height, width, y, x.
  Put16(params, height);
  Put16(params, width);
  Put16(params, 0);
  Put16(params, 0);
  // The destination is the drawing's full extent, matching the window extent, so for example 12 by
  // 12 pixels fill 317 by 317 units.
  Put16(params, static_cast<unsigned>(d.extentY));
  Put16(params, static_cast<unsigned>(d.extentX));
  Put16(params, 0);
  Put16(params, 0);
  // The bitmap counts in this record's size, which makes this the largest record, as the header
  // relies on.
  return Record(0x0F43, params + dib);
}

}  // namespace

int SmileyNumber(std::string_view sequence) {
  static constexpr std::array<std::string_view, kSmileyCount> kSequences = {":>", ":)", ";)", ":d", ":x",
                                                                            ":p", ":|", ":(", ":y", ":*"};
  // Lower-casing lets ":D", ":P", ":X" and ":Y" match.
  const std::string lowered = LCase(sequence);
  for (int i = 0; i < kSmileyCount; ++i)
    if (lowered == kSequences[static_cast<std::size_t>(i)]) return i;
  return -1;
}

std::string SmileyMetafile(int n) {
  // An empty result lets SmileyPic return "" for an out-of-range n.
  if (n < 0 || n >= kSmileyCount) return {};
  const Drawing& d = Drawings()[static_cast<std::size_t>(n)];
  std::string origin;
  Put16(origin, 0);
  Put16(origin, 0);
  std::string extent;
  // As in the stretch record, the parameters are stored in reverse, height before width.
  Put16(extent, static_cast<unsigned>(d.extentY));
  Put16(extent, static_cast<unsigned>(d.extentX));
  const std::string stretch = StretchDib(d);

  // Palette 0 is selected and realized before the stretch so the bitmap draws with it. The
  // reserved-colour palette, object 1, is then selected so that palette 0 is no longer selected
  // when object 0 is deleted.
  std::string records;
  records += Record(0x020B, origin);  // window origin
  records += Record(0x020C, extent);  // window extent
  records += CreatePalette(kPalette16);
  records += ObjectRecord(0x0234, 0);  // select palette 0
  records += Record(0x0035, "");       // realize it
  records += stretch;
  records += CreatePalette(kPalette20);
  records += ObjectRecord(0x0234, 1);  // select palette 1
  records += ObjectRecord(0x01F0, 0);  // delete object 0
  records += Record(0x0000, "");       // end

  // The header is 9 words (18 bytes), which is why 18 is added to the records' byte count for the
  // total size in words.
  std::string out;
  Put16(out, 1);       // in memory
  Put16(out, 9);       // header words
  Put16(out, 0x0300);  // version
  Put32(out, static_cast<std::uint32_t>((18 + records.size()) / 2));
  // This matches the two palettes the records create.
  Put16(out, 2);                                               // objects
  Put32(out, static_cast<std::uint32_t>(stretch.size() / 2));  // the largest record
  Put16(out, 0);                                               // no parameters
  return out + records;
}

std::string HexLines(std::string_view bytes, int lineDigits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Odd widths round down (5 gives 2 bytes, 4 digits per line), and any lineDigits up to 1 gives
  // one byte per line. The default of 78 gives 39 bytes per line.
  const std::size_t perLine = static_cast<std::size_t>(lineDigits > 1 ? lineDigits / 2 : 1);
  std::string out;
  // The reserve is two digits per byte plus at most two characters per break.
  out.reserve(bytes.size() * 2 + bytes.size() / perLine * 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The break goes before every perLine-th byte except the first, so the text never ends with CR
    // LF.
    if (i > 0 && i % perLine == 0) out += "\r\n";
    const auto c = static_cast<unsigned char>(bytes[i]);
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string SmileyPic(int n) {
  // The metafile is built again on every call, and nothing is kept between calls.
  return HexLines(SmileyMetafile(n));
}

}  // namespace quilm
