#pragma once
// Builds small Windows metafiles holding one stretched device-independent bitmap, the shape of
// the transcript's smiley pictures, for the tests.
#include <cstdint>
#include <string>
#include <vector>

namespace quilm::test {

inline std::string Le16(unsigned v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
inline std::string Le32(std::uint32_t v) {
  return Le16(v & 0xFFFF) + Le16(v >> 16);
}

// A 4-bit bitmap; `pixels` holds palette indices, rows from the top.
inline std::string Dib4(int width, int height, const std::vector<std::uint32_t>& palette,
                        const std::vector<int>& pixels) {
  std::string dib = Le32(40) + Le32(width) + Le32(height) + Le16(1) + Le16(4) + Le32(0) + Le32(0) + Le32(0) +
                    Le32(0) + Le32(16) + Le32(0);
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t rgb = i < static_cast<int>(palette.size()) ? palette[i] : 0;
    dib += static_cast<char>(rgb & 0xFF);  // blue, green, red, reserved
    dib += static_cast<char>((rgb >> 8) & 0xFF);
    dib += static_cast<char>((rgb >> 16) & 0xFF);
    dib += '\0';
  }
  const int stride = ((width * 4 + 31) / 32) * 4;
  for (int y = height - 1; y >= 0; --y) {  // stored from the bottom row up
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (int x = 0; x < width; ++x) {
      const int index = pixels[static_cast<std::size_t>(y * width + x)] & 15;
      row[static_cast<std::size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? index << 4 : index);
    }
    dib += row;
  }
  return dib;
}

inline std::string Record(unsigned function, const std::string& params) {
  return Le32(static_cast<std::uint32_t>((6 + params.size()) / 2)) + Le16(function) + params;
}

inline std::string StretchDibMetafile(const std::string& dib, int extentX, int extentY) {
  std::string records;
  records += Record(0x020B, Le16(0) + Le16(0));              // window origin
  records += Record(0x020C, Le16(extentY) + Le16(extentX));  // window extent
  std::string stretch = Le32(0x00CC0020) + Le16(0);          // SRCCOPY, colour-table use 0
  for (int i = 0; i < 8; ++i) stretch += Le16(0);            // source and destination rectangles
  records += Record(0x0F43, stretch + dib);
  records += Record(0x0000, "");
  const std::uint32_t words = static_cast<std::uint32_t>((18 + records.size()) / 2);
  const std::string header = Le16(1) + Le16(9) + Le16(0x0300) + Le32(words) + Le16(2) + Le32(0) + Le16(0);
  return header + records;
}

inline std::string Hex(const std::string& bytes, std::size_t lineLength = 78) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && (i * 2) % lineLength == 0) out += "\r\n";
    out += digits[static_cast<unsigned char>(bytes[i]) >> 4];
    out += digits[static_cast<unsigned char>(bytes[i]) & 15];
  }
  return out;
}

// A 12 x 12 face like the smileys: yellow on white with a black outline.
inline std::string SmileyMetafile() {
  std::vector<int> pixels(144, 15);  // white
  for (int y = 2; y < 10; ++y)
    for (int x = 2; x < 10; ++x)
      pixels[static_cast<std::size_t>(y * 12 + x)] = (x == 2 || x == 9 || y == 2 || y == 9) ? 0 : 11;
  const std::vector<std::uint32_t> palette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                              0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                              0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  return StretchDibMetafile(Dib4(12, 12, palette, pixels), 317, 317);
}

// The picture group the transcript renderer inserts for a smiley.
inline std::string SmileyRtf(const std::string& metafile) {
  return "{\\rtf1 \r\n\\pard {\\pict\\wmetafile8\\picw312\\pich312\r\n" + Hex(metafile) + "\r\n}\r\n\\par }";
}

}  // namespace quilm::test
