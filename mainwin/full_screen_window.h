#pragma once
// The full-screen view QMFull: the chat transcript and an input line over the whole screen. The
// main window moves its whole transcript into CHT and back (Quilm::FSV_Click); the view asks
// the main window for everything else through its command box: "FSX" leaves the view, "SYC"
// sends the main input line, "PCC" toggles the pause, "YVC1"/"YVC0" talk in voice rooms.
#include <string>

#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/richtext/rich_text_box.h"
#include "platform/text_box.h"

namespace quilm {

class QMFullWindow : public Form {
 public:
  QMFullWindow();

  RichTextBox CHT;   // the transcript; its Tag is its pause state ("0" or "1")
  TextBox IPt;       // the input line
  CommandButton GO;  // "Normal"
  // Not of the window's design: the main window's status line is behind the view, so what it
  // says about a line typed here is said here, over the input line; hidden while it says nothing.
  Label ST;

  void Form_Load();
  void Form_Resize();
  void CHT_Change();
  void CHT_Click();
  void CHT_GotFocus();
  void CHT_LostFocus();
  void CHT_MouseDown(int button, int shift, float x, float y);
  void CHT_MouseMove(int button, int shift, float x, float y);
  void CHT_MouseUp(int button, int shift, float x, float y);
  void GO_Click();
  void IPt_GotFocus();
  void IPt_KeyDown(int& keyCode, int shift);
  void IPt_KeyPress(int& keyAscii);
  void IPt_KeyUp(int& keyCode, int shift);
  void IPt_MouseDown(int button, int shift, float x, float y);
  void ShowNotice(const std::string& text);
};

FormHolder<QMFullWindow>& QMFull();

}  // namespace quilm
