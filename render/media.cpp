#include "render/media.h"

#include "core/shared_state.h"

namespace quilm {
namespace {

MediaOutlet*& Outlet() {
  static MediaOutlet* outlet = nullptr;
  return outlet;
}

}  // namespace

void SetMediaOutlet(MediaOutlet* outlet) {
  Outlet() = outlet;
}

MediaOutlet* TheMediaOutlet() {
  return Outlet();
}

void PlayEvt(int slot) {
  std::string path;
  switch (EventSound(slot, &path)) {
    case SoundAction::Beep:
      if (Outlet()) Outlet()->Beep();
      break;
    case SoundAction::PlayFile:
      PlayWav(path);
      break;
    case SoundAction::None:
      break;
  }
}

void PlayWav(const std::string& path) {
  if (Outlet()) Outlet()->PlayFile(path);
}

void OpenURL(std::string_view url) {
  MediaOutlet* out = Outlet();
  if (!out) return;
  const LinkDecision d = DecideLink(url, TheSettings().OptB);
  if (d.route == LinkRoute::Surf) {
    out->SurfTo(d.address);
    return;
  }
  if (d.route == LinkRoute::Shell && out->OpenAddress(d.address)) return;
  std::string text(url);
  if (!text.empty() && text[0] == '\0') text.erase(0, 1);
  out->SetClipboardText(text);
  out->ShowMessage("Failed to launch associated application.  Link was copied to the clipboard instead.");
}

}  // namespace quilm
