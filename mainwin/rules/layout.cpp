/*
 * Computes the main window's control rectangles from the client size, the four sizes the splitter
 * bars own and which optional panels are shown, and turns splitter drags into new sizes. Layout
 * starts from the previous rectangles, so a refused negative size keeps the old one and later
 * steps build on it. It fills the top band (transcript, emotion column, user column), then the
 * toolbar and button block under the transcript, then the input row and status line at the bottom,
 * then the splitter hit areas and the least client size. DragPosition gives a bar's pixel position
 * while dragging; ReleaseBar turns the final position into new FreeSizes for the next Layout call.
 */
#include "mainwin/rules/layout.h"

#include <algorithm>
#include <cmath>

namespace quilm {
namespace {

// A control refuses a negative size and keeps the one it had.
void SetWidth(Rect& r, int width) {
  // Zero is accepted, so a control may shrink to nothing; only a negative value is refused.
  if (width >= 0) r.width = width;
}
void SetHeight(Rect& r, int height) {
  if (height >= 0) r.height = height;
}
void MoveTo(Rect& r, int left, int top) {
  r.left = left;
  r.top = top;
}

}  // namespace

// Only sizes are set and every position stays 0; the sizes given as 0 are ones Layout computes
// from the window.
MainRects DesignRects() {
  MainRects r;
  const auto size = [](Rect& rect, int width, int height) {
    rect.width = width;
    rect.height = height;
  };
  const FreeSizes free;
  size(r.Emote, free.emoteWidth, 0);
  size(r.CEmo, free.emoteWidth, 0);
  size(r.Macros, free.emoteWidth, free.macroHeight);
  size(r.Users, free.userWidth, 0);
  size(r.URLs, free.userWidth, free.linkHeight);
  size(r.CMn, kToolbarWidth, kToolbarHeight);
  size(r.Voice, kVoiceWidth, kVoiceHeight);
  size(r.CM, 69, 21);
  size(r.Grafi, 60, 21);
  size(r.BPref, 57, 21);
  size(r.UsrOn, 62, 21);
  size(r.RoomC, 186, 21);
  size(r.Pagr, 62, 21);
  size(r.IPt, 0, kInputDesignHeight);
  size(r.iptls, kHistoryButtonWidth, 21);
  size(r.Say0, 52, kSayHeight);
  size(r.Say1, 52, kSayHeight);
  size(r.PMU, 72, kSayHeight);
  size(r.Cncl, 50, kSayHeight);
  size(r.Tool, 0, kStatusHeight);
  return r;
}

LayoutResult Layout(const MainRects& previous, const LayoutInput& in) {
  LayoutResult result;
  result.repaintSkin = !in.minimised;
  // Starting from `previous` is what lets a refused width or height fall back to the last good
  // value.
  MainRects r = previous;
  const FreeSizes& f = in.free;
  const int W = in.width, H = in.height;

  MoveTo(r.TXT, 5, 5);
  const int m = r.TXT.left;
  // Four margins span the row: W = 800 gives 800 - 71 - 175 - 20 = 534, Emote starts at 544 and
  // ends at 615, and Users starts at 620 and ends at 795.
  SetWidth(r.TXT, W - f.emoteWidth - f.userWidth - 4 * m);
  SetWidth(r.Emote, f.emoteWidth);
  MoveTo(r.Emote, 2 * m + r.TXT.width, r.TXT.top);
  MoveTo(r.CEmo, r.Emote.left, r.Emote.top);
  SetWidth(r.Users, f.userWidth);
  MoveTo(r.Users, W - f.userWidth - m, r.TXT.top);
  SetHeight(r.IPt, in.inputHeight);
  // Tool's height comes from `previous` (19 from DesignRects); with H = 600 and an input height of
  // 27 this gives 600 - 43 - 27 - 19 - 25 = 486.
  SetHeight(r.TXT, H - kToolbarHeight - r.IPt.height - r.Tool.height - 5 * m);
  SetHeight(r.Emote, r.TXT.height - f.macroHeight - m);
  SetHeight(r.CEmo, r.Emote.height);
  SetHeight(r.Users, r.TXT.height - m - f.linkHeight);
  MoveTo(r.CMn, m, r.TXT.Bottom() + m);
  MoveTo(r.Voice, r.CMn.Right() + m, r.CMn.top);

  // The button block starts right of the voice panel only when the panel is shown; otherwise it
  // starts right of the format bar.
  const int x0 = in.voiceShown ? r.Voice.Right() : r.CMn.Right();
  MoveTo(r.CM, x0 + m, r.CMn.top);
  MoveTo(r.Grafi, r.CM.Right(), r.CM.top);
  MoveTo(r.BPref, r.Grafi.Right(), r.CM.top);
  // The second button row hangs under CM. Pagr and UsrOn both start 186 px right of CM.left: RoomC
  // is 186 wide, and CM, Grafi and BPref add up to 69 + 60 + 57 = 186.
  MoveTo(r.RoomC, r.CM.left, r.CM.Bottom());
  MoveTo(r.Pagr, r.RoomC.Right(), r.RoomC.top);
  MoveTo(r.UsrOn, r.Pagr.left, r.Grafi.top);

  // With H = 600 the input line's top is 600 - 27 - 19 - 10 = 544, so Tool lands at 576 and ends 5
  // px above the bottom.
  MoveTo(r.IPt, m, H - r.IPt.height - r.Tool.height - 2 * m);
  // The history button sits inside the input line, 3 px below its top and, once the width is
  // known, 3 px in from its right edge.
  r.iptls.top = r.IPt.top + 3;
  SetWidth(r.CEmo, r.Emote.width);
  MoveTo(r.URLs, r.Users.left, r.Users.Bottom() + m);
  MoveTo(r.Macros, r.Emote.left, r.Emote.Bottom() + m);

  // The bottom row, from the right.
  MoveTo(r.Cncl, r.Users.Right() - r.Cncl.width, r.IPt.top);
  MoveTo(r.PMU, r.Cncl.left - m - r.PMU.width, r.IPt.top);
  MoveTo(r.Say0, r.PMU.left - m - r.Say0.width, r.IPt.top);
  // With Ask shown, Say0 moves left by Say1's width plus a margin, and Say1 fills the gap up to
  // PMU.
  if (in.askShown) r.Say0.left -= r.Say1.width + m;
  MoveTo(r.Say1, r.Say0.Right() + m, r.IPt.top);
  // The input line starts at m, so subtracting 2m leaves a margin before Say0.
  SetWidth(r.IPt, r.Say0.left - 2 * m);
  r.iptls.left = r.IPt.Right() - r.iptls.width - 3;

  SetWidth(r.URLs, r.Users.width);
  SetHeight(r.URLs, f.linkHeight);
  SetWidth(r.Macros, r.Emote.width);
  SetHeight(r.Macros, f.macroHeight);
  r.txtRightMargin = r.TXT.width - 30;
  SetWidth(r.Tool, W - 2 * m);
  MoveTo(r.Tool, m, r.IPt.Bottom() + m);

  // The four hit areas follow the bar numbers in the header: m-wide strips right of the transcript
  // and right of CEmo, and m-high strips under Users and under Emote.
  r.RsZ[0] = {r.TXT.Right(), 0, m, r.TXT.height + 2 * m};
  r.RsZ[1] = {r.CEmo.Right(), 0, m, r.TXT.height + 2 * m};
  r.RsZ[2] = {r.Users.left - m, r.Users.Bottom(), r.Users.width + 2 * m, m};
  r.RsZ[3] = {r.Emote.left - m, r.Emote.Bottom(), r.Emote.width + 2 * m, m};
  result.rects = r;
  result.leastWidth = std::max({r.Pagr.Right(), r.UsrOn.Right(), r.BPref.Right()}) + m;
  // The emotion and user lists keep four rows or so above the macro and link lists.
  constexpr int kListRows = 60;
  // With the defaults: 43 + 27 + 19 + 25 + 86 + 5 + 60 = 265.
  result.leastHeight = kToolbarHeight + r.IPt.height + r.Tool.height + 5 * m +
                       std::max(f.macroHeight, f.linkHeight) + m + kListRows;
  return result;
}

int DragPosition(int position, float press, float pointer, int twipsPerPixel) {
  // Twips are turned into rounded pixels: press 150 and pointer 300 at 15 twips per pixel give
  // -10, so the bar moves 10 px to the right.
  return position - static_cast<int>(std::lround((press - pointer) / static_cast<float>(twipsPerPixel)));
}

FreeSizes ReleaseBar(int bar, int b, int windowWidth, int transcriptHeight, const FreeSizes& free) {
  FreeSizes f = free;
  // This matches the margin Layout uses, where the transcript's left is 5.
  const int m = kMargin;
  const auto set = [](int& size, int value) {
    if (value >= 0) size = value;
  };
  switch (bar) {
    case 0:
      set(f.emoteWidth, windowWidth - b - f.userWidth - 3 * m);
      break;
    case 1:
      set(f.userWidth, windowWidth - b - 2 * m);
      break;
    case 2:
      set(f.linkHeight, transcriptHeight - b);
      break;
    case 3:
      set(f.macroHeight, transcriptHeight - b);
      break;
    default:
      // An unknown bar leaves every size as it was.
      break;
  }
  return f;
}

int ListsHiddenByRelease(int bar) {
  switch (bar) {
    case 0:
      // Bar 0 changes the emotion column's width, which the macro list shares.
      return 1 | 2;
    case 1:
    case 2:
      return 4;
    case 3:
      return 2;
    default:
      return 0;
  }
}

int InputHeightFor(int shownSize) {
  // Size 10 gives 20, below 26, so the result is 26; size 16 gives 32.
  return shownSize * 2 > kSayHeight ? shownSize * 2 : kSayHeight;
}

}  // namespace quilm
