// The format toolbar CMn: the check boxes, lists and boxes that set the style of outgoing text.
// Their values are read into Fmt when a line is styled (ReadFmt); the handlers here only make
// the input line show the chosen style, keep the colour spacing valid and keep the colour
// boxes and the blender apart.
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "editor/colour_blender.h"
#include "mainwin/quilm.h"
#include "markup/styles.h"
#include "platform/colors.h"

namespace quilm {

void Quilm::WireFormatBar() {
  CMn.setCaption("");
  Fnt.AddItem("(default)");
  FSz.AddItem("(default)");
  for (int size = 6; size <= 32; ++size) FSz.AddItem(NumText(size));
  LCD.setText("1");
  for (int i = 0; i < 16; ++i) CLC[i].setVisible(true);
  Italic.setFontItalic(true);
  Underline.setFontUnderline(true);
  Bold.setFontBold(true);
  // Placing the controls measures the captions, which loads the bar's bold and italic faces:
  // the main window is first drawn behind the first window a user types into, which need not
  // wait for them. Until then each control has a place of no size, so that showing the window
  // does not size them to their contents, which measures the same.
  for (Control* c : std::initializer_list<Control*>{&Bold, &Italic, &Underline, &Fnt, &FSz, &LCD, &Blnd,
                                                    &Rand, &NCL, &Screwed, &BackW, &AC})
    c->Move(0, 0, 0, 0);
  for (int i = 0; i < 16; ++i) CLC[i].Move(0, 0, 0, 0);
  BeforeFirstDrawn([this] { ArrangeFormatBar(); });

  Bold.onClick = [this] { Bold_Click(); };
  Italic.onClick = [this] { Italic_Click(); };
  Underline.onClick = [this] { Underline_Click(); };
  Fnt.onClick = [this] { Fnt_Click(); };
  FSz.onClick = [this] { FSz_Click(); };
  LCD.onLostFocus = [this] { LCD_LostFocus(); };
  Blnd.onClick = [this] { Blnd_Click(); };
}

namespace {

// The format bar's small face, and the one for the look-alike letters, whose accents (the dots
// of their "e") the small one loses.
constexpr double kPoints = 7;
constexpr double kAccentedPoints = 8;

// The colour a colour-tag code draws: "ESC [" + a fixed code or "#" + hex digits + "m".
long TagColour(const std::string& code) {
  std::string inner = code;
  if (inner.size() >= 3 && inner[0] == '\x1B' && inner[1] == '[' && inner.back() == 'm')
    inner = inner.substr(2, inner.size() - 3);
  const std::optional<Rgb> c = CodeColor(inner);
  if (!c) return RGB(192, 192, 192);
  return RGB(c->red, c->green, c->blue);
}

}  // namespace

void Quilm::ArrangeFormatBar() {
  // Three rows in the bar's fixed size, in a small font so every control fits: the text style
  // and font boxes; the sixteen colour boxes (each showing its colour), the colour spacing and
  // the colour choices; the text effects.
  // A row is as high as a check box's mark, and the last one ends above the bar's frame line.
  constexpr int kRow = 14 * kTwipsPerPixel;
  constexpr int kGap = 2 * kTwipsPerPixel;
  const int barWidth = kToolbarWidth * kTwipsPerPixel;
  int x = kGap, y = 0;
  auto put = [&](Control& c, int width, double points = kPoints) {
    c.setFontSize(points);
    if (x + width > barWidth && x > kGap) {
      x = kGap;
      y += kRow;
    }
    c.Move(x, y, width, kRow);
    x += width + kGap;
  };
  auto boxWidth = [&](CheckBox& c, double points = kPoints) {
    c.setFontSize(points);
    return c.CaptionWidth();
  };
  put(Bold, boxWidth(Bold));
  put(Italic, boxWidth(Italic));
  put(Underline, boxWidth(Underline));
  put(Fnt, 125 * kTwipsPerPixel);
  put(FSz, 60 * kTwipsPerPixel);
  x = barWidth;  // the colours start their own row
  for (int i = 0; i < 16; ++i) {
    CLC[i].setCaption("");
    put(CLC[i], 13 * kTwipsPerPixel);
  }
  ColourFormatBar();
  put(LCD, 20 * kTwipsPerPixel);
  put(Blnd, boxWidth(Blnd));
  put(Rand, boxWidth(Rand));
  x = barWidth;  // the effects start their own row
  put(NCL, boxWidth(NCL));
  put(Screwed, boxWidth(Screwed, kAccentedPoints), kAccentedPoints);
  put(BackW, boxWidth(BackW));
  put(AC, boxWidth(AC));
}

void Quilm::ColourFormatBar() {
  // Until the colour tags are set up the boxes stay grey.
  const auto& tags = TheSettings().ColorTags;
  for (int i = 0; i < 16; ++i) {
    const std::string& code = tags[static_cast<size_t>(i)].Code;
    if (!code.empty()) CLC[i].setBackColor(TagColour(code));
  }
}

void Quilm::RestyleInput(const std::function<void()>& apply) {
  // The whole line takes the style; the caret and the selection stay where they were.
  const int start = IPt.SelStart();
  const int length = IPt.SelLength();
  apply();
  IPt.setSelStart(start);
  IPt.setSelLength(length);
}

void Quilm::Bold_Click() {
  RestyleInput([this] { IPt.setFontBold(Bold.Value() != 0); });
}

void Quilm::Italic_Click() {
  RestyleInput([this] { IPt.setFontItalic(Italic.Value() != 0); });
}

void Quilm::Underline_Click() {
  RestyleInput([this] { IPt.setFontUnderline(Underline.Value() != 0); });
}

void Quilm::Fnt_Click() {
  if (!Has(TheSettings().OptC, optC::kInputTakesStyle)) return;
  RestyleInput([this] { IPt.setFontName(Fnt.ListIndex() <= 0 ? TheSettings().DefFontName : Fnt.Text()); });
}

void Quilm::FSz_Click() {
  if (!Has(TheSettings().OptC, optC::kInputTakesStyle)) return;
  const bool byDefault = FSz.ListIndex() <= 0;
  RestyleInput(
      [this, byDefault] { IPt.setFontSize(byDefault ? TheSettings().DefFontSize : Val(FSz.Text())); });
  rects_.IPt.height = InputHeightFor(byDefault ? 0 : static_cast<int>(Val(FSz.Text())));
  rects_.iptls.height = rects_.IPt.height - 6;
  Form_Resize();
}

void Quilm::LCD_LostFocus() {
  if (Val(LCD.Text()) == 0) LCD.setText("1");
}

void Quilm::Blnd_Click() {
  if (Blnd.Value() != 0) {
    if (Visible()) ShowWindowNamed("CB", vbModal);
    // Blending needs colours: without any in the blender's queue the box unchecks itself (and
    // runs this again). At start-up the blender is not made yet: the settings stand for it,
    // and what making it publishes is published from them.
    const CBWindow* blender = CB().IfLoaded();
    if (!blender) PublishBlenderChoice();
    if ((blender ? blender->Colors.ListCount() : BlenderChoiceLength()) == 0) Blnd.setValue(0);
  }
  const bool colours = Blnd.Value() == 0;
  for (int i = 0; i < 16; ++i) CLC[i].setEnabled(colours);
  Rand.setEnabled(colours);
  LCD.setEnabled(colours);
}

void Quilm::ReadFmt() {
  Fmt.NCL = NCL.Value() != 0;
  Fmt.BackW = BackW.Value() != 0;
  Fmt.Screwed = Screwed.Value() != 0;
  Fmt.AC = AC.Value() != 0;
  for (int i = 0; i < 16; ++i) Fmt.CLC[static_cast<size_t>(i)] = CLC[i].Value() != 0;
  Fmt.LCD = LCD.Text();
  Fmt.Rand = Rand.Value() != 0;
  Fmt.Blnd = Blnd.Value() != 0;
  Fmt.Bold = Bold.Value() != 0;
  Fmt.Italic = Italic.Value() != 0;
  Fmt.Underline = Underline.Value() != 0;
  Fmt.FntEnabled = Fnt.Enabled();
  Fmt.FntIndex = Fnt.ListIndex();
  Fmt.FntText = Fnt.Text();
  Fmt.FSzEnabled = FSz.Enabled();
  Fmt.FSzIndex = FSz.ListIndex();
  Fmt.FSzText = FSz.Text();
  // The blender's mode as its buttons show it (smooth until it has been opened in this run).
  const CBWindow* blender = CB().IfLoaded();
  Fmt.BlendAlternate = blender && blender->BLOP[1].Value();
}

}  // namespace quilm

