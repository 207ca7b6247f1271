#include "platform/control.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "platform/keys.h"
#include "platform/qt_text.h"

namespace quilm {

namespace {

int ButtonFromQt(Qt::MouseButtons b) {
  int out = 0;
  if (b & Qt::LeftButton) out |= kLeftButton;
  if (b & Qt::RightButton) out |= kRightButton;
  if (b & Qt::MiddleButton) out |= kMiddleButton;
  return out;
}

}  // namespace

// Turns the widget's Qt events into the control's events. Key events that a handler consumes
// (sets the code to 0) never reach the widget.
class ControlEventFilter : public QObject {
 public:
  explicit ControlEventFilter(Control& control) : control_(control) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    Control& c = control_;
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (c.onKeyDown) {
          int code = VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier);
          if (code != 0) {
            c.onKeyDown(code, ShiftMaskFromQt(e->modifiers()));
            if (code == 0) return true;
          }
        }
        if (c.onKeyPress && !e->text().isEmpty()) {
          const std::string text = FromQString(e->text());
          int ascii = static_cast<unsigned char>(text[0]);
          const int before = ascii;
          c.onKeyPress(ascii);
          if (ascii == 0) return true;
          if (ascii != before) {
            // A handler that changes the character types the new one instead.
            QKeyEvent replaced(QEvent::KeyPress, 0, e->modifiers(), ToQString(std::string(1, char(ascii))));
            return watched->event(&replaced) || true;
          }
        }
        return false;
      }
      case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        if (c.onKeyUp) {
          int code = VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier);
          if (code != 0) {
            c.onKeyUp(code, ShiftMaskFromQt(e->modifiers()));
            if (code == 0) return true;
          }
        }
        return false;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
      case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        QWidget* w = c.Widget();
        const QPointF p = w ? w->mapFromGlobal(e->globalPosition()) : e->position();
        const float x = static_cast<float>(p.x() * kTwipsPerPixel);
        const float y = static_cast<float>(p.y() * kTwipsPerPixel);
        const int shift = ShiftMaskFromQt(e->modifiers());
        if (event->type() == QEvent::MouseButtonPress) {
          if (c.onMouseDown) c.onMouseDown(ButtonFromQt(e->button()), shift, x, y);
        } else if (event->type() == QEvent::MouseButtonRelease) {
          if (c.onMouseUp) c.onMouseUp(ButtonFromQt(e->button()), shift, x, y);
          if (c.clickOnMouseUp_ && c.onClick && e->button() == Qt::LeftButton && w &&
              w->rect().contains(p.toPoint()))
            c.onClick();
        } else if (event->type() == QEvent::MouseMove) {
          if (c.onMouseMove) c.onMouseMove(ButtonFromQt(e->buttons()), shift, x, y);
        } else {
          if (c.onDblClick) c.onDblClick();
        }
        return false;
      }
      case QEvent::FocusIn:
        if (c.onGotFocus) c.onGotFocus();
        return false;
      case QEvent::FocusOut:
        if (c.onLostFocus) c.onLostFocus();
        return false;
      default:
        return false;
    }
  }

 private:
  Control& control_;
};

Control::Control(QWidget* widget) : widget_(widget), filter_(std::make_unique<ControlEventFilter>(*this)) {
  if (widget) {
    widget->installEventFilter(filter_.get());
    widget->setMouseTracking(true);
  }
}

Control::~Control() {
  if (widget_) {
    widget_->removeEventFilter(filter_.get());
    delete widget_.data();
  }
}

void Control::ListenTo(QWidget* inner) {
  if (!inner) return;
  inner->installEventFilter(filter_.get());
  inner->setMouseTracking(true);
}

int Control::Left() const {
  return widget_ ? PixelsToTwips(widget_->x()) : 0;
}
int Control::Top() const {
  return widget_ ? PixelsToTwips(widget_->y()) : 0;
}
int Control::Width() const {
  return widget_ ? PixelsToTwips(widget_->width()) : 0;
}
int Control::Height() const {
  return widget_ ? PixelsToTwips(widget_->height()) : 0;
}

void Control::setLeft(int t) {
  Move(t, Top());
}
void Control::setTop(int t) {
  Move(Left(), t);
}
void Control::setWidth(int t) {
  Move(Left(), Top(), t, Height());
}
void Control::setHeight(int t) {
  Move(Left(), Top(), Width(), t);
}

void Control::Move(int left, int top, int width, int height) {
  if (!widget_) return;
  const int w = width < 0 ? widget_->width() : TwipsToPixels(width);
  const int h = height < 0 ? widget_->height() : TwipsToPixels(height);
  widget_->setGeometry(TwipsToPixels(left), TwipsToPixels(top), std::max(0, w), std::max(0, h));
}

// A control is visible when its own flag says so, whether or not its window is shown yet.
bool Control::Visible() const {
  return widget_ && !widget_->isHidden();
}
void Control::setVisible(bool v) {
  if (widget_) widget_->setVisible(v);
}
bool Control::Enabled() const {
  return widget_ && widget_->isEnabled();
}
void Control::setEnabled(bool e) {
  if (widget_) widget_->setEnabled(e);
}
std::string Control::ToolTipText() const {
  return widget_ ? FromQString(widget_->toolTip()) : std::string();
}
void Control::setToolTipText(const std::string& text) {
  if (widget_) widget_->setToolTip(ToQString(text));
}
void Control::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}
bool Control::HasFocus() const {
  return widget_ && widget_->hasFocus();
}

}  // namespace quilm
