#include "platform/placement.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/form.h"

namespace quilm {

namespace {

QScreen* ScreenAt(const QPoint& point) {
  if (QScreen* screen = QGuiApplication::screenAt(point)) return screen;
  return QGuiApplication::primaryScreen();
}

}  // namespace

bool ShownForm(const Form* form) {
  const QWidget* w = form ? form->Widget() : nullptr;
  return w && w->isVisible() && !w->isMinimized();
}

QRect AreaOf(const QWidget& window) {
  if (window.isMaximized() || window.isFullScreen())
    if (QScreen* screen = ScreenAt(window.frameGeometry().center())) return screen->availableGeometry();
  return window.frameGeometry();
}

Form* ImpliedOwner(const Form* except) {
  Form* active = Form::Active();
  if (active != except && ShownForm(active)) return active;
  for (Form* form : LoadedForms())
    if (form != except && ShownForm(form)) return form;
  return nullptr;
}

namespace {
Form* g_boxesBelongTo = nullptr;
}  // namespace

BoxesBelongTo::BoxesBelongTo(Form& form) : outer_(g_boxesBelongTo) {
  g_boxesBelongTo = &form;
}

BoxesBelongTo::~BoxesBelongTo() {
  g_boxesBelongTo = outer_;
}

QWidget* DialogParent(Form* owner) {
  if (owner && owner->Widget()) return owner->Widget();
  if (ShownForm(g_boxesBelongTo)) return g_boxesBelongTo->Widget();
  if (QWidget* active = QApplication::activeWindow()) return active;
  Form* implied = ImpliedOwner();
  return implied ? implied->Widget() : nullptr;
}

namespace {

// The frame's size where the window has been shown before; its own size the first time.
QSize FrameSize(const QWidget& window) {
  return window.frameGeometry().size().expandedTo(window.size());
}

// The place nearest `at` where a window of `size` lies wholly on the screen that holds `centre`.
QPoint OnScreen(QPoint at, const QSize& size, const QPoint& centre) {
  if (QScreen* screen = ScreenAt(centre)) {
    const QRect area = screen->availableGeometry();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
  }
  return at;
}

}  // namespace

void PlaceOver(QWidget& window, const QRect& over) {
  const QSize size = FrameSize(window);
  window.move(OnScreen(over.center() - QPoint(size.width() / 2, size.height() / 2), size, over.center()));
}

void KeepOnScreen(QWidget& window) {
  QSize size = FrameSize(window);
  const QPoint at = window.frameGeometry().topLeft();
  // Larger than its screen (a place remembered from a larger one): as large as the screen holds,
  // frame and all. A window of one size keeps it; its top left corner stays in view.
  if (QScreen* screen = ScreenAt(QRect(at, size).center());
      screen && window.minimumSize() != window.maximumSize()) {
    const QSize room = screen->availableGeometry().size() - (size - window.size());
    if (window.width() > room.width() || window.height() > room.height()) {
      window.resize(window.size().boundedTo(room));
      size = FrameSize(window);
    }
  }
  const QPoint placed = OnScreen(at, size, QRect(at, size).center());
  if (placed != at) window.move(placed);
}

void StepAside(QWidget& window, const std::vector<const QWidget*>& others) {
  constexpr int kStep = 25;
  QScreen* screen = ScreenAt(window.frameGeometry().center());
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // Until the window system has framed a window, the toolkit reports its inside as its frame. The
  // steps are measured between frames, the places the user sees: such a window's frame is worked
  // out from a framed window's (the program's windows have one kind of frame).
  const bool framed = window.frameGeometry() != window.geometry();
  QPoint inset;
  for (const QWidget* other : others) {
    inset = other->geometry().topLeft() - other->frameGeometry().topLeft();
    if (!inset.isNull()) break;
  }
  const QSize size = FrameSize(window);
  const auto takenBy = [&others](const QPoint& at) -> const QWidget* {
    for (const QWidget* other : others)
      if ((other->frameGeometry().topLeft() - at).manhattanLength() < kStep) return other;
    return nullptr;
  };
  const QPoint start = framed ? window.frameGeometry().topLeft() : window.geometry().topLeft() - inset;
  QPoint at = start;
  int restarts = 0;
  for (std::size_t tries = 0; tries <= 4 * others.size(); ++tries) {
    const QWidget* taken = takenBy(at);
    if (!taken) break;
    // One step from the window it would hide.
    at = taken->frameGeometry().topLeft() + QPoint(kStep, kStep);
    if (at.x() + size.width() > area.right() + 1 || at.y() + size.height() > area.bottom() + 1) {
      ++restarts;
      at = QPoint(
          std::max(area.left(), std::min(area.left() + restarts * kStep, area.right() + 1 - size.width())),
          area.top());
    }
  }
  if (at == start) return;
  if (framed)
    window.move(at);
  else
    // Placed by its inside, which the toolkit keeps whether or not the window was made yet.
    window.setGeometry(QRect(at + inset, window.size()));
}

int TitleBarWidth(const QString& title) {
  // Measured on openbox: the title in the general bold face at 8 points and the X server's 100
  // dots an inch, which it sets about 3 % wider than the toolkit measures it, needs 111 pixels
  // beside it (twice the three buttons' side, and the label's edges). The program's own bold
  // face counts when it is the larger.
  const double dpi =
      QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchY() : 96;
  QFont program = QApplication::font();
  program.setBold(true);
  QFont general(QStringLiteral("Sans"));
  general.setBold(true);
  general.setPointSizeF(std::max(program.pointSizeF(), 8.0) * 100 / dpi);
  const int text = std::max(QFontMetrics(program).horizontalAdvance(title),
                            QFontMetrics(general).horizontalAdvance(title));
  constexpr int kBeside = 111;
  return static_cast<int>(std::ceil(text * 1.03)) + kBeside;
}

void WidenToTitle(QWidget& window) {
  int need = TitleBarWidth(window.windowTitle());
  if (QScreen* screen = window.screen()) need = std::min(need, screen->availableGeometry().width());
  if (window.width() >= need) return;
  // A window of one size (a fixed border's) takes the new width as its one width.
  if (window.minimumSize() == window.maximumSize())
    window.setFixedSize(need, window.height());
  else
    window.resize(need, window.height());
}

}  // namespace quilm
