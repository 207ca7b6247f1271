// The font changer "Font Changer" (FontC).
#include "prefs/font_changer_window.h"

#include "core/numbers.h"
#include "core/shared_state.h"
#include "platform/list_box.h"
#include "platform/richtext/rich_text_box.h"
#include "platform/system.h"
#include "prefs/rules/font_words.h"
#include "render/main_link.h"

namespace quilm {

namespace {

// Shows a control's help text in the main window's status line while the pointer is over the
// control.
void Hint(const char* text) {
  TheMainLink().SetStatusText(text);
}

}  // namespace

FontCWindow::FontCWindow()
    : LBL([this](int) { return std::make_unique<Label>(*this); }),
      FC(*this, "0"),
      Fonts(*this, true),
      Samp(*this, "The quick brown fox jumpes over the lazy dog.  ABC123"),
      CBx([this](int i) {
        // Index 0 is the chat choice; any other index builds the "Other Boxes" button.
        return std::make_unique<OptionButton>(*this, i == 0 ? "Chat Scrn" : "Other Boxes");
      }),
      FS(*this),
      Aply(*this, "&Apply"),
      Cncl(*this, "Cancel"),
      GO(*this, "OK"),
      Skin(*this) {
  setCaption("Font Changer");
  // The controls stand where the layout puts them in twips; a smaller face keeps their captions
  // within them.
  setFontSize(8);
  setBorderStyle(vbFixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpScreen);
  Move(Left(), Top(), 4455, 2985);
  LBL.Add(0).setCaption("Fonts:");
  LBL[0].Move(120, 0, 495, 225);
  FC.Move(615, 0, 1000, 225);
  Fonts.Move(120, 225, 1935, 2655);
  Fonts.setWrapLongRows(true);  // a long family name shows whole
  LBL.Add(1).setCaption("Font sample:");
  LBL[1].Move(2160, 0, 1500, 210);
  Samp.Move(2160, 210, 2175, 1440);
  Samp.setAlignment(2);
  Samp.setWordWrap(true);
  Samp.setBackStyle(0);
  Samp.setFontName("Arial");
  Samp.setFontSize(9.75);
  Samp.setToolTipText("This is a sample of your selected font settings.");
  CBx.Add(0).Move(2145, 1680, 1050, 210);
  CBx.Add(1).Move(3195, 1680, 1245, 210);  // to the window's edge, which its caption nearly reaches
  // The chat choice is selected at the start, matching the CBx_Click(0) that Form_Load runs.
  CBx[0].setValue(true);
  LBL.Add(2).setCaption("Font size:");
  LBL[2].Move(2160, 1890, 1000, 225);
  FS.Move(2160, 2130, 1005, 285);
  FS.setText("10");
  Aply.Move(3240, 2130, 1095, 315);
  Cncl.Move(2160, 2490, 1005, 375);
  Cncl.setCancel(true);
  GO.Move(3240, 2490, 1095, 375);
  GO.setFontBold(true);
  GO.setDefault(true);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Skin.Refresh(); };
  for (int i = 0; i < 2; ++i) CBx[i].onClick = [this, i] { CBx_Click(i); };
  FS.onChange = [this] { FontChanged(); };
  Fonts.onClick = [this] { FontChanged(); };
  Aply.onClick = [this] { Aply_Click(); };
  // OK applies both choices first, then hides like Cancel.
  GO.onClick = [this] {
    Aply_Click();
    Hide();
  };
  Cncl.onClick = [this] { Hide(); };
  Aply.onMouseMove = [](int, int, float, float) {
    Hint("Click this to apply the selected font setting w/o closing this font box.");
  };
  Cncl.onMouseMove = [](int, int, float, float) {
    Hint("Closes this font box w/o using the selected font.");
  };
  Fonts.onMouseMove = [](int, int, float, float) {
    Hint("This is a list of all the fonts installed on your system.");
  };
  FS.onMouseMove = [](int, int, float, float) { Hint("Use this to change the size of the font."); };
  GO.onMouseMove = [](int, int, float, float) { Hint("Click this to use the selected font settings."); };
  Samp.onMouseMove = [](int, int, float, float) {
    Hint("This is an example of the selected font settings.");
  };
}

void FontCWindow::Form_Load() {
  // The list is cleared before refilling, so a window loaded again holds each face once; the count
  // label then shows how many were added.
  setScreenMousePointer(vbHourglass);
  Fonts.Clear();
  // The faces the main window's font box lists after its "(default)".
  for (const std::string& face : FontFamilies()) Fonts.AddItem(face);
  setScreenMousePointer(vbDefault);
  FC.setCaption(NumText(Fonts.ListCount()));
  CBx_Click(0);
}

void FontCWindow::CBx_Click(int index) {
  // Each click rebuilds both pairs from the main window, so a choice not yet applied gives way to
  // what the window now shows; the list pair keeps its old value when there is no link list.
  const Settings& set = TheSettings();
  MainLink& main = TheMainLink();
  // The chat font at the transcript's selection; a selection of several fonts has none, and
  // then the chat font stands.
  chat_ = {set.DefFontName, set.DefFontSize};
  if (RichTextBox* txt = main.TranscriptBox()) {
    if (const auto name = txt->SelFontName()) chat_.name = *name;
    if (const auto size = txt->SelFontSize()) chat_.size = CLng(*size);
  }
  if (ListBox* urls = main.LinkList()) list_ = {urls->FontName(), CLng(urls->FontSize())};
  const Pair chosen = index == 0 ? chat_ : list_;
  std::vector<std::string> faces;
  for (int i = 0; i < Fonts.ListCount(); ++i) faces.push_back(Fonts.List(i));
  // choosing_ lets FontChanged update the sample without writing the list selection and size back
  // into a pair while they are being set from it.
  choosing_ = true;
  // A face not in the list (FindFont below 0) leaves the list's selection where it was.
  if (const int at = FindFont(faces, chosen.name); at >= 0) Fonts.setListIndex(at);
  FS.setText(NumText(chosen.size));
  FontChanged();
  choosing_ = false;
}

void FontCWindow::FontChanged() {
  const std::string field = SizeFieldText(FS.Text());
  if (FS.Text() != field) FS.setText(field);  // runs this again with the clean text
  const double size = Val(field);
  Samp.setFontName(Fonts.Text());
  // The sample takes only sizes above 0 and below 1639; any other size leaves its size unchanged.
  if (size > 0 && size < 1639) Samp.setFontSize(size);
  // The sample always shows the face plain, without bold, italic or underline.
  Samp.setFontBold(false);
  Samp.setFontItalic(false);
  Samp.setFontUnderline(false);
  if (choosing_) return;
  // The edit goes to the pair of the selected option: chat when option 0 is on, otherwise the list
  // pair.
  Pair& pair = CBx[0].Value() ? chat_ : list_;
  pair.name = Fonts.Text();
  // A size that PairSize cannot turn into a whole number leaves the pair's size as it was; the
  // name is still taken.
  if (const auto whole = PairSize(field)) pair.size = *whole;
}

void FontCWindow::Aply_Click() {
  // Both pairs are sent on every apply, whichever option is selected: FD carries the chat font and
  // FB the list font.
  MainLink& main = TheMainLink();
  main.Command(FontWord("FD", chat_.name, chat_.size));
  main.Command(FontWord("FB", list_.name, list_.size));
}

FormHolder<FontCWindow>& FontC() {
  // A function-local static, built on the first call and shared by every later one.
  static FormHolder<FontCWindow> holder;
  return holder;
}

}  // namespace quilm
