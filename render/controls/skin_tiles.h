#pragma once
// Where the skin picture's tiles go: whole copies of the picture from the top-left corner,
// row by row, until the destination is covered (the edges cut the last ones off).
#include <vector>

namespace quilm {

struct TileOrigin {
  int x, y;
};

// The smallest picture that is tiled; anything narrower or lower clears the window instead.
constexpr int kMinSkinTile = 10;

// Tiles of a w x h picture over a dw x dh destination (pixels). Empty when the picture is
// under kMinSkinTile in either direction.
std::vector<TileOrigin> SkinTiles(int w, int h, int dw, int dh);

// A destination measured in twips, as pixels (rounded to whole pixels).
int TwipsToWholePixels(int twips, int twipsPerPixel);

}  // namespace quilm
