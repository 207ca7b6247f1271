#pragma once
// The main window's side of MainLink (render/main_link.h): what other windows and lower code
// ask of the main window, answered with its own controls and the desktop's services.
#include "render/main_link.h"

namespace quilm {

class Form;
class Quilm;

class QuilmLink : public MainLink {
 public:
  explicit QuilmLink(Quilm& window) : window_(window) {}

  void Command(const std::string& command) override;
  void SendPacket(const std::string& body, const std::string& kind) override;
  void ConnectChat() override;
  bool ChatOpen() const override;
  void WaitAck() override;
  std::string StyleOut(const std::string& text) override;
  void ShowLine(const std::string& displayText) override;
  std::string StatusText() const override;
  void SetStatusText(const std::string& text) override;
  RichTextBox* ScratchBox() override;
  RichTextBox* TranscriptBox() override;
  RichTextBox* FullViewBox() override;
  ListBox* LinkList() override;
  bool RawVisible() override;
  void RawAppend(const std::string& text) override;
  bool PlayFile(const std::string& path) override;
  void Beep() override;
  bool OpenAddress(const std::string& address) override;
  void SurfTo(const std::string& address) override;
  void SetClipboardText(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  void TypeIntoInput(const std::string& text) override;
  std::string FontListChoice() const override;
  int MainRight() const override;
  void ShowLinkMenu() override;

  // A window was hidden or unloaded: the hint it wrote into the status line, if still there,
  // goes with it.
  void FormHidden(Form& form);

 private:
  Quilm& window_;
  // The window whose control wrote the status line's text as a hint, and the text.
  Form* hintForm_ = nullptr;
  std::string hintText_;
};

}  // namespace quilm
