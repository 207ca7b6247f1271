#include "platform/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QWindow>
#include <algorithm>

#include "platform/placement.h"
#include "platform/prompts.h"
#include "platform/qt_text.h"

namespace quilm {

namespace {

// "&Yes" becomes "Yes"; "&&" stays the "&" it shows.
QString WithoutMnemonics(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

// Keeps the keyboard with the window the user types in while a box raised by others is up.
class KeysStayWithTheUser : public QObject {
 public:
  explicit KeysStayWithTheUser(QMessageBox& box)
      : QObject(&box),
        box_(box),
        before_(QApplication::activeWindow()),
        typing_(QApplication::focusWidget()) {
    box.installEventFilter(this);
    for (QWidget* part : box.findChildren<QWidget*>()) part->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
        turnedTo_ = true;
        return false;
      case QEvent::WindowActivate:
        if (watched != &box_ || turnedTo_) return false;
        // The first activation is the window system's as it maps the box, however late it comes
        // (a loaded machine, a slow window manager); only a later one is the user turning to it.
        if (!activatedOnce_) {
          activatedOnce_ = true;
          if (before_ && before_->isVisible() && before_ != &box_) before_->activateWindow();
        } else {
          turnedTo_ = true;
        }
        return false;
      case QEvent::ShortcutOverride:
        if (turnedTo_) return false;
        // Taken as a key, so that no shortcut of the box acts on it: it goes on below.
        event->accept();
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        if (turnedTo_) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (typing_ && typing_->window() != &box_) {
          QKeyEvent moved(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                          static_cast<quint16>(key->count()));
          QCoreApplication::sendEvent(typing_, &moved);
        }
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QMessageBox& box_;
  QPointer<QWidget> before_;
  QPointer<QWidget> typing_;
  bool activatedOnce_ = false;
  bool turnedTo_ = false;
};

}  // namespace

void ShowRaisedByOthers(QMessageBox& box) {
  // The windows stay usable while it waits, and the one it opens over may be closed: it is a
  // window of its own, over that one, not a part of it.
  if (QWidget* over = box.parentWidget()) {
    box.setParent(nullptr, box.windowFlags());
    PlaceOver(box, AreaOf(*over->window()));
    box.winId();
    if (box.windowHandle() && over->window()->windowHandle())
      box.windowHandle()->setTransientParent(over->window()->windowHandle());
  }
  box.setWindowModality(Qt::NonModal);
  box.setAttribute(Qt::WA_ShowWithoutActivating);
  new KeysStayWithTheUser(box);
  box.show();
}

std::unique_ptr<QMessageBox> NewMessageBox(const std::string& prompt, int style, const std::string& title,
                                           QWidget* parent, std::vector<MessageBoxChoice>* choices) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(ToQString(title));
  // Prompts are plain text, and often hold what other users sent: the toolkit would take text
  // that looks like markup for it, and load the pictures it names from their files.
  box->setTextFormat(Qt::PlainText);
  box->setText(ToQString(prompt));
  switch (style & 0x70) {
    case vbCritical:
      box->setIcon(QMessageBox::Critical);
      break;
    case vbQuestion:
      box->setIcon(QMessageBox::Question);
      break;
    case vbExclamation:
      box->setIcon(QMessageBox::Warning);
      break;
    case vbInformation:
      box->setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  std::vector<MessageBoxChoice> buttons;
  switch (style & 0x7) {
    case vbOKCancel:
      buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
      break;
    case vbAbortRetryIgnore:
      buttons = {
          {QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
      break;
    case vbYesNoCancel:
      buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
      break;
    case vbYesNo:
      buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
      break;
    case vbRetryCancel:
      buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
      break;
    default:
      buttons = {{QMessageBox::Ok, vbOK}};
      break;
  }
  for (const auto& c : buttons) {
    QPushButton* button = box->addButton(c.button);
    // "&Yes": a "y" typed for the chat would answer someone else's question.
    if (style & vbRaisedByOthers) button->setText(WithoutMnemonics(button->text()));
  }
  const std::size_t def = static_cast<std::size_t>((style >> 8) & 0x3);
  if (def < buttons.size()) box->setDefaultButton(buttons[def].button);
  // The box takes the width its layout needs at least (its own allowance for the title is
  // narrower than a bold title with its buttons): a short prompt under a long title would
  // leave the title cut.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(
        new QSpacerItem(TitleBarWidth(box->windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, std::max(grid->columnCount(), 1));
  if (choices) *choices = std::move(buttons);
  return box;
}

std::unique_ptr<QInputDialog> NewInputBox(const std::string& prompt, const std::string& title,
                                          const std::string& defaultText, bool masked, QWidget* parent) {
  auto box = std::make_unique<QInputDialog>(parent);
  box->setWindowTitle(ToQString(title));
  box->setLabelText(ToQString(prompt));
  for (QLabel* label : box->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  box->setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
  box->setTextValue(ToQString(defaultText));
  // The dialog's layout fixes its least size (made on the first ask), so the title's width is
  // an item in it, as in a message box.
  box->minimumSizeHint();
  if (QLayout* layout = box->layout())
    layout->addItem(
        new QSpacerItem(TitleBarWidth(box->windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
  return box;
}

}  // namespace quilm
