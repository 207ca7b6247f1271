#pragma once
// Command buttons, check boxes and option buttons. Setting Value from code raises Click at once,
// inside the set, as a user's change does.
#include <string>

#include "platform/canvas.h"
#include "platform/control.h"

namespace quilm {

enum CheckValue { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

class CommandButton : public Control {
 public:
  explicit CommandButton(Control& parent, const std::string& caption = "");
  ~CommandButton() override;
  // "&" marks the access key, "&&" shows one "&".
  std::string Caption() const;
  void setCaption(const std::string& caption);
  // The button that Enter presses anywhere in its window.
  bool Default() const { return default_; }
  void setDefault(bool on);
  // The button that Esc presses anywhere in its window.
  bool Cancel() const { return cancel_; }
  void setCancel(bool on);
  // Setting Value to true presses the button.
  void setValue(bool on);
  // Presses the button as a user would: Click runs when it is enabled.
  void Click();
  // A picture shown on the button in place of its caption (an empty one shows the caption).
  void setPicture(const Picture& picture);

 private:
  bool default_ = false;
  bool cancel_ = false;
};

class CheckBox : public Control {
 public:
  explicit CheckBox(Control& parent, const std::string& caption = "");
  std::string Caption() const;
  void setCaption(const std::string& caption);
  // The width (in the container's units) that shows the box and its whole caption. Measuring
  // loads the caption's face.
  int CaptionWidth() const;
  // How many captions have been measured in this run.
  static long CaptionsMeasuredForTests();
  // 0 unchecked, 1 checked, 2 grey. A user's click checks a box that is not checked and clears
  // one that is.
  int Value() const;
  void setValue(int value);
};

// Option buttons with the same container form one group: selecting one clears the others.
class OptionButton : public Control {
 public:
  explicit OptionButton(Control& parent, const std::string& caption = "");
  std::string Caption() const;
  void setCaption(const std::string& caption);
  bool Value() const;
  // True selects this one and clears the rest of its group; Click runs when it becomes selected.
  void setValue(bool on);
};

}  // namespace quilm
