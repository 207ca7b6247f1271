#pragma once
// The picture box (a drawing surface that can also hold controls) and the image control (a
// picture from a file, optionally stretched to the control).
#include <string>

#include "platform/canvas.h"

namespace quilm {

class PictureBox : public DrawingControl {
 public:
  explicit PictureBox(Control& parent);
  // Sizes the box to its picture whenever the picture changes.
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool on);
  void setPicture(const quilm::Picture& picture);
  void setBorderStyle(int style);  // 0 none, 1 fixed single
  int BorderStyle() const { return borderStyle_; }

  std::function<void()> onResize;

 private:
  PictureBox(Control& parent, CanvasWidget* canvas);
  bool autoSize_ = false;
  int borderStyle_ = 1;
};

class Image : public Control {
 public:
  explicit Image(Control& parent);
  const quilm::Picture& Picture() const { return picture_; }
  // An empty picture clears the control.
  void setPicture(const quilm::Picture& picture);
  // Without Stretch the control takes the picture's size.
  bool Stretch() const { return stretch_; }
  void setStretch(bool on);

 private:
  void Show();
  quilm::Picture picture_;
  bool stretch_ = false;
};

}  // namespace quilm
