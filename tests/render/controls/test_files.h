#pragma once
// Files for the control tests: a fresh folder for each test, and small bitmap files.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace quilm::test {

inline std::filesystem::path FreshFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  const char* made = mkdtemp(pattern.data());
  return made ? std::filesystem::path(made) : std::filesystem::path();
}

// A 24-bit bitmap file of w x h whose pixel (x, y), counted from the top-left, has the colour
// pixel(x, y) (0x00BBGGRR).
inline void WriteBitmap(const std::string& path, int w, int h, const std::function<long(int, int)>& pixel) {
  const int stride = (w * 3 + 3) / 4 * 4;
  std::string b(54, '\0');
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 54 + static_cast<std::uint32_t>(stride * h));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  b[26] = 1;
  b[28] = 24;
  for (int y = h - 1; y >= 0; --y) {  // rows are stored bottom-up
    std::string line(stride, '\0');
    for (int x = 0; x < w; ++x) {
      const long color = pixel(x, y);
      line[x * 3 + 0] = static_cast<char>((color >> 16) & 0xFF);
      line[x * 3 + 1] = static_cast<char>((color >> 8) & 0xFF);
      line[x * 3 + 2] = static_cast<char>(color & 0xFF);
    }
    b += line;
  }
  std::ofstream(path, std::ios::binary) << b;
}

}  // namespace quilm::test
