#include "platform/control.h"

#include <optional>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>

#include "platform/colors.h"
#include "platform/faces.h"
#include "platform/form.h"
#include "platform/keys.h"
#include "platform/qt_text.h"

namespace quilm {

namespace {

// The tip as the program gave it, kept where the toolkit holds it escaped.
constexpr const char* kPlainTip = "quilmPlainTip";

int ButtonFromQt(Qt::MouseButtons b) {
  int out = 0;
  if (b & Qt::LeftButton) out |= kLeftButton;
  if (b & Qt::RightButton) out |= kRightButton;
  if (b & Qt::MiddleButton) out |= kMiddleButton;
  return out;
}

// The control that holds the focus as the program sees it. The toolkit takes the focus from a
// window whenever the window stops being the active one: one of the program's own message boxes,
// input boxes or colour dialogs opens, a menu or a drop-down list pops up, the user switches to
// another program. The control keeps the focus through all of these, and loses it only when it
// really moves on to another of the program's controls, so that its handlers run once, when the
// user leaves it, and a box a handler shows does not raise its handler again when it closes.
Control* g_focusHolder = nullptr;

bool g_focusByMouse = false;

// Marks the handlers of one move of the focus with the move's cause.
class FocusMove {
 public:
  explicit FocusMove(QEvent* event)
      : before_(std::exchange(g_focusByMouse,
                              static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)) {}
  ~FocusMove() { g_focusByMouse = before_; }
  FocusMove(const FocusMove&) = delete;
  FocusMove& operator=(const FocusMove&) = delete;

 private:
  bool before_;
};

bool KeepsFocus(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
         reason == Qt::MenuBarFocusReason;
}

}  // namespace

namespace {

Form* g_hintEventForm = nullptr;

// Marks the form whose control raises a hint event, for the event's length.
class HintEventScope {
 public:
  explicit HintEventScope(QObject* watched)
      : before_(std::exchange(g_hintEventForm, Form::Of(qobject_cast<QWidget*>(watched)))) {}
  ~HintEventScope() { g_hintEventForm = before_; }
  HintEventScope(const HintEventScope&) = delete;
  HintEventScope& operator=(const HintEventScope&) = delete;

 private:
  Form* before_;
};

}  // namespace

Form* FormRaisingHintEvent() {
  return g_hintEventForm;
}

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
        // A click that an inner part (a text box's viewport) leaves unhandled goes on to the
        // control's own widget as a copy of the event: it is one press, raised once.
        const MouseMark mark{event->type(), e->timestamp(), e->globalPosition(), e->button()};
        if (watched != c.widget_) {
          fromInner_ = mark;
        } else if (fromInner_ && *fromInner_ == mark) {
          fromInner_.reset();
          return false;
        }
        QWidget* w = c.ContainerWidget();
        const QPointF p = w ? w->mapFromGlobal(e->globalPosition()) : e->position();
        const float k = c.MouseUnitsPerPixel();
        const float x = static_cast<float>(p.x() * k);
        const float y = static_cast<float>(p.y() * k);
        const int shift = ShiftMaskFromQt(e->modifiers());
        if (event->type() == QEvent::MouseButtonPress) {
          if (c.onMouseDown) c.onMouseDown(ButtonFromQt(e->button()), shift, x, y);
        } else if (event->type() == QEvent::MouseButtonRelease) {
          if (c.onMouseUp) c.onMouseUp(ButtonFromQt(e->button()), shift, x, y);
          if (c.clickOnMouseUp_ && c.onClick && e->button() == Qt::LeftButton && w &&
              w->rect().contains(p.toPoint()))
            c.onClick();
        } else if (event->type() == QEvent::MouseMove) {
          const HintEventScope hints(watched);
          if (c.onMouseMove) c.onMouseMove(ButtonFromQt(e->buttons()), shift, x, y);
        } else {
          if (c.onDblClick) c.onDblClick();
        }
        return false;
      }
      case QEvent::FocusIn: {
        if (g_focusHolder == &c) return false;  // back from a box, a menu or another program
        const FocusMove move(event);
        if (Control* before = std::exchange(g_focusHolder, nullptr))
          if (before->onLostFocus) before->onLostFocus();
        // The LostFocus handler may have moved the focus on, or given it back to its own control.
        if (g_focusHolder != nullptr || QApplication::focusWidget() != watched) return false;
        g_focusHolder = &c;
        const HintEventScope hints(watched);
        if (c.onGotFocus) c.onGotFocus();
        return false;
      }
      case QEvent::FocusOut: {
        if (KeepsFocus(static_cast<QFocusEvent*>(event)->reason()) || g_focusHolder != &c) return false;
        const FocusMove move(event);
        g_focusHolder = nullptr;
        if (c.onLostFocus) c.onLostFocus();
        return false;
      }
      default:
        return false;
    }
  }

 private:
  Control& control_;
  struct MouseMark {
    QEvent::Type type;
    quint64 time;
    QPointF global;
    Qt::MouseButton button;
    bool operator==(const MouseMark&) const = default;
  };
  // The mouse event last raised from an inner part, until its copy reaches the control's widget.
  std::optional<MouseMark> fromInner_;
};

