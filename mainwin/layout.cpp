// The main window's layout: Form_Resize places every panel by the fixed-margin rule of
// mainwin/rules/layout.h, and the four splitter bars RsZ change the free sizes it leaves to the
// user (Free, kept in the preferences).
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "mainwin/quilm.h"

namespace quilm {

namespace {

void Place(Control& control, const Rect& r) {
  control.Move(PixelsToTwips(r.left), PixelsToTwips(r.top), PixelsToTwips(r.width), PixelsToTwips(r.height));
}

}  // namespace

void Quilm::WireLayout() {
  for (int i = 0; i < 4; ++i) {
    Label& bar = RsZ.Add(i);
    bar.setCaption("");
    bar.setBackColor(0);  // black, seen only while dragged
    bar.setBackStyle(0);
    bar.setMousePointer(i < 2 ? 9 : 7);
    bar.onMouseDown = [this, i](int button, int shift, float x, float y) {
      RsZ_MouseDown(i, button, shift, x, y);
    };
    bar.onMouseMove = [this, i](int button, int shift, float x, float y) {
      RsZ_MouseMove(i, button, shift, x, y);
    };
    bar.onMouseUp = [this, i](int button, int shift, float x, float y) {
      RsZ_MouseUp(i, button, shift, x, y);
    };
  }
  Form_Resize();
  onResize = [this] { Form_Resize(); };
}

void Quilm::Form_Resize() {
  ++layouts_;
  LayoutInput in;
  in.width = static_cast<int>(ScaleWidth()) / kTwipsPerPixel;
  in.height = static_cast<int>(ScaleHeight()) / kTwipsPerPixel;
  in.minimised = WindowState() == vbMinimized;
  in.free = Free;
  in.inputHeight = rects_.IPt.height;
  in.voiceShown = Voice.Visible();
  in.askShown = Say[1].Visible();
  const LayoutResult result = Layout(rects_, in);
  if (result.repaintSkin) Skin.Refresh();
  rects_ = result.rects;
  const MainRects& r = rects_;
  Place(TXT, r.TXT);
  Place(Emote, r.Emote);
  Place(CEmo, r.CEmo);
  // The custom emotions and the built-in ones share one place; the option says which shows.
  const bool custom = Has(TheSettings().OptA, optA::kUseCustomEmotions);
  if (Emote.Visible() || CEmo.Visible()) {
    Emote.setVisible(!custom);
    CEmo.setVisible(custom);
  }
  Place(Macros, r.Macros);
  Place(Users, r.Users);
  Place(URLs, r.URLs);
  Place(CMn, r.CMn);
  Place(Voice, r.Voice);
  Place(CM, r.CM);
  Place(Grafi, r.Grafi);
  Place(BPref, r.BPref);
  Place(UsrOn, r.UsrOn);
  Place(RoomC, r.RoomC);
  Place(Pagr, r.Pagr);
  Place(IPt, r.IPt);
  Place(iptls, r.iptls);
  Place(Say[0], r.Say0);
  Place(Say[1], r.Say1);
  Place(PMU, r.PMU);
  Place(Cncl, r.Cncl);
  Place(Tool, r.Tool);
  Place(ST, {r.Tool.left + 2, r.Tool.top + 2, std::max(0, r.Tool.width - 4), std::max(0, r.Tool.height - 4)});
  ST.ZOrder(0);
  TXT.setRightMargin(PixelsToTwips(std::max(0, r.txtRightMargin)));
  for (int i = 0; i < 4; ++i) Place(RsZ[i], r.RsZ[static_cast<size_t>(i)]);
  // Last: a window narrower than that is widened at once, and laid out again inside this call.
  if (!in.minimised)
    setMinimumSize(PixelsToTwips(result.leastWidth),
                   Height() - static_cast<int>(ScaleHeight()) + PixelsToTwips(result.leastHeight));
}

void Quilm::RsZ_MouseDown(int index, int, int, float x, float y) {
  dragBar_ = index;
  pressX_ = static_cast<float>(CLng(x));
  pressY_ = static_cast<float>(CLng(y));
  RsZ[index].setBackStyle(1);
}

void Quilm::RsZ_MouseMove(int index, int button, int, float x, float y) {
  if (index != dragBar_ || button != kLeftButton) return;
  Rect& bar = rects_.RsZ[static_cast<size_t>(index)];
  if (index < 2)
    bar.left = DragPosition(bar.left, pressX_, x);
  else
    bar.top = DragPosition(bar.top, pressY_, y);
  Place(RsZ[index], bar);
}

void Quilm::RsZ_MouseUp(int index, int, int, float, float) {
  const int dragged = dragBar_;
  dragBar_ = -1;
  if (index != dragged) return;
  const Rect& bar = rects_.RsZ[static_cast<size_t>(index)];
  const int hidden = ListsHiddenByRelease(index);
  if (hidden & 1) {
    CEmo.setVisible(false);
    Emote.setVisible(false);
  }
  if (hidden & 2) Macros.setVisible(false);
  if (hidden & 4) {
    Users.setVisible(false);
    URLs.setVisible(false);
  }
  const int width = static_cast<int>(ScaleWidth()) / kTwipsPerPixel;
  Free = ReleaseBar(index, index < 2 ? bar.left : bar.top, width, rects_.TXT.height, Free);
  // Shown again before the layout, which puts the right one of the emotion lists in front.
  Emote.setVisible(true);
  Macros.setVisible(true);
  Users.setVisible(true);
  URLs.setVisible(true);
  Form_Resize();
  RsZ[index].setBackStyle(0);
}

}  // namespace quilm
