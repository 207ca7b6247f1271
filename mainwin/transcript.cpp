// The transcript: the chat display TXT, the renderer's hidden scratch box TmTX, what the pointer
// finds in the transcript (a link or a user's name), its pause state (the Tag, PauseTag: "0"
// follow, "1" paused, "2" a mouse button held, which leaves the chat data unread), its menus
// TXO and TURL, trimming and saving. The link list URLs and its menu are in transcript_menus.cpp.
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "mainwin/full_screen_window.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/transcript_panel.h"
#include "platform/keys.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "render/controls/file_picker.h"
#include "render/media.h"
#include "render/transcript_box.h"

namespace quilm {

namespace {

bool PauseOnFocus() {
  return Has(TheSettings().OptC, optC::kPauseOnFocus);
}

void CaretToEnd(RichTextBox& box) {
  box.setSelStart(static_cast<long>(box.Text().size()));
}

}  // namespace

void Quilm::WireTranscript() {
  TXT.setContainer(this);
  TmTX.setContainer(this);
  TmTX.setVisible(false);
  TXT.setTag("0");
  TXT.onMouseMove = [this](int b, int s, float x, float y) { TXT_MouseMove(b, s, x, y); };
  TXT.onClick = [this] { TXT_Click(); };
  TXT.onMouseDown = [this](int b, int s, float x, float y) { TXT_MouseDown(b, s, x, y); };
  TXT.onMouseUp = [this](int b, int s, float x, float y) { TXT_MouseUp(b, s, x, y); };
  TXT.onGotFocus = [this] { TXT_GotFocus(); };
  TXT.onLostFocus = [this] { TXT_LostFocus(); };
  TXT.onKeyDown = [this](int& key, int shift) { TXT_KeyDown(key, shift); };
  TXT.onKeyUp = [this](int& key, int shift) { TXT_KeyUp(key, shift); };
  TXT.onChange = [this] { TXT_Change(); };
  // Lines come from the chat only: the keyboard selects and copies but never edits, and
  // neither box keeps an undo history of what the renderer wrote (it would grow with every
  // line and let Ctrl+Z take other users' lines away).
  TXT.setLocked(true);
  TXT.setUndoLimit(0);
  TmTX.setUndoLimit(0);
  TXT.setStickToEnd(true);
  TXT.setLazyLayout();
  TXT.onChange = [this] { TXT_Change(); };
  TXT.onScroll = [this] { TXT_Scroll(); };
}

void Quilm::TXT_Change() {
  // Cut while the rich text is too long; the cut is a change of its own, which finds it short
  // enough.
  TrimTX(TXT, TheSettings().TrnSize);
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

RichTextBox& Quilm::ShownTranscript() {
  if (FSV.Checked() && QMFull().IfLoaded()) return QMFull()->CHT;
  return TXT;
}

// ---------------------------------------------------------------------------------------------
// Pointer, clicks and the pause state

void Quilm::TXT_MouseMove(int, int, float x, float y) {
  Session& s = TheSession();
  long end = 0;
  const HitResult hit = HitTest(WordAt(TXT, x, y, end), Entries());
  s.MouseURL = hit.url;
  MouseName = hit.name;
  if (!hit.url.empty()) {
    TXT.setMousePointer(99);
    ST.setCaption("Click to go to '" + hit.url + "'...");
    return;
  }
  ST.setCaption("This is the chat screen.");
  TXT.setMousePointer(hit.name.empty() ? 0 : 10);
}

void Quilm::TXT_Click() {
  const std::string& url = TheSession().MouseURL;
  if (!url.empty() && url[0] != '\0') OpenURL(url);
  if (MouseName.empty()) return;
  for (int i = 0; i < Users.ListCount(); ++i) {
    if (Users.List(i) == MouseName) {
      Users.setListIndex(i);
      Users.Redraw();  // setting the index alone draws nothing
      break;
    }
  }
}

void Quilm::TXT_MouseDown(int button, int, float, float) {
  if (button == kRightButton && !MouseName.empty()) {
    TheSession().CurUser = MouseName;
    PopupMenu(UOM);
    return;
  }
  TXT.setTag(TranscriptPress({TXT.Tag(), PauC.Checked()}, false).tag);
  if (button != kRightButton) return;
  if (TheSession().MouseURL.empty()) {
    PopupFromTranscript(TXO);
  } else {
    TURL_Click();
    PopupFromTranscript(TURL);
  }
}

void Quilm::PopupFromTranscript(Menu& menu) {
  PopupMenu(menu);
  // The menu took the button's release: without this the chat socket would stay unread.
  if (TXT.Tag() == "2") TXT_MouseUp(kRightButton, 0, 0, 0);
}

void Quilm::SetPaused(bool paused) {
  PauC.setChecked(!paused);
  PauC_Click();
}

void Quilm::PauC_Click() {
  const PauseState s = PauseToggle({TXT.Tag(), PauC.Checked()});
  PauC.setChecked(s.checked);
  tPauC.setChecked(s.checked);
  TXT.setTag(s.tag);
}

void Quilm::TXT_MouseUp(int, int, float, float) {
  SetPaused(TranscriptRelease({TXT.Tag(), PauC.Checked()}, PauseOnFocus()).checked);
}

void Quilm::TXT_GotFocus() {
  if (PauseOnFocus()) SetPaused(true);
}

void Quilm::TXT_LostFocus() {
  if (PauseOnFocus()) SetPaused(false);
}

void Quilm::IPt_GotFocus() {
  bool caretToEnd = false;
  TXT.setTag(InputFocus({TXT.Tag(), PauC.Checked()}, caretToEnd).tag);
  if (caretToEnd) CaretToEnd(TXT);
}

void Quilm::TXT_KeyDown(int& keyCode, int) {
  if ((keyCode == vbKeyF9 || keyCode == vbKeyF9 + 1) && Voice.Visible()) vcT_MouseDown(kLeftButton, 0, 0, 0);
}

void Quilm::TXT_KeyUp(int& keyCode, int) {
  if (!Voice.Visible()) return;
  if (keyCode == vbKeyF9) vcT_MouseUp(kLeftButton, 0, 0, 0);
  if (keyCode == vbKeyF9 + 1) vcT_MouseUp(kLeftButton, kShiftMask, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// The link menu and the transcript menu

void Quilm::TURL_Click() {
  const LinkMenu menu = PrepareLinkMenu(TheSession().MouseURL);
  TheSession().MouseURL = menu.mouseUrl;
  TUG.setCaption(menu.go.caption);
  TUG.setEnabled(menu.go.enabled);
  TCU.setEnabled(menu.copy.enabled);
}

void Quilm::TUG_Click() {
  const std::string& url = TheSession().MouseURL;
  if (Len(url) < 2) return;
  OpenURL(url.substr(1));
}

void Quilm::TCU_Click() {
  const std::string& url = TheSession().MouseURL;
  ClipboardClear();
  ClipboardSetText(url.empty() ? url : url.substr(1));
}

void Quilm::TCP_Click() {
  ClipboardSetText(ShownTranscript().SelText());
}

void Quilm::TCA_Click() {
  TXT.setTextRTF("");
  if (QMFullWindow* full = QMFull().IfLoaded()) full->CHT.setTextRTF("");
}

void Quilm::TFT_Click() {
  ShowWindowNamed("FontC", vbModal);
}

void Quilm::Tst_Click() {
  const int answer =
      MsgBox("Do you want to save the transcript in Rich Text Format (RTF)? If 'No' then in plain text.",
             vbYesNoCancel | vbQuestion, "Save transcript.");
  if (answer != vbYes && answer != vbNo) return;
  const std::string extension = answer == vbYes ? "RTF" : "TXT";
  const std::string chosen = PickPath({PickerMode::kAll, "Quilm." + extension, "", {}, "transcript"}, this);
  const std::string path = SavePath(chosen, extension);
  if (path.empty()) return;
  // The box writes a complete new file before it replaces an old one.
  if (!ShownTranscript().SaveFile(path, answer == vbYes ? rtfRTF : rtfText))
    MsgBox("Error: I had a problen saving the file.", vbOKOnly);
}

}  // namespace quilm
