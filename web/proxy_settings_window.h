#pragma once
// The proxy settings window: whether the web windows' requests go through an HTTP proxy, and
// which one. It edits the proxy option (OptA kUseProxy), ProxyHost and ProxyPort; the web
// windows read them when they start a connection. Shown modally; it unloads itself on OK and
// on Cancel, so every showing starts from the stored settings.
#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/text_box.h"

namespace quilm {

class ProxyWindow : public Form {
 public:
  ProxyWindow();

  OptionButton NoProxy;  // "I do NOT use a proxy."
  Frame FRM;
  OptionButton UseProxy;  // "I DO use a proxy."
  Label LPHT;
  TextBox PHT;  // the proxy's host name
  Label LPPT;
  TextBox PPT;  // the proxy's port
  CommandButton GO;
  CommandButton Cncl;

  void Form_Load();
  void UPX_Click(int index);
  void PHT_Change();
  void GO_Click();
};

// The one proxy settings window of the program.
FormHolder<ProxyWindow>& ProxyC();

}  // namespace quilm
