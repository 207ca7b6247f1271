// The cam server window (Serv): the user's own cam.
#include "webcam/cam_server_window.h"

#include "webcam/cam_viewer_window.h"
#include "webcam/rules/cam_settings.h"

namespace quilm {

ServWindow::ServWindow() : WC(*this), Opt(*this, "Options"), AOT(*this, "Always on top") {
  setCaption("WebCam Server");
  setBorderStyle(vbFixedSingle);
  setMaxButton(false);
  Move(Left(), Top(), 2460, 3270);
  FitCaption();  // wider than its design, or the title bar shortens its title
  WC.Move(0, -15, 2490, 2685);
  Opt.Move(435, 2940, 1485, 330);
  AOT.Move(15, 2670, 2385, 255);

  onLoad = [this] { Form_Load(); };
  Opt.onClick = [this] { Opt_Click(); };
  AOT.onClick = [this] { AOT_Click(); };
}

void ServWindow::Form_Load() {
  for (const CamProperty& p : UploadProperties(TheCamState())) WC.PutProperty(p.id, p.value);
  WC.Start();
}

void ServWindow::Opt_Click() {
  WC.ShowOptions();
}

void ServWindow::AOT_Click() {
  KeepOnTop(*this, AOT);
}

FormHolder<ServWindow>& Serv() {
  static FormHolder<ServWindow> holder;
  return holder;
}

}  // namespace quilm