bool FocusMovedByMouse() {
  return g_focusByMouse;
}

Control::Control(QWidget* widget) : widget_(widget), filter_(std::make_unique<ControlEventFilter>(*this)) {
  if (widget) {
    widget->installEventFilter(filter_.get());
    widget->setMouseTracking(true);
    // A control's mouse input is its own: it never reaches the window or frame behind it.
    widget->setAttribute(Qt::WA_NoMousePropagation);
  }
}

Control::~Control() {
  if (g_focusHolder == this) g_focusHolder = nullptr;
  if (widget_) {
    // Nothing the widget does while it is torn down may reach this half-destroyed control.
    widget_->blockSignals(true);
    widget_->removeEventFilter(filter_.get());
    for (QObject* inner : widget_->findChildren<QObject*>()) inner->removeEventFilter(filter_.get());
    delete widget_.data();
  }
}

void Control::ListenTo(QWidget* inner) {
  if (!inner) return;
  inner->installEventFilter(filter_.get());
  inner->setMouseTracking(true);
}

float Control::GeometryUnitsPerPixel() const {
  return container_ ? container_->ScaleUnitsPerPixel() : static_cast<float>(kTwipsPerPixel);
}

float Control::MouseUnitsPerPixel() const {
  return GeometryUnitsPerPixel();
}

namespace {
// Whole pixels from container units; twips truncate as the platform's own conversion does.
int UnitsToPixels(int units, float perPixel) {
  return perPixel == 1.0f ? units : static_cast<int>(static_cast<float>(units) / perPixel);
}
int PixelsToUnits(int pixels, float perPixel) {
  return static_cast<int>(static_cast<float>(pixels) * perPixel);
}
}  // namespace

int Control::Left() const {
  return widget_ ? PixelsToUnits(widget_->x(), GeometryUnitsPerPixel()) : 0;
}
int Control::Top() const {
  return widget_ ? PixelsToUnits(widget_->y(), GeometryUnitsPerPixel()) : 0;
}
int Control::Width() const {
  return widget_ ? PixelsToUnits(widget_->width(), GeometryUnitsPerPixel()) : 0;
}
int Control::Height() const {
  return widget_ ? PixelsToUnits(widget_->height(), GeometryUnitsPerPixel()) : 0;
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
  const float k = GeometryUnitsPerPixel();
  const int w = width < 0 ? widget_->width() : UnitsToPixels(width, k);
  const int h = height < 0 ? widget_->height() : UnitsToPixels(height, k);
  if (widget_->isWindow()) {
    // A window's left and top are those of its frame, as Left and Top read them. A window that
    // code never placed elsewhere keeps the window system's own placement.
    const QPoint at(UnitsToPixels(left, k), UnitsToPixels(top, k));
    if (at != widget_->pos() || widget_->testAttribute(Qt::WA_Moved)) widget_->move(at);
    // A window of one size (a fixed border's) takes the new size as that one.
    if (widget_->minimumSize() == widget_->maximumSize())
      widget_->setFixedSize(std::max(0, w), std::max(0, h));
    else
      widget_->resize(std::max(0, w), std::max(0, h));
    return;
  }
  widget_->setGeometry(UnitsToPixels(left, k), UnitsToPixels(top, k), std::max(0, w), std::max(0, h));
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
  if (!widget_) return {};
  const QVariant plain = widget_->property(kPlainTip);
  return FromQString(plain.isValid() ? plain.toString() : widget_->toolTip());
}
void Control::setToolTipText(const std::string& text) {
  if (!widget_) return;
  // A tip is plain text, and may hold names other users chose: one that looks like markup is
  // given to the toolkit escaped, or it would be shown as markup and the pictures it names
  // loaded from their files.
  const QString tip = ToQString(text);
  const bool looksLikeMarkup = Qt::mightBeRichText(tip);
  widget_->setProperty(kPlainTip, looksLikeMarkup ? QVariant(tip) : QVariant());
  widget_->setToolTip(looksLikeMarkup ? QStringLiteral("<p style='white-space:pre'>") + tip.toHtmlEscaped() +
                                            QStringLiteral("</p>")
                                      : tip);
}
void Control::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}
bool Control::HasFocus() const {
  return widget_ && widget_->hasFocus();
}

