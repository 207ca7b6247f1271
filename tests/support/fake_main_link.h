#pragma once
// A MainLink for tests of code below or beside the main window: it installs itself while it
// lives (putting back the link it replaced when it goes), records what it is asked in `calls`
// (one readable line per call), and hands out the boxes a test gives it.
#include <string>
#include <vector>

#include "render/main_link.h"

namespace quilm::test {

class FakeMainLink : public MainLink {
 public:
  FakeMainLink() : previous_(SetMainLink(this)) {}
  ~FakeMainLink() override {
    if (&TheMainLink() == this) SetMainLink(previous_);
  }
  FakeMainLink(const FakeMainLink&) = delete;
  FakeMainLink& operator=(const FakeMainLink&) = delete;

  // "command PT...", "send <kind> <body>", "connect", "wait", "line <text>", "status <text>",
  // "play <path>", "beep", "open <address>", "surf <address>", "clip <text>", "msg <text>",
  // "type <text>", "link menu".
  std::vector<std::string> calls;
  // The calls without the status texts, which the pointer sets on its way over the controls.
  std::vector<std::string> CallsButStatus() const {
    std::vector<std::string> out;
    for (const std::string& call : calls)
      if (call.rfind("status ", 0) != 0) out.push_back(call);
    return out;
  }
  // What the raw-data window received.
  std::string raw;

  // The boxes and answers handed out.
  RichTextBox* scratch = nullptr;
  RichTextBox* transcript = nullptr;
  RichTextBox* fullView = nullptr;  // set while the full-screen view is shown
  ListBox* links = nullptr;
  bool rawVisible = false;
  bool openerWorks = true;
  bool playerWorks = true;
  std::string status;
  bool chatOpen = true;
  std::string fontChoice;  // the format bar's font list: empty for its first entry

  void Command(const std::string& command) override { calls.push_back("command " + command); }
  void SendPacket(const std::string& body, const std::string& kind) override {
    calls.push_back("send " + kind + " " + body);
  }
  void ConnectChat() override { calls.push_back("connect"); }
  bool ChatOpen() const override { return chatOpen; }
  void WaitAck() override { calls.push_back("wait"); }
  // The user's style is shown as a bold tag in front.
  std::string StyleOut(const std::string& text) override { return "<b>" + text; }
  void ShowLine(const std::string& displayText) override { calls.push_back("line " + displayText); }
  std::string StatusText() const override { return status; }
  void SetStatusText(const std::string& text) override {
    status = text;
    calls.push_back("status " + text);
  }
  RichTextBox* ScratchBox() override { return scratch; }
  RichTextBox* TranscriptBox() override { return transcript; }
  RichTextBox* FullViewBox() override { return fullView; }
  ListBox* LinkList() override { return links; }
  bool RawVisible() override { return rawVisible; }
  void RawAppend(const std::string& text) override { raw += text; }
  bool PlayFile(const std::string& path) override {
    calls.push_back("play " + path);
    return playerWorks;
  }
  void Beep() override { calls.push_back("beep"); }
  bool OpenAddress(const std::string& address) override {
    calls.push_back("open " + address);
    return openerWorks;
  }
  void SurfTo(const std::string& address) override { calls.push_back("surf " + address); }
  void SetClipboardText(const std::string& text) override { calls.push_back("clip " + text); }
  void ShowMessage(const std::string& text) override { calls.push_back("msg " + text); }
  void TypeIntoInput(const std::string& text) override { calls.push_back("type " + text); }
  std::string FontListChoice() const override { return fontChoice; }
  void ShowLinkMenu() override { calls.push_back("link menu"); }

 private:
  MainLink* previous_;
};

}  // namespace quilm::test
