// The raw-data window "Raw data Debug" (DispRaw).
#include "prefs/raw_data_window.h"

#include <utility>

#include "platform/files.h"
#include "platform/keys.h"
#include "prefs/rules/raw_log.h"

namespace quilm {

DispRawWindow::DispRawWindow() : TXT(*this, true), frame_(this) {
  frame_.setInterval(kFrameMs);
  frame_.setEnabled(false);
  frame_.onTimer = [this] { Flush(); };
  setCaption("Raw data Debug");
  setStartUpPosition(vbStartUpScreen);
  setScaleMode(vbPixels);
  Move(Left(), Top(), 475 * 15, 320 * 15);
  TXT.setScrollBars(3);
  // Esc puts the window away as its close box does.
  onKeyDown = [this](int& key, int) {
    if (key != vbKeyEscape) return;
    key = 0;
    Unload(vbFormControlMenu);
  };
  onResize = [this] { Form_Resize(); };
  TXT.onChange = [this] { TXT_Change(); };
  TXT.onMouseDown = [this](int b, int s, float x, float y) { TXT_MouseDown(b, s, x, y); };
  Form_Resize();
}

void DispRawWindow::Form_Resize() {
  TXT.Move(0, 0, static_cast<int>(ScaleWidth()), static_cast<int>(ScaleHeight()));
}

void DispRawWindow::Append(const std::string& text) {
  if (text.empty()) return;
  pending_ += text;
  // What the limit would cut anyway is not kept waiting.
  if (pending_.size() > 2 * kRawLogLimit) TrimRawLog(pending_);
  if (!frame_.Enabled()) frame_.setEnabled(true);
}

void DispRawWindow::Flush() {
  frame_.setEnabled(false);
  if (pending_.empty()) return;
  const std::string text = std::exchange(pending_, std::string());
  std::string all = TXT.Text();
  if (all.size() + text.size() <= kRawLogLimit) {
    TXT.setSelStart(static_cast<int>(all.size()));
    TXT.setSelText(text);
    return;
  }
  // Over the limit: the trimmed log goes in at once, not the chunk and then the log again.
  all += text;
  TrimRawLog(all);
  trimming_ = true;
  TXT.setText(all);
  TXT.setSelStart(static_cast<int>(all.size()));
  trimming_ = false;
}

void DispRawWindow::TXT_Change() {
  if (trimming_) return;
  std::string text = TXT.Text();
  if (text.size() <= kRawLogLimit) return;
  TrimRawLog(text);
  trimming_ = true;
  TXT.setText(text);
  TXT.setSelStart(static_cast<int>(text.size()));
  trimming_ = false;
}

void DispRawWindow::TXT_MouseDown(int, int shift, float, float) {
  if (shift != 0) SaveLog();
}

bool DispRawWindow::SaveLog() {
  Flush();
  // The log holds what the service sent, cookies and private messages included: the owner's.
  SaveOptions options;
  options.ownerOnly = true;
  return SaveFileReplacing("RawData.log", TXT.Text() + "\r\n", options).empty();
}

FormHolder<DispRawWindow>& DispRaw() {
  static FormHolder<DispRawWindow> holder;
  return holder;
}

}  // namespace quilm
