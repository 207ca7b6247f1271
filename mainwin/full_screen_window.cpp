// The full-screen chat view (QMFull).
#include "mainwin/full_screen_window.h"

#include "core/options.h"
#include "core/shared_state.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/transcript_panel.h"
#include "markup/tags.h"
#include "platform/keys.h"
#include "protocol/typed_input.h"
#include "render/media.h"
#include "render/transcript_box.h"

namespace quilm {

namespace {

constexpr int kInputHeight = 28;
constexpr int kGoWidth = 56;
constexpr int kNoticeHeight = 20;

void CaretToEnd(RichTextBox& box) {
  box.setSelStart(static_cast<long>(box.Text().size()));
}

}  // namespace

QMFullWindow::QMFullWindow() : CHT(*this), IPt(*this), GO(*this, "Normal"), ST(*this) {
  setCaption("Full Screen");
  setBorderStyle(vbBSNone);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setWindowState(vbMaximized);
  CHT.setTag("0");
  CHT.setLocked(true);  // read and selected, never typed into, like the main transcript
  CHT.setLazyLayout();
  GO.setFontBold(true);
  ST.setUseMnemonic(false);
  ST.setVisible(false);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Form_Resize(); };
  // Closing the view by the window's own close (Alt+F4 included) leaves it the way "Normal"
  // does: the transcript comes back and the menu item is unchecked. The main window's own
  // unload (and the program's end) lets it go.
  onQueryUnload = [this](int&, int mode) {
    if (mode == vbFormControlMenu && MainForm()->FSV.Checked()) MainForm()->TakeBackTranscript(*this);
  };
  CHT.onChange = [this] { CHT_Change(); };
  CHT.onClick = [this] { CHT_Click(); };
  CHT.onGotFocus = [this] { CHT_GotFocus(); };
  CHT.onLostFocus = [this] { CHT_LostFocus(); };
  CHT.onMouseDown = [this](int b, int s, float x, float y) { CHT_MouseDown(b, s, x, y); };
  CHT.onMouseMove = [this](int b, int s, float x, float y) { CHT_MouseMove(b, s, x, y); };
  CHT.onMouseUp = [this](int b, int s, float x, float y) { CHT_MouseUp(b, s, x, y); };
  GO.onClick = [this] { GO_Click(); };
  IPt.onGotFocus = [this] { IPt_GotFocus(); };
  IPt.onKeyDown = [this](int& key, int shift) { IPt_KeyDown(key, shift); };
  IPt.onKeyPress = [this](int& key) { IPt_KeyPress(key); };
  IPt.onKeyUp = [this](int& key, int shift) { IPt_KeyUp(key, shift); };
  IPt.onMouseDown = [this](int b, int s, float x, float y) { IPt_MouseDown(b, s, x, y); };
}

void QMFullWindow::Form_Load() {
  const Settings& set = TheSettings();
  Quilm& main = *MainForm();
  CHT.setFontName(set.DefFontName);
  CHT.setFontSize(set.DefFontSize);
  IPt.setFontName(set.DefFontName);
  IPt.setFontSize(set.DefFontSize);
  IPt.setFontBold(main.Bold.Value() != 0);
  IPt.setFontItalic(main.Italic.Value() != 0);
  IPt.setFontUnderline(main.Underline.Value() != 0);
  CHT.setUndoLimit(0);
  // The chat's background, as the main transcript has it.
  CHT.setBackColor(main.TXT.BackColor());
  IPt.setBackColor(main.TXT.BackColor());
  Form_Resize();
}

void QMFullWindow::Form_Resize() {
  const int w = static_cast<int>(ScaleWidth()) / kTwipsPerPixel;
  const int h = static_cast<int>(ScaleHeight()) / kTwipsPerPixel;
  const int notice = ST.Visible() ? kNoticeHeight : 0;
  const int chtHeight = std::max(0, h - kInputHeight - notice);
  CHT.Move(0, 0, PixelsToTwips(w), PixelsToTwips(chtHeight));
  ST.Move(0, PixelsToTwips(chtHeight), PixelsToTwips(w), PixelsToTwips(notice));
  IPt.Move(0, PixelsToTwips(chtHeight + notice), PixelsToTwips(std::max(0, w - kGoWidth)),
           PixelsToTwips(kInputHeight));
  GO.Move(IPt.Width(), IPt.Top(), PixelsToTwips(kGoWidth), IPt.Height());
}

