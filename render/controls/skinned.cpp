#include "render/controls/skinned.h"

#include "core/shared_state.h"
#include "render/controls/skin_tiles.h"

namespace quilm {

Skinned::Skinned(DrawingControl& holder) : holder_(holder) {
  holder_.setAutoRedraw(true);
  Reload();
}

void Skinned::Reload() {
  // Pictures come only through the platform's picture loader, which reads image data and
  // nothing else; an empty name gives an empty picture.
  const quilm::Picture loaded = LoadPicture(TheSettings().SkinFile);
  if (loaded.Empty()) {
    // An emptied setting means no skin at all: the picture held before goes too, or the next
    // resize would bring it back. A file that fails to load keeps it.
    if (TheSettings().SkinFile.empty()) bk_ = quilm::Picture();
    holder_.Cls();
    return;
  }
  bk_ = loaded;
  Refresh();
  holder_.Refresh();
}

void Skinned::Refresh() {
  holder_.setAutoRedraw(!bk_.Empty());
  TilePic(bk_, holder_);
}

void Skinned::TilePic(const quilm::Picture& source, DrawingControl& destination) {
  const int w = source.Width();
  const int h = source.Height();
  int dw = static_cast<int>(destination.ScaleWidth());
  int dh = static_cast<int>(destination.ScaleHeight());
  if (destination.ScaleMode() == vbTwips) {
    dw = TwipsToWholePixels(dw, kTwipsPerPixel);
    dh = TwipsToWholePixels(dh, kTwipsPerPixel);
  }
  const auto tiles = source.Empty() ? std::vector<TileOrigin>{} : SkinTiles(w, h, dw, dh);
  if (tiles.empty()) {
    destination.Cls();
    return;
  }
  // Tiles go down in the destination's own units, one picture pixel to one screen pixel.
  const float k = destination.ScaleUnitsPerPixel();
  for (const TileOrigin& t : tiles)
    destination.PaintPicture(source, static_cast<float>(t.x) * k, static_cast<float>(t.y) * k);
}

}  // namespace quilm
