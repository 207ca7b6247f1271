/*
 * Keeps a process-wide pointer to the installed MainLink and falls back to a link that does
 * nothing when none is set. SetMainLink swaps the pointer and returns the previous one so a caller
 * can put it back. TheMainLink reads the pointer on every call, so a swap is seen at once. Admit
 * asks CommandArgument whether a received value may pass; a refusal only sets the status text to
 * kRefusedReceivedValue, and CommandWith and SendPacketWith then return false without calling
 * Command or SendPacket.
 */
#include "render/main_link.h"

#include "core/strings.h"

namespace quilm {
namespace {

// What lower code meets while no main window is installed.
class NoMainLink : public MainLink {
 public:
  void Command(const std::string&) override {}
  void SendPacket(const std::string&, const std::string&) override {}
  void ConnectChat() override {}
  bool ChatOpen() const override { return false; }
  void WaitAck() override {}
  std::string StyleOut(const std::string& text) override { return text; }
  void ShowLine(const std::string&) override {}
  std::string StatusText() const override { return {}; }
  void SetStatusText(const std::string&) override {}
  RichTextBox* ScratchBox() override { return nullptr; }
  RichTextBox* TranscriptBox() override { return nullptr; }
  RichTextBox* FullViewBox() override { return nullptr; }
  ListBox* LinkList() override { return nullptr; }
  bool RawVisible() override { return false; }
  void RawAppend(const std::string&) override {}
  bool PlayFile(const std::string&) override { return false; }
  void Beep() override {}
  bool OpenAddress(const std::string&) override { return false; }
  void SurfTo(const std::string&) override {}
  void SetClipboardText(const std::string&) override {}
  void ShowMessage(const std::string&) override {}
  void TypeIntoInput(const std::string&) override {}
  std::string FontListChoice() const override { return {}; }
  void ShowLinkMenu() override {}
};

// A function-local static, so the pointer is null until the first SetMainLink, whatever order
// statics start in.
MainLink*& Installed() {
  static MainLink* link = nullptr;
  return link;
}

}  // namespace

bool MainLink::Admit(std::string_view received) {
  if (CommandArgument(received)) return true;
  SetStatusText(std::string(kRefusedReceivedValue));
  return false;
}

bool MainLink::CommandWith(const std::string& command, std::string_view received) {
  if (!Admit(received)) return false;
  Command(command);
  return true;
}

bool MainLink::SendPacketWith(const std::string& body, const std::string& kind, std::string_view received) {
  if (!Admit(received)) return false;
  SendPacket(body, kind);
  return true;
}

MainLink* SetMainLink(MainLink* link) {
  MainLink* previous = Installed();
  Installed() = link;
  return previous;
}

MainLink& TheMainLink() {
  // Built on first use and kept to the program's end, so the reference returned without an
  // installed link stays valid.
  static NoMainLink none;
  MainLink* link = Installed();
  return link ? *link : none;
}

}  // namespace quilm