void QMFullWindow::CHT_Change() {
  TrimTX(CHT, TheSettings().TrnSize);
}

void QMFullWindow::CHT_MouseMove(int, int, float x, float y) {
  Session& s = TheSession();
  s.MouseURL.clear();
  long end = 0;
  const std::string word = WordAt(CHT, x, y, end);
  const int p = FindURL(word, 0);
  if (p > 0) s.MouseURL = word.substr(static_cast<size_t>(p - 1));
  CHT.setMousePointer(s.MouseURL.empty() ? 0 : 99);
}

void QMFullWindow::CHT_Click() {
  const std::string& url = TheSession().MouseURL;
  if (!url.empty() && url[0] != '\0') OpenURL(url);
}

void QMFullWindow::CHT_GotFocus() {
  CHT.setTag("1");
}

void QMFullWindow::CHT_LostFocus() {
  CHT.setTag("0");
  CaretToEnd(CHT);
}

void QMFullWindow::CHT_MouseDown(int button, int, float x, float y) {
  Quilm& main = *MainForm();
  if (button == kRightButton) {
    // A user's name opens the user menu for that user; the selection stays for "Copy".
    long end = 0;
    const std::string word = WordAt(CHT, x, y, end);
    const HitResult hit = HitTest(word, main.Entries());
    if (!hit.name.empty()) {
      TheSession().CurUser = hit.name;
      main.PopupMenu(main.UOM);
      return;
    }
  }
  main.TXT.setTag("2");  // the main window leaves the chat data unread while the button is held
  if (button == kRightButton) {
    if (TheSession().MouseURL.empty()) {
      main.PopupMenu(main.TXO);
    } else {
      main.TURL_Click();
      main.PopupMenu(main.TURL);
    }
    // The menu ate the release: the hold ends here.
    CHT_MouseUp(button, 0, x, y);
  }
}

void QMFullWindow::CHT_MouseUp(int, int, float, float) {
  Quilm& main = *MainForm();
  const bool paused = main.PauC.Checked() || Has(TheSettings().OptC, optC::kPauseOnFocus);
  main.PauC.setChecked(!paused);
  main.CMD.setText("PCC");
}

void QMFullWindow::GO_Click() {
  MainForm()->CMD.setText("FSX");
}

void QMFullWindow::IPt_GotFocus() {
  if (CHT.Tag() != "0") CaretToEnd(CHT);
}

void QMFullWindow::IPt_KeyDown(int& keyCode, int) {
  Quilm& main = *MainForm();
  if (keyCode == vbKeyF9 && main.Voice.Visible()) main.CMD.setText("YVC1");
  if (keyCode == vbKeyF12) {
    CHT.setTag(CHT.Tag() == "0" ? "1" : "0");
    if (CHT.Tag() == "0") CaretToEnd(CHT);
  }
}

void QMFullWindow::IPt_KeyUp(int& keyCode, int) {
  Quilm& main = *MainForm();
  if (keyCode == vbKeyF9 && main.Voice.Visible()) main.CMD.setText("YVC0");
}

void QMFullWindow::IPt_KeyPress(int& keyAscii) {
  if (keyAscii != vbKeyReturn) return;
  keyAscii = 0;
  Quilm& main = *MainForm();
  // The main window sends the line from its own input line, which may hold a line the user
  // began there before: that one is put back afterwards, caret and all.
  const std::string draft = main.IPt.Text();
  const long caret = main.IPt.SelStart();
  main.IPt.setText(IPt.Text());
  main.CMD.setText("SYC");
  // A line the service's limit cut is said where the user types, until a whole line goes out.
  ShowNotice(main.ST.Caption() == kLineShortened ? kLineShortened : "");
  main.IPt.setText(draft);
  main.IPt.setSelStart(caret);
  IPt.setText("");
  IPt.setFontName(TheSettings().DefFontName);
  IPt.setFontSize(TheSettings().DefFontSize);
}

void QMFullWindow::IPt_MouseDown(int button, int, float, float) {
  if (button == kRightButton) MainForm()->PopupMenu(MainForm()->SMNU);
}

void QMFullWindow::ShowNotice(const std::string& text) {
  if (ST.Caption() == text) return;
  ST.setCaption(text);
  ST.setVisible(!text.empty());
  Form_Resize();
}

FormHolder<QMFullWindow>& QMFull() {
  static FormHolder<QMFullWindow> holder;
  return holder;
}

}  // namespace quilm
