#pragma once
// Labels and frames. A label's caption change raises Change at once (labels serve as command
// channels between windows); a frame holds other controls.
#include <string>

#include "platform/control.h"

namespace quilm {

class Label : public Control {
 public:
  explicit Label(Control& parent, const std::string& caption = "");
  std::string Caption() const { return caption_; }
  void setCaption(const std::string& caption);
  // Grows or shrinks to fit the caption.
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool on);
  void setAlignment(int alignment);  // 0 left, 1 right, 2 centre
  // 0 transparent: the container shows through; 1 opaque.
  int BackStyle() const { return backStyle_; }
  void setBackStyle(int style);
  void setWordWrap(bool on);
  // Word wrap that also breaks a word too long for the label's width (a long name without
  // blanks) wherever it must, so that none of it is cut at the label's edge.
  void setWrapAnywhere(bool on);
  void setBorderStyle(int style);
  // With access keys (the default) "&" marks the key and "&&" shows one "&".
  void setUseMnemonic(bool on);
  void setBackColor(long color) override;

  std::function<void()> onChange;

 private:
  void Show();
  std::string caption_;
  bool autoSize_ = false;
  bool useMnemonic_ = true;
  bool wrapAnywhere_ = false;
  int backStyle_ = 1;
};

class Frame : public Control {
 public:
  explicit Frame(Control& parent, const std::string& caption = "");
  std::string Caption() const;
  void setCaption(const std::string& caption);
  void setBorderStyle(int style);  // 0 none, 1 fixed single
};

// The caption as shown when "&" marks an access key.
std::string MnemonicDisplayText(const std::string& caption);

}  // namespace quilm
