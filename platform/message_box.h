#pragma once
// The message and input boxes the program shows. A message box has the prompt, the buttons and
// icon of a MsgBoxStyle and the default button; both are wide enough to leave the whole title
// on the desktop's title bar.
#include <QInputDialog>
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

// A box of style vbRaisedByOthers has no letter shortcuts on its buttons.
std::unique_ptr<QMessageBox> NewMessageBox(const std::string& prompt, int style, const std::string& title,
                                           QWidget* parent, std::vector<MessageBoxChoice>* choices = nullptr);

// Shows a box of style vbRaisedByOthers: not modal, and without taking the keyboard from the
// window the user types in. Should the window system make it the active window all the same as
// it opens (its first activation, whenever it comes), the window that was active gets the
// activation back; and until the user turns to it (a click into it, or making it active again),
// the keys that reach it go on to the control that had the keyboard when it opened.
void ShowRaisedByOthers(QMessageBox& box);

// An input box with the prompt and the default text (shown as bullets when masked), as wide as
// its title needs.
std::unique_ptr<QInputDialog> NewInputBox(const std::string& prompt, const std::string& title,
                                          const std::string& defaultText, bool masked, QWidget* parent);

}  // namespace quilm
