/*
 * Routes event sounds, wave files and links to the installed MainLink. It also keeps a stack of
 * ReceivedText scopes through one file-level pointer. Each scope remembers the one it hides, so
 * scopes must end in reverse order of creation.
 */
#include "render/media.h"

#include "core/clock.h"
#include "core/shared_state.h"
#include "platform/files.h"
#include "render/main_link.h"

namespace quilm {

void PlayEvt(int slot) {
  std::string path;
  switch (EventSound(slot, &path)) {
    case SoundAction::Beep:
      TheMainLink().Beep();
      break;
    case SoundAction::PlayFile:
      PlayWav(path);
      break;
    case SoundAction::None:
      break;
  }
}

void PlayWav(const std::string& path) {
  TheMainLink().PlayFile(path);
}

namespace {

ReceivedText* innermost = nullptr;

}  // namespace

ReceivedText::ReceivedText(SenderTurns& turns) : turns_(turns), outer_(innermost) {
  innermost = this;
}

ReceivedText::~ReceivedText() {
  innermost = outer_;
}

void ReceivedText::SetSender(std::string_view sender, bool own) {
  if (!innermost) return;
  innermost->sender_ = sender;
  innermost->own_ = own;
}

bool ReceivedText::MayPlay() {
  // The conditions are tested in order, so own lines and text outside any scope never use up a
  // turn. Only other received text calls Take, at the current Timer() reading.
  return !innermost || innermost->own_ || innermost->turns_.Take(innermost->sender_, Timer());
}

void OpenURL(std::string_view url) {
  MainLink& link = TheMainLink();
  const LinkDecision d = DecideLink(url, TheSettings().OptB, FileExists);
  if (d.route == LinkRoute::Surf) {
    link.SurfTo(d.address);
    return;
  }
  // A Shell route that OpenAddress fails, and any route other than Surf or Shell, falls through to
  // the clipboard copy and the message.
  if (d.route == LinkRoute::Shell && link.OpenAddress(d.address)) return;
  std::string text(url);
  if (!text.empty() && text[0] == '\0') text.erase(0, 1);
  link.SetClipboardText(text);
  link.ShowMessage("Failed to launch associated application.  Link was copied to the clipboard instead.");
}

}  // namespace quilm
