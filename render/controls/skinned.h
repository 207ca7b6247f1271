#pragma once
// The skin painter: tiles the user's chosen picture (SkinFile) over the window that holds it.
// Every window that carries a skin makes one when it loads and asks it to Refresh when it is
// resized; the preferences ask some of them to Reload when the picture changes.
#include "platform/canvas.h"

namespace quilm {

class Skinned {
 public:
  // Switches the holder's persistent drawing on and loads the picture, as a window's skin does
  // when the window loads.
  explicit Skinned(DrawingControl& holder);
  Skinned(const Skinned&) = delete;
  Skinned& operator=(const Skinned&) = delete;

  // Tiles the held picture over the holder again.
  void Refresh();
  // Loads SkinFile again and repaints. A file that does not load clears the holder's drawing
  // but keeps the picture held before, which the next Refresh shows again; an empty SkinFile
  // lets the picture go.
  void Reload();

  // The picture held (BK).
  const quilm::Picture& BK() const { return bk_; }

 private:
  void TilePic(const quilm::Picture& source, DrawingControl& destination);

  DrawingControl& holder_;
  quilm::Picture bk_;
};

}  // namespace quilm
