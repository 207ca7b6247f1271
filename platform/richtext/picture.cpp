/*
 * Decodes uncompressed device-independent bitmaps into 32-bit ARGB pixels, finds such a bitmap
 * inside a stretched-bitmap record of a Windows metafile, and reads control words from an RTF
 * picture header to work out a picture's shown size. U32 and U16 return 0 past the end rather than
 * read out of range. Each decoder returns an empty Bitmap when a length or field fails a check.
 */
#include "platform/richtext/picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace quilm {

namespace {

// Little-endian, as both formats store numbers.
std::uint32_t U32(std::string_view s, std::size_t at) {
  if (at + 4 > s.size()) return 0;
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

std::uint16_t U16(std::string_view s, std::size_t at) {
  if (at + 2 > s.size()) return 0;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1])
                                                                            << 8);
}

constexpr std::uint16_t kMetaEof = 0x0000;
constexpr std::uint16_t kMetaStretchDib = 0x0F43;
constexpr std::uint16_t kMetaDibStretchBlt = 0x0B41;
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

}  // namespace

Bitmap DecodeDib(std::string_view dib) {
  Bitmap out;
  const std::uint32_t headerSize = U32(dib, 0);
  // The header must be at least the 40-byte form whose fields are read below.
  if (headerSize < 40 || headerSize > dib.size()) return out;
  const auto width = static_cast<std::int32_t>(U32(dib, 4));
  const auto rawHeight = static_cast<std::int32_t>(U32(dib, 8));
  const int bits = U16(dib, 14);
  const std::uint32_t compression = U32(dib, 16);
  std::uint32_t colorsUsed = U32(dib, 32);
  if (compression != 0) return out;  // only uncompressed rows
  // Sides are bounded before any size arithmetic, so the products below stay small.
  if (width <= 0 || width > kMaxBitmapSide || rawHeight == 0 || rawHeight < -kMaxBitmapSide ||
      rawHeight > kMaxBitmapSide)
    return out;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return out;
  // A negative height marks rows stored top first; otherwise the last stored row is the top.
  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;

  std::vector<std::uint32_t> palette;
  std::size_t at = headerSize;
  if (bits <= 8) {
    const std::uint32_t maxColors = 1u << bits;
    // A count of 0, or more than the depth allows, means a full table: 256 entries at 8 bits, 2 at
    // 1 bit.
    if (colorsUsed == 0 || colorsUsed > maxColors) colorsUsed = maxColors;
    if (at + 4 * static_cast<std::size_t>(colorsUsed) > dib.size()) return out;
    for (std::uint32_t i = 0; i < colorsUsed; ++i, at += 4) {
      const auto b = static_cast<unsigned char>(dib[at]);
      const auto g = static_cast<unsigned char>(dib[at + 1]);
      const auto r = static_cast<unsigned char>(dib[at + 2]);
      // Entries are stored blue, green, red, reserved; the reserved byte is ignored and alpha is
      // opaque.
      palette.push_back(0xFF000000u | r << 16 | g << 8 | b);
    }
  }
  // Rows are padded to 4 bytes: 10 pixels at 4 bits are 40 bits, rounded to 64, a stride of 8.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  // The whole pixel area must be present, so the loops read nothing past the end.
  if (at + stride * static_cast<std::size_t>(height) > dib.size()) return out;

  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // For a bottom-up bitmap of height 3, output row 0 comes from stored row 2.
    const std::size_t row = at + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      std::uint32_t argb = 0xFF000000u;
      if (bits <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const auto byte = static_cast<unsigned char>(dib[row + bit / 8]);
        // Small pixels are packed from the high bits: at 4 bits, pixel 1 of a byte is (byte >> 0)
        // & 15, pixel 0 is its high nibble.
        const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // An index beyond a short colour table gives opaque black.
        argb = index < palette.size() ? palette[index] : 0xFF000000u;
      } else {
        // Pixels are read blue, green, red; a 32-bit pixel's fourth byte is skipped.
        const std::size_t p = row + static_cast<std::size_t>(x) * (bits / 8);
        const auto b = static_cast<unsigned char>(dib[p]);
        const auto g = static_cast<unsigned char>(dib[p + 1]);
        const auto r = static_cast<unsigned char>(dib[p + 2]);
        argb |= static_cast<std::uint32_t>(r) << 16 | g << 8 | b;
      }
      out.pixels[static_cast<std::size_t>(y) * width + x] = argb;
    }
  }
  return out;
}

