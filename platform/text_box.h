#pragma once
// The text box: one line, or several when made multi-line. Text, positions and lengths count
// bytes of the 8-bit text; in a multi-line box a line break is CR LF and counts two.
// Setting Text from code raises Change at once when the text changes.
#include <string>
#include <vector>

#include "platform/control.h"

namespace quilm {

enum AlignmentKind { vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2 };

class TextBox : public Control {
 public:
  explicit TextBox(Control& parent, bool multiLine = false);
  bool MultiLine() const { return multiLine_; }

  std::string Text() const;
  void setText(const std::string& text);
  // What Text cannot hold: the characters shown that the code page does not have (Text gives
  // "?" for each), each once.
  std::vector<char32_t> CharsOutsideCodePage() const;
  int SelStart() const;
  void setSelStart(int start);
  int SelLength() const;
  void setSelLength(int length);
  std::string SelText() const;
  // Replaces the selection (inserts at the caret when nothing is selected).
  void setSelText(const std::string& text);
  int MaxLength() const { return maxLength_; }  // 0: no limit
  void setMaxLength(int length);
  std::string PasswordChar() const { return passwordChar_; }
  void setPasswordChar(const std::string& mask);
  bool Locked() const;
  void setLocked(bool on);
  void setAlignment(int alignment);
  void setBorderStyle(int style);  // 0 none, 1 fixed single
  // A multi-line box's scroll bars: 0 none, 1 horizontal, 2 vertical, 3 both. Without a
  // horizontal bar long lines wrap.
  void setScrollBars(int bars);

  std::function<void()> onChange;

 private:
  void Changed();
  int ToQtPos(int pos) const;
  int FromQtPos(int pos) const;

  bool multiLine_;
  int maxLength_ = 0;
  std::string passwordChar_;
  std::string last_;
  bool settingText_ = false;  // the program, not the user, is setting the text
};

}  // namespace quilm
