// The main window's layout on a table of window sizes and panel states, and the splitter
// arithmetic.
#include "mainwin/rules/layout.h"

#include <gtest/gtest.h>

#include <functional>

namespace quilm {
namespace {

LayoutResult Lay(int w, int h, bool voice = false, bool ask = false, int input = kInputDesignHeight,
                 bool minimised = false, const MainRects& from = DesignRects(), FreeSizes free = {}) {
  LayoutInput in;
  in.width = w;
  in.height = h;
  in.voiceShown = voice;
  in.askShown = ask;
  in.inputHeight = input;
  in.minimised = minimised;
  in.free = free;
  return Layout(from, in);
}

TEST(Layout, DesignWindowOf800By600) {
  const LayoutResult l = Lay(800, 600);
  const MainRects& r = l.rects;
  EXPECT_TRUE(l.repaintSkin);
  EXPECT_EQ(r.TXT, (Rect{5, 5, 534, 486}));
  EXPECT_EQ(r.Emote, (Rect{544, 5, 71, 395}));
  EXPECT_EQ(r.CEmo, r.Emote);
  EXPECT_EQ(r.Macros, (Rect{544, 405, 71, 86}));
  EXPECT_EQ(r.Users, (Rect{620, 5, 175, 425}));
  EXPECT_EQ(r.URLs, (Rect{620, 435, 175, 56}));
  // Both lists under the columns end level with the transcript.
  EXPECT_EQ(r.Macros.Bottom(), r.TXT.Bottom());
  EXPECT_EQ(r.URLs.Bottom(), r.TXT.Bottom());
  EXPECT_EQ(r.CMn, (Rect{5, 496, 425, 43}));
  EXPECT_EQ(r.Voice, (Rect{435, 496, 119, 43}));
  EXPECT_EQ(r.CM, (Rect{435, 496, 69, 21}));
  EXPECT_EQ(r.Grafi, (Rect{504, 496, 60, 21}));
  EXPECT_EQ(r.BPref, (Rect{564, 496, 57, 21}));
  EXPECT_EQ(r.RoomC, (Rect{435, 517, 186, 21}));
  EXPECT_EQ(r.Pagr, (Rect{621, 517, 62, 21}));
  EXPECT_EQ(r.UsrOn, (Rect{621, 496, 62, 21}));
  EXPECT_EQ(r.UsrOn.Right(), 683);  // the block's end with the design sizes
  EXPECT_EQ(r.IPt, (Rect{5, 544, 601, 27}));
  EXPECT_EQ(r.iptls, (Rect{586, 547, 17, 21}));
  EXPECT_EQ(r.Cncl, (Rect{745, 544, 50, 26}));
  EXPECT_EQ(r.PMU, (Rect{668, 544, 72, 26}));
  EXPECT_EQ(r.Say0, (Rect{611, 544, 52, 26}));
  EXPECT_EQ(r.Say1, (Rect{668, 544, 52, 26}));  // hidden right of "Say"
  EXPECT_EQ(r.Tool, (Rect{5, 576, 790, 19}));
  EXPECT_EQ(r.Tool.Bottom(), 600 - 5);
  EXPECT_EQ(r.txtRightMargin, 504);
  EXPECT_EQ(r.RsZ[0], (Rect{539, 0, 5, 496}));
  EXPECT_EQ(r.RsZ[1], (Rect{615, 0, 5, 496}));
  EXPECT_EQ(r.RsZ[2], (Rect{615, 430, 185, 5}));
  EXPECT_EQ(r.RsZ[3], (Rect{539, 400, 81, 5}));
}

TEST(Layout, PanelStatesAndOddSizes) {
  const MainRects design = Lay(800, 600).rects;
  struct Case {
    const char* what;
    LayoutResult l;
    std::function<void(const MainRects&)> check;
  };
  const Case cases[] = {
      {"voice room: the button block moves right by 119 + m", Lay(800, 600, true),
       [&](const MainRects& r) {
         EXPECT_EQ(r.CM.left, design.CM.left + 124);
         EXPECT_EQ(r.UsrOn.Right(), 807);
         EXPECT_EQ(r.TXT, design.TXT);
       }},
      {"event room: Say moves left by 52 + m, the input line shrinks as much", Lay(800, 600, false, true),
       [&](const MainRects& r) {
         EXPECT_EQ(r.Say0.left, design.Say0.left - 57);
         EXPECT_EQ(r.Say1.left, design.Say0.left);
         EXPECT_EQ(r.IPt.width, design.IPt.width - 57);
         EXPECT_EQ(r.iptls.left, design.iptls.left - 57);
       }},
      {"taller input line: everything above it moves up, the status bar stays",
       Lay(800, 600, false, false, 40),
       [&](const MainRects& r) {
         EXPECT_EQ(r.TXT.height, design.TXT.height - 13);
         EXPECT_EQ(r.CMn.top, design.CMn.top - 13);
         EXPECT_EQ(r.CM.top, design.CM.top - 13);
         EXPECT_EQ(r.IPt.top, design.IPt.top - 13);
         EXPECT_EQ(r.Tool, design.Tool);
       }},
      {"too narrow for the two columns: the transcript keeps its width",
       Lay(200, 600, false, false, 27, false, design),
       [&](const MainRects& r) {
         EXPECT_EQ(r.TXT.width, design.TXT.width);
         EXPECT_EQ(r.Emote.left, 10 + design.TXT.width);
         EXPECT_EQ(r.Users.left, 200 - 175 - 5);
         EXPECT_EQ(r.CMn.width, kToolbarWidth);  // the toolbar never shrinks
       }},
      {"too short: heights that would be negative keep their old values",
       Lay(800, 80, false, false, 27, false, design),
       [&](const MainRects& r) {
         EXPECT_EQ(r.TXT.height, design.TXT.height);
         EXPECT_EQ(r.Emote.height, design.Emote.height);
         EXPECT_EQ(r.Users.height, design.Users.height);
         EXPECT_EQ(r.IPt.top, 80 - 27 - 19 - 10);
       }},
      {"minimised: no skin repaint, the rest runs", Lay(0, 0, false, false, 27, true, design),
       [&](const MainRects& r) {
         EXPECT_EQ(r.TXT.width, design.TXT.width);
         EXPECT_EQ(r.TXT.height, design.TXT.height);
         EXPECT_EQ(r.Tool.width, design.Tool.width);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.check(c.l.rects);
  }
  EXPECT_FALSE(Lay(0, 0, false, false, 27, true).repaintSkin);
}

// The window is never narrower than the button block right of the format bar (with the voice
// panel, when shown), nor shorter than the lists under the emotions and users need.
TEST(Layout, LeastSizeHoldsTheButtonBlockAndTheLists) {
  const struct {
    const char* what;
    LayoutResult l;
    int width, height;
  } cases[] = {
      {"design", Lay(800, 600), 688, 265},
      {"voice room", Lay(800, 600, true), 812, 265},
      {"narrower than the block", Lay(600, 600), 688, 265},
      {"taller input line", Lay(800, 600, false, false, 40), 688, 278},
      {"taller link list", Lay(800, 600, false, false, 27, false, DesignRects(), FreeSizes{71, 175, 86, 120}),
       688, 299},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.l.leastWidth, c.width);
    EXPECT_EQ(c.l.leastHeight, c.height);
  }
  // At its least size every panel has a size of its own.
  const LayoutResult least = Lay(688, 265);
  EXPECT_EQ(least.rects.Pagr.Right() + 5, 688);
  EXPECT_EQ(least.rects.Emote.height, 60);
  EXPECT_EQ(least.rects.Users.height, 60 + 86 - 56);
  EXPECT_EQ(least.rects.Macros.Bottom(), least.rects.TXT.Bottom());
}

TEST(Layout, SplitterReleaseSetsTheFreeSizes) {
  const FreeSizes free;
  const MainRects r = Lay(800, 600).rects;
  const int txtH = r.TXT.height;
  // A release where the bar already stands changes no size.
  for (int bar = 0; bar < 4; ++bar) {
    const int b = bar < 2 ? r.RsZ[bar].left : r.RsZ[bar].top;
    EXPECT_EQ(ReleaseBar(bar, b, 800, txtH, free), free) << bar;
  }
  // Dragged 40 pixels left: the transcript ends where the bar was dropped.
  FreeSizes f = ReleaseBar(0, r.RsZ[0].left - 40, 800, txtH, free);
  EXPECT_EQ(f.emoteWidth, 111);
  EXPECT_EQ(Lay(800, 600, false, false, 27, false, r, f).rects.TXT.Right(), r.RsZ[0].left - 40);
  f = ReleaseBar(1, r.RsZ[1].left + 25, 800, txtH, free);
  EXPECT_EQ(f.userWidth, 150);
  f = ReleaseBar(2, r.RsZ[2].top - 30, 800, txtH, free);
  EXPECT_EQ(f.linkHeight, 86);
  EXPECT_EQ(Lay(800, 600, false, false, 27, false, r, f).rects.RsZ[2].top, r.RsZ[2].top - 30);
  f = ReleaseBar(3, r.RsZ[3].top + 20, 800, txtH, free);
  EXPECT_EQ(f.macroHeight, 66);
  // Released so far out that a size would be negative: that size stays.
  EXPECT_EQ(ReleaseBar(0, 900, 800, txtH, free), free);
  EXPECT_EQ(ReleaseBar(3, txtH + 10, 800, txtH, free), free);
  EXPECT_EQ(ReleaseBar(7, 10, 800, txtH, free), free);
  // The lists hidden while the size is set.
  EXPECT_EQ(ListsHiddenByRelease(0), 3);
  EXPECT_EQ(ListsHiddenByRelease(1), 4);
  EXPECT_EQ(ListsHiddenByRelease(2), 4);
  EXPECT_EQ(ListsHiddenByRelease(3), 2);
  // The bar follows the pointer in twips (15 to the pixel).
  EXPECT_EQ(DragPosition(100, 30.0f, 330.0f), 120);
  EXPECT_EQ(DragPosition(100, 300.0f, 0.0f), 80);
  // The input line's height from the font size.
  EXPECT_EQ(InputHeightFor(10), 26);
  EXPECT_EQ(InputHeightFor(20), 40);
  EXPECT_EQ(InputHeightFor(0), 26);
}

}  // namespace
}  // namespace quilm
