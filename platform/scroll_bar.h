#pragma once
// Scroll bars. Min may lie above Max (a vertical bar whose top is the larger value). Setting
// Value from code raises Change at once when the value changes; dragging the thumb raises Scroll
// while it moves and Change when it is let go.
#include "platform/control.h"

class QScrollBar;

namespace quilm {

class ScrollBar : public Control {
 public:
  ScrollBar(Control& parent, bool vertical);
  int Min() const { return min_; }
  void setMin(int value);
  int Max() const { return max_; }
  void setMax(int value);
  int Value() const;
  void setValue(int value);
  int SmallChange() const;
  void setSmallChange(int step);
  int LargeChange() const;
  void setLargeChange(int step);

  std::function<void()> onChange;
  std::function<void()> onScroll;

 private:
  QScrollBar* Bar() const;
  void ApplyRange();
  // The bar's own value for one of ours, and back: the same, or negated when Min > Max.
  int ToBar(int value) const;
  int min_ = 0, max_ = 32767;
  int last_ = 0;
  int quiet_ = 0;
};

class VScrollBar : public ScrollBar {
 public:
  explicit VScrollBar(Control& parent) : ScrollBar(parent, true) {}
};

class HScrollBar : public ScrollBar {
 public:
  explicit HScrollBar(Control& parent) : ScrollBar(parent, false) {}
};

}  // namespace quilm
