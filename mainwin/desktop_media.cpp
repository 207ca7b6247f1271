#include "mainwin/desktop_media.h"

#include "platform/prompts.h"
#include "platform/services/sound_device.h"
#include "platform/services/url_opener.h"
#include "platform/system.h"

namespace quilm {

bool DesktopMedia::PlayFile(const std::string& path) {
  return SoundDevice::Instance().Play(path);
}

void DesktopMedia::Beep() {
  SoundDevice::Instance().Beep();
}

bool DesktopMedia::OpenAddress(const std::string& address) {
  return OpenUrlInDesktop(address);
}

void DesktopMedia::SurfTo(const std::string& address) {
  // The browse-together window comes with its own issue; until then the desktop opens the page.
  OpenUrlInDesktop(address);
}

void DesktopMedia::SetClipboardText(const std::string& text) {
  ClipboardClear();
  ClipboardSetText(text);
}

void DesktopMedia::ShowMessage(const std::string& text) {
  MsgBox(text);
}

void InstallDesktopMedia() {
  static DesktopMedia media;
  SetMediaOutlet(&media);
}

}  // namespace quilm
