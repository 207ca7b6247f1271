// The transcript: the chat display TXT, the renderer's hidden scratch box TmTX and the list of
// links seen in chat URLs. Its Tag is the pause tag: "0" follow, "1" paused, "2" while a mouse
// button is held in it.
#include "render/transcript.h"
#include "core/shared_state.h"
#include "mainwin/quilm.h"

namespace quilm {

void Quilm::WireTranscript() {
  TXT.setContainer(this);
  TmTX.setContainer(this);
  TmTX.setVisible(false);
  TXT.setTag("0");
  URLs.setVisible(false);
  // Lines come from the chat only: the keyboard selects and copies but never edits, and
  // neither box keeps an undo history of what the renderer wrote (it would grow with every
  // line and let Ctrl+Z take other users' lines away).
  TXT.setLocked(true);
  TXT.setUndoLimit(0);
  TmTX.setUndoLimit(0);
  TXT.setStickToEnd(true);
  TXT.onChange = [this] { TXT_Change(); };
  TXT.onScroll = [this] { TXT_Scroll(); };
}

void Quilm::TXT_Change() {
  // Each cut is a change of its own, so the trimming repeats until the rich text is short
  // enough.
  if (TXT.TextRTFLength() >= TheSettings().TrnSize) TrimTX(TXT);
}

void Quilm::TXT_Scroll() {
  // The wheel scrolls the transcript without giving it the focus: scrolling away from the end
  // holds the view as the focus does, and scrolling back to the end lets it follow again.
  if (TXT.Tag() == "0") heldByScroll_ = false;  // followed again by other means meanwhile
  if (TXT.Tag() == "0" && !TXT.AtEnd()) {
    TXT.setTag("1");
    heldByScroll_ = true;
  } else if (heldByScroll_ && TXT.Tag() == "1" && TXT.AtEnd()) {
    TXT.setTag("0");
    heldByScroll_ = false;
  }
}

bool Quilm::Held() {
  if (TXT.Tag() == "2") return true;
  const RichTextBox* full = link_.FullViewBox();
  return full && full->Tag() == "2";
}

}  // namespace quilm
