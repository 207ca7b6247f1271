// The main window's link to other programs. Another program finds the window by its caption
// ("Quilm - " + chat ID) and its command box CMD (a text box whose text is "?" when idle),
// writes command words into CMD and registers its own box with "@" + handle; SendLink writes
// the client's messages into that box. The window is also a DDE source under the program's
// name and the topic "QMCx": executes run command words ("~"), show a line ("*") or make CMD
// the client end of a link back to the caller ("T", "I", "C", "X"), over which SendLink sends
// the messages as executes too. Only the same user's programs reach either (the platform's
// link checks the peer).
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "mainwin/quilm.h"
#include "platform/system.h"
#include "render/transcript.h"

namespace quilm {

namespace {

constexpr const char* kTopic = "QMCx";

void ShowStatus(const std::string& text) {
  AddChat(text + std::string(kCrLf));
}

}  // namespace

void Quilm::WireLink() {
  linkWindow_ = std::make_unique<LinkWindow>(Caption(), "QuilmForm");
  linkWindow_->setCaptionSource([this] { return Caption(); });
  // A text written by another program runs at once, as if written here; a text box answers 1.
  linkBox_ = linkWindow_->AddBox(
      "QuilmTextBox", [this] { return CMD.Text(); },
      [this](const std::string& text) {
        CMD.setText(text);
        return 1;
      });
  dde_ = std::make_unique<DdeSource>(AppExeName(), kTopic);
  dde_->onLinkOpen = [this](bool& cancel) { Form_LinkOpen(cancel); };
  dde_->onLinkClose = [this] { Form_LinkClose(); };
  dde_->onLinkError = [this](int error) { Form_LinkError(error); };
  dde_->onLinkExecute = [this](const std::string& command, bool& cancel) {
    Form_LinkExecute(command, cancel);
  };
  CMDLink.onLinkOpen = [this](bool& cancel) { CMD_LinkOpen(cancel); };
  CMDLink.onLinkClose = [this] { CMD_LinkClose(); };
  CMDLink.onLinkError = [this](int error) { CMD_LinkError(error); };
  CMDLink.onLinkNotify = [this] { CMD_LinkNotify(); };
}

void Quilm::SendLink(const std::string& message) {
  if (message.empty()) return;
  if (linkSink) linkSink(message);
  Session& s = TheSession();
  const bool linked = CMDLink.LinkMode() == DdeLink::kManual;
  if (linked) CMDLink.LinkExecute(message);  // a failing execute leaves the link as it is
  if (s.PluginWnd == 0) return;
  // A program that is gone, or answers what no text box answers, is dropped at once, so that
  // nothing more goes to a dead or reused endpoint.
  const int result = SendSetText(s.PluginWnd, message);
  if (result != 0 && result != 1) CMD.setText("@0");
}

void Quilm::Form_LinkOpen(bool& cancel) {
  ShowStatus("External program connected.");
  cancel = false;
  TheSettings().OptD &= ~optD::kForwardUserList;
}

void Quilm::Form_LinkClose() {
  ShowStatus("External program disconnected.");
  CMDLink.setLinkMode(DdeLink::kNone);
  TheSettings().OptD &= ~optD::kForwardUserList;
}

void Quilm::Form_LinkError(int error) {
  ShowStatus("External program caused error #" + NumText(error));
}

void Quilm::Form_LinkExecute(const std::string& command, bool& cancel) {
  bool failed = false;
  const std::string letter = quilm::Left(command, 1);
  const std::string argument = Mid(command, 2);
  if (letter == "~") CMD.setText(argument);
  if (letter == "*") AddChat("\x1B[1m\x1B[2m" + argument + kCrLf);
  if (letter == "T") CMDLink.setLinkTopic(argument);
  if (letter == "I") CMDLink.setLinkItem(argument);
  if (letter == "C") {
    CMDLink.setLinkMode(DdeLink::kNone);
    if (!CMDLink.setLinkMode(DdeLink::kManual)) {
      CMDLink.setLinkMode(DdeLink::kNone);
      RawAdd("External program failed to connect.");
      failed = true;
    } else {
      // One transfer on the new link: the idle text goes to the caller's item.
      CMDLink.LinkPoke(CMD.Text());
    }
  }
  if (letter == "X") CMDLink.setLinkMode(DdeLink::kNone);
  cancel = failed;
}

void Quilm::CMD_LinkOpen(bool& cancel) {
  ShowStatus("External program communications ready.");
  cancel = false;
}

void Quilm::CMD_LinkClose() {
  ShowStatus("Command port closed.");
}

void Quilm::CMD_LinkError(int error) {
  ShowStatus("Program connection error #" + NumText(error));
}

void Quilm::CMD_LinkNotify() {
  ShowStatus("Program linked");
}

}  // namespace quilm
