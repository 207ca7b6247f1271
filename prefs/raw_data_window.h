#pragma once
// The raw-data window: the chat connection's received data as it arrives, one packet a line,
// kept under its limit; a press with Shift, Ctrl or Alt held saves it to "RawData.log".
#include <string>

#include "platform/form.h"
#include "platform/text_box.h"
#include "platform/timer.h"

namespace quilm {

class DispRawWindow : public Form {
 public:
  DispRawWindow();

  TextBox TXT;

  // RawAdd: appends at the end and leaves the caret there, then trims. A flood's chunks are
  // gathered and written together at most once a frame (Flush writes them at once).
  void Append(const std::string& text);
  void Flush();
  void Form_Resize();
  void TXT_Change();
  void TXT_MouseDown(int button, int shift, float x, float y);
  // Writes the log and CR LF to "RawData.log" in the current folder, readable by its owner only;
  // false when it cannot be written.
  bool SaveLog();

 private:
  bool trimming_ = false;
  std::string pending_;
  class Timer frame_;
};

FormHolder<DispRawWindow>& DispRaw();

}  // namespace quilm
