#include "platform/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QSpacerItem>
#include <algorithm>

#include "platform/placement.h"
#include "platform/prompts.h"
#include "platform/qt_text.h"

namespace quilm {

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
  for (const auto& c : buttons) box->addButton(c.button);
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