namespace quilm {

void Quilm::ShowStatusHint(const std::string& control, const std::string& extra) {
  ST.setCaption(Hint(control) + extra);
}

void Quilm::WireHints() {
  const auto hint = [this](Control& control, const char* name) {
    control.onMouseMove = [this, name](int, int, float, float) { ShowStatusHint(name); };
  };
  hint(AC, "AC");
  hint(BackW, "BackW");
  hint(Blnd, "Blnd");
  hint(Bold, "Bold");
  hint(Italic, "Italic");
  hint(Underline, "Underline");
  hint(LCD, "LCD");
  hint(NCL, "NCL");
  hint(Rand, "Rand");
  hint(Screwed, "Screwed");
  hint(BPref, "BPref");
  hint(CM, "CM");
  hint(Cncl, "Cncl");
  hint(RoomC, "RoomC");
  hint(Pagr, "Pagr");
  hint(Grafi, "Grafi");
  hint(UsrOn, "UsrOn");
  hint(IPt, "IPt");
  hint(Say[0], "Say0");
  hint(Say[1], "Say1");
  hint(ST, "ST");
  hint(vcT, "vcT");
  hint(VCUlc, "VCUlc");
  hint(vcM, "vcM");
  hint(vcU, "vcU");
  for (int i = 0; i < 16; ++i) {
    CLC[i].onMouseMove = [this, i](int, int, float, float) {
      ST.setCaption("Select/deselect this color (" + TheSettings().ColorTags[static_cast<size_t>(i)].Tag +
                    ")");
    };
  }
  Emote.onMouseMove = [this](int, int, float, float) {
    ST.setCaption("These are the emotions you can use.  " + Emote.Text());
  };
  CEmo.onMouseMove = [this](int, int, float, float) {
    ST.setCaption("These are the custom emotions you can use.  " + CEmo.Text());
  };
  Macros.onMouseMove = [this](int, int, float, float) {
    ST.setCaption("These are your macros! Double-click and see what happens...  " + Macros.Text());
  };
  // The raw-data window hides behind a right-click with Shift, Ctrl or Alt on the status line.
  ST.onMouseDown = [this](int button, int shift, float, float) {
    if (button == kRightButton && shift != 0) ShowWindowNamed("DispRaw");
  };
  // Another window's hint goes when that window is closed: it would name a control no longer
  // there. The main window of the moment hears of it (a window outlives the one it was made by).
  SetFormHiddenHook([](Form& form) {
    if (Quilm* main = MainForm().IfLoaded()) main->link_.FormHidden(form);
  });
}

}  // namespace quilm