Bitmap DecodeMetafileBitmap(std::string_view wmf) {
  std::size_t at = 0;
  // The placeable header, recognised by its key, is 22 bytes and is stepped over.
  if (U32(wmf, 0) == kPlaceableKey) at = 22;
  // The standard header: type, header size in 16-bit words, version, ...
  if (at + 18 > wmf.size()) return {};
  const std::size_t headerWords = U16(wmf, at + 2);
  if (headerWords < 9) return {};
  at += headerWords * 2;
  while (at + 6 <= wmf.size()) {
    // Each record starts with its size in 16-bit words and its function; under 3 words cannot hold
    // that start and ends the walk.
    const std::size_t words = U32(wmf, at);
    const std::uint16_t function = U16(wmf, at + 4);
    if (function == kMetaEof || words < 3) break;
    // A record claiming more than the remaining data ends the walk.
    if (words > (wmf.size() - at) / 2) break;
    const std::string_view record = wmf.substr(at, words * 2);
    // Both records keep the bitmap behind their fixed parameters: raster operation (4 bytes),
    // then (stretched DIB only) the colour-table use (2), then eight 16-bit coordinates.
    if (function == kMetaStretchDib && record.size() > 6 + 4 + 2 + 16)
      return DecodeDib(record.substr(6 + 4 + 2 + 16));
    if (function == kMetaDibStretchBlt && record.size() > 6 + 4 + 16)
      return DecodeDib(record.substr(6 + 4 + 16));
    at += words * 2;
  }
  return {};
}

namespace {

// Finds a control word in a picture header; `value` is its number, 0 when it has none.
bool FindPictureWord(const RtfPicture& picture, std::string_view word, long& value) {
  // After each backslash, the letters are the word, then an optional minus sign and digits its
  // number.
  const std::string& h = picture.header;
  std::size_t at = 0;
  while ((at = h.find('\\', at)) != std::string::npos) {
    ++at;
    std::size_t end = at;
    while (end < h.size() && std::isalpha(static_cast<unsigned char>(h[end]))) ++end;
    std::size_t numEnd = end;
    if (numEnd < h.size() && h[numEnd] == '-') ++numEnd;
    while (numEnd < h.size() && std::isdigit(static_cast<unsigned char>(h[numEnd]))) ++numEnd;
    if (std::string_view(h).substr(at, end - at) == word) {
      // At most 11 characters, sign included, reach strtol.
      const std::string digits = h.substr(end, std::min<std::size_t>(numEnd - end, 11));
      value = digits.empty() ? 0 : std::strtol(digits.c_str(), nullptr, 10);
      return true;
    }
    at = end;
  }
  return false;
}

}  // namespace

long PictureWord(const RtfPicture& picture, std::string_view word, long fallback) {
  long value = 0;
  return FindPictureWord(picture, word, value) ? value : fallback;
}

bool PictureHasWord(const RtfPicture& picture, std::string_view word) {
  long value = 0;
  return FindPictureWord(picture, word, value);
}

void PictureDisplaySize(const RtfPicture& picture, const Bitmap& decoded, int& width, int& height) {
  double w = 0;
  double h = 0;
  const long goalW = PictureWord(picture, "picwgoal", 0);
  const long goalH = PictureWord(picture, "pichgoal", 0);
  if (goalW > 0 && goalH > 0) {
    // Goal sizes are in twips, 15 to a pixel at 96 per inch, so 1500 twips show as 100 pixels.
    w = goalW / 15.0;
    h = goalH / 15.0;
  } else if (PictureHasWord(picture, "wmetafile")) {
    // A metafile's extent is given in hundredths of a millimetre.
    w = PictureWord(picture, "picw", 0) * 96.0 / 2540.0;
    // An inch is 2540 hundredths of a millimetre, so an extent of 2540 shows as 96 pixels.
    h = PictureWord(picture, "pich", 0) * 96.0 / 2540.0;
  } else {
    w = PictureWord(picture, "picw", 0);
    h = PictureWord(picture, "pich", 0);
  }
  // Missing or tiny sizes fall back to the decoded bitmap's pixels, or 16 by 16 when nothing
  // decoded.
  if (w < 1 || h < 1) {
    w = decoded.empty() ? 16 : decoded.width;
    h = decoded.empty() ? 16 : decoded.height;
  }
  const long sx = PictureWord(picture, "picscalex", 100);
  const long sy = PictureWord(picture, "picscaley", 100);
  // Scales outside 1 to 1000 percent are ignored; picscalex 50 halves the width.
  if (sx > 0 && sx <= 1000) w = w * sx / 100.0;
  if (sy > 0 && sy <= 1000) h = h * sy / 100.0;
  // Clamped to 1 through kMaxBitmapSide before rounding.
  width = static_cast<int>(std::lround(std::clamp(w, 1.0, double{kMaxBitmapSide})));
  height = static_cast<int>(std::lround(std::clamp(h, 1.0, double{kMaxBitmapSide})));
}

}  // namespace quilm
