#pragma once
// The message box the program shows: the prompt, the buttons and icon of a MsgBoxStyle, the
// default button, and a width that leaves the whole title on the desktop's title bar.
#include <QMessageBox>
#include <memory>
#include <string>
#include <vector>

namespace quilm {

// A button of the box and the answer it gives.
struct MessageBoxChoice {
  QMessageBox::StandardButton button;
  int result;
};

std::unique_ptr<QMessageBox> NewMessageBox(const std::string& prompt, int style, const std::string& title,
                                           QWidget* parent, std::vector<MessageBoxChoice>* choices = nullptr);

// The width a window needs for `title` on a title bar: the title in bold, beside the window's
// icon and its buttons.
int TitleBarWidth(const QString& title);

}  // namespace quilm
