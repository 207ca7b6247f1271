#pragma once
// Decoding the pictures of RTF picture groups for display, without any window: a Windows
// metafile that draws one stretched device-independent bitmap (the smileys), or a bare
// device-independent bitmap. Other kinds are left to the caller.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/richtext/rtf_document.h"

namespace quilm {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows from the top

  bool empty() const { return width <= 0 || height <= 0; }
};

// The largest side we decode; anything bigger is refused as malformed.
inline constexpr int kMaxBitmapSide = 4096;

// A device-independent bitmap: info header, colour table, pixel rows (1, 4, 8, 24 or 32 bits,
// uncompressed). Empty when malformed.
Bitmap DecodeDib(std::string_view dib);
// The bitmap of the first stretched-bitmap record of a Windows metafile (with or without the
// placeable header). Empty when there is none or the metafile is malformed.
Bitmap DecodeMetafileBitmap(std::string_view metafile);

// The value of a control word in a picture header ("\picw312" gives 312 for "picw"), or
// `fallback` when the word is missing.
long PictureWord(const RtfPicture& picture, std::string_view word, long fallback);
bool PictureHasWord(const RtfPicture& picture, std::string_view word);

// The size a picture is shown at, in pixels: the goal size in twips when given, else the
// metafile extent (hundredths of a millimetre) or the bitmap size; never 0 and never huge.
void PictureDisplaySize(const RtfPicture& picture, const Bitmap& decoded, int& width, int& height);

}  // namespace quilm
