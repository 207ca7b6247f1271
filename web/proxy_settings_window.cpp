// The proxy settings window (Proxy).
#include "web/proxy_settings_window.h"

#include "core/numbers.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "render/main_link.h"
#include "web/logon_dialog.h"
#include "web/rules/http.h"
#include "web/rules/logon_rules.h"

namespace quilm {

ProxyWindow::ProxyWindow()
    : NoProxy(*this, "I do NOT use a proxy."),
      FRM(*this),
      UseProxy(FRM, "I DO use a proxy."),
      LPHT(FRM, "Your Proxy's HTTP server:"),
      PHT(FRM),
      LPPT(FRM, "Port:"),
      PPT(FRM),
      GO(*this, "OK"),
      Cncl(*this, "Cancel") {
  setCaption("Proxy config:");
  setBorderStyle(vbFixedToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpOwner);
  // Wider than its design size of 3390 twips: the labels need it in the fonts used here.
  Move(Left(), Top(), 4200, 2400);

  NoProxy.Move(120, 60, 3900, 300);
  NoProxy.setFontSize(9.75);
  NoProxy.setValue(true);
  FRM.Move(60, 360, 4020, 1260);
  UseProxy.Move(60, 60, 3840, 300);
  UseProxy.setFontSize(9.75);
  LPHT.Move(60, 390, 2600, 240);
  PHT.Move(60, 630, 2700, 315);
  PHT.setEnabled(false);
  LPPT.Move(2880, 390, 1000, 240);
  PPT.Move(2880, 630, 1000, 315);
  PPT.setText("80");
  PPT.setEnabled(false);
  GO.Move(480, 1740, 1400, 375);
  GO.setFontBold(true);
  GO.setDefault(true);
  Cncl.Move(2280, 1740, 1400, 375);
  Cncl.setCancel(true);

  onLoad = [this] { Form_Load(); };
  NoProxy.onClick = [this] { UPX_Click(0); };
  UseProxy.onClick = [this] { UPX_Click(1); };
  PHT.onChange = [this] { PHT_Change(); };
  PPT.onChange = [this] { PHT_Change(); };
  GO.onClick = [this] { GO_Click(); };
  PHT.onMouseMove = [](int, int, float, float) {
    TheMainLink().SetStatusText("Enter your proxy's HTTP server");
  };
  PPT.onMouseMove = [](int, int, float, float) {
    TheMainLink().SetStatusText("Enter your proxy's HTTP port");
  };
  Cncl.onClick = [this] { Unload(); };
}

void ProxyWindow::Form_Load() {
  const Settings& set = TheSettings();
  if (set.OptA & kUseProxy) UseProxy.setValue(true);
  // The two buttons stand in different containers: each keeps the other's opposite.
  NoProxy.setValue(!UseProxy.Value());
  PHT.setText(set.ProxyHost);
  PPT.setText(NumText(set.ProxyPort));
  UPX_Click(UseProxy.Value() ? 1 : 0);
}

void ProxyWindow::UPX_Click(int index) {
  OptionButton& other = index == 0 ? UseProxy : NoProxy;
  OptionButton& clicked = index == 0 ? NoProxy : UseProxy;
  if (other.Value() == clicked.Value()) other.setValue(!clicked.Value());
  const bool use = UseProxy.Value();
  PHT.setEnabled(use);
  PPT.setEnabled(use);
  if (use)
    PHT_Change();
  else
    GO.setEnabled(true);
}

void ProxyWindow::PHT_Change() {
  if (!UseProxy.Value()) return;
  // A proxy needs a host and a port that is one.
  GO.setEnabled(!Trim(PHT.Text()).empty() && PortFromText(PPT.Text()) != 0);
}

void ProxyWindow::GO_Click() {
  Settings& set = TheSettings();
  set.ProxyHost = Trim(PHT.Text());
  // Stored also without the proxy, so that they remain for a later switch; a port text that is
  // no port leaves the stored port.
  if (const int port = PortFromText(PPT.Text())) set.ProxyPort = port;
  if (UseProxy.Value())
    set.OptA |= kUseProxy;
  else
    set.OptA &= ~kUseProxy;
  Unload();
}

FormHolder<ProxyWindow>& ProxyC() {
  static FormHolder<ProxyWindow> holder;
  return holder;
}

}  // namespace quilm
