/*
 * Lists skin tile origins and converts twips to whole pixels.
 */
#include "render/controls/skin_tiles.h"

#include <cmath>

namespace quilm {

std::vector<TileOrigin> SkinTiles(int w, int h, int dw, int dh) {
  std::vector<TileOrigin> tiles;
  if (w < kMinSkinTile || h < kMinSkinTile) return tiles;
  for (int y = 0; y < dh; y += h)
    for (int x = 0; x < dw; x += w) tiles.push_back({x, y});
  return tiles;
}

int TwipsToWholePixels(int twips, int twipsPerPixel) {
  if (twipsPerPixel <= 0) return twips;
  // 23 twips at 15 per pixel gives 2.
  return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixel));
}

}  // namespace quilm
