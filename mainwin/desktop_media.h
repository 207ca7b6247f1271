#pragma once
// The program's MediaOutlet: sounds on the one wave device, links through the desktop's URL
// opener, the clipboard and message boxes of the platform.
#include "render/media.h"

namespace quilm {

class DesktopMedia : public MediaOutlet {
 public:
  bool PlayFile(const std::string& path) override;
  void Beep() override;
  bool OpenAddress(const std::string& address) override;
  void SurfTo(const std::string& address) override;
  void SetClipboardText(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
};

// Puts the program's outlet in place (once; later calls do nothing more).
void InstallDesktopMedia();

}  // namespace quilm