std::string Control::FontName() const {
  return widget_ ? FromQString(GivenFace(widget_)) : std::string();
}
void Control::setFontName(const std::string& name) {
  if (!widget_ || name.empty()) return;
  GiveFace(*widget_, ToQString(name));
}
double Control::FontSize() const {
  return widget_ ? widget_->font().pointSizeF() : 0.0;
}
void Control::setFontSize(double points) {
  if (!widget_ || !(points > 0.0) || points > 2048.0) return;
  QFont f = widget_->font();
  f.setPointSizeF(points);
  widget_->setFont(f);
}

namespace {
template <typename Set>
void EditFont(QWidget* w, Set set) {
  if (!w) return;
  QFont f = w->font();
  set(f);
  w->setFont(f);
}
}  // namespace

bool Control::FontBold() const {
  return widget_ && widget_->font().bold();
}
void Control::setFontBold(bool on) {
  EditFont(widget_, [on](QFont& f) { f.setBold(on); });
}
bool Control::FontItalic() const {
  return widget_ && widget_->font().italic();
}
void Control::setFontItalic(bool on) {
  EditFont(widget_, [on](QFont& f) { f.setItalic(on); });
}
bool Control::FontUnderline() const {
  return widget_ && widget_->font().underline();
}
void Control::setFontUnderline(bool on) {
  EditFont(widget_, [on](QFont& f) { f.setUnderline(on); });
}
bool Control::FontStrikethru() const {
  return widget_ && widget_->font().strikeOut();
}
void Control::setFontStrikethru(bool on) {
  EditFont(widget_, [on](QFont& f) { f.setStrikeOut(on); });
}

void Control::setBackColor(long color) {
  backColor_ = color;
  if (!widget_) return;
  QPalette pal = widget_->palette();
  const QColor c = ToQColor(color);
  pal.setColor(QPalette::Window, c);
  pal.setColor(QPalette::Base, c);
  pal.setColor(QPalette::Button, c);
  widget_->setPalette(pal);
  widget_->setAutoFillBackground(true);
}

void Control::setForeColor(long color) {
  foreColor_ = color;
  if (!widget_) return;
  QPalette pal = widget_->palette();
  const QColor c = ToQColor(color);
  pal.setColor(QPalette::WindowText, c);
  pal.setColor(QPalette::Text, c);
  pal.setColor(QPalette::ButtonText, c);
  widget_->setPalette(pal);
}

void Control::setMousePointer(int shape) {
  mousePointer_ = shape;
  if (!widget_) return;
  switch (shape) {
    case 1:
      widget_->setCursor(Qt::ArrowCursor);
      break;
    case 2:
      widget_->setCursor(Qt::CrossCursor);
      break;
    case 3:
      widget_->setCursor(Qt::IBeamCursor);
      break;
    case 7:
      widget_->setCursor(Qt::SizeVerCursor);
      break;
    case 9:
      widget_->setCursor(Qt::SizeHorCursor);
      break;
    case 10:
      widget_->setCursor(Qt::UpArrowCursor);
      break;
    case 11:
      widget_->setCursor(Qt::WaitCursor);
      break;
    default:
      widget_->unsetCursor();
      break;
  }
}

void Control::ZOrder(int position) {
  if (!widget_) return;
  if (position == 0)
    widget_->raise();
  else
    widget_->lower();
}

void Control::Refresh() {
  if (widget_) widget_->repaint();
}

void SetTabOrder(std::initializer_list<Control*> controls) {
  const Control* previous = nullptr;
  for (const Control* control : controls) {
    if (previous) QWidget::setTabOrder(previous->Widget(), control->Widget());
    previous = control;
  }
}

}  // namespace quilm
