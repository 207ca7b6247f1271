#include "platform/scroll_bar.h"

#include <QScrollBar>
#include <algorithm>

namespace quilm {

ScrollBar::ScrollBar(Control& parent, bool vertical)
    : Control(new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent.ContainerWidget())) {
  setContainer(&parent);
  QScrollBar* bar = Bar();
  bar->setPageStep(1);
  bar->setSingleStep(1);
  ApplyRange();
  QObject::connect(bar, &QScrollBar::valueChanged, bar, [this](int value) {
    if (quiet_ != 0 || value == last_) return;
    last_ = value;
    if (Bar()->isSliderDown()) {
      if (onScroll) onScroll();
    } else if (onChange) {
      onChange();
    }
  });
  QObject::connect(bar, &QScrollBar::sliderReleased, bar, [this] {
    if (onChange) onChange();
  });
}

QScrollBar* ScrollBar::Bar() const {
  return static_cast<QScrollBar*>(Widget());
}

void ScrollBar::ApplyRange() {
  QScrollBar* bar = Bar();
  if (!bar) return;
  ++quiet_;
  // Min is at the top (or left) and Max at the bottom (or right), whichever is larger: a bar
  // whose Min is the larger value holds its values negated, so that the arrows, the track and
  // the wheel all move towards Max the way they point.
  bar->setRange(ToBar(min_), ToBar(max_));
  --quiet_;
  // A value pushed into the new range is a change like any other.
  if (bar->value() != last_) {
    last_ = bar->value();
    if (onChange) onChange();
  }
}

void ScrollBar::setMin(int value) {
  min_ = value;
  ApplyRange();
}

void ScrollBar::setMax(int value) {
  max_ = value;
  ApplyRange();
}

int ScrollBar::ToBar(int value) const {
  return min_ > max_ ? -value : value;
}

int ScrollBar::Value() const {
  return Bar() ? ToBar(Bar()->value()) : 0;
}

void ScrollBar::setValue(int value) {
  if (!Bar()) return;
  Bar()->setValue(ToBar(std::clamp(value, std::min(min_, max_), std::max(min_, max_))));
}

int ScrollBar::SmallChange() const {
  return Bar() ? Bar()->singleStep() : 1;
}

void ScrollBar::setSmallChange(int step) {
  if (Bar()) Bar()->setSingleStep(std::max(1, step));
}

int ScrollBar::LargeChange() const {
  return Bar() ? Bar()->pageStep() : 1;
}

void ScrollBar::setLargeChange(int step) {
  if (Bar()) Bar()->setPageStep(std::max(1, step));
}

}  // namespace quilm
