// The transcript: the chat display TXT, the renderer's hidden scratch box TmTX and the list of
// links seen in chat URLs. Its Tag is the pause tag: "2" while a mouse button is held in it.
#include "render/transcript.h"
#include "mainwin/quilm.h"

namespace quilm {

void Quilm::WireTranscript() {
  TXT.setContainer(this);
  TmTX.setContainer(this);
  TmTX.setVisible(false);
  TXT.setTag("0");
  URLs.setVisible(false);
}

bool Quilm::Held() {
  if (TXT.Tag() == "2") return true;
  const RichTextBox* full = link_.FullViewBox();
  return full && full->Tag() == "2";
}

}  // namespace quilm
