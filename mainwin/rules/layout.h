#pragma once
// The main window's layout: one fixed-margin rule places every panel from the window's size,
// the four sizes the splitter bars set and which panels are shown. Pixels throughout.
#include <array>

namespace quilm {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The four sizes the layout never computes; only the splitter bars change them.
struct FreeSizes {
  int emoteWidth = 71;   // the emotion column (Emote, CEmo, Macros)
  int userWidth = 175;   // the user column (Users, URLs)
  int macroHeight = 86;  // the macro list under the emotion lists
  int linkHeight = 56;   // the link list under the user list
  friend bool operator==(const FreeSizes&, const FreeSizes&) = default;
};

// Fixed sizes of the panels (design values).
inline constexpr int kToolbarWidth = 425, kToolbarHeight = 43;
inline constexpr int kVoiceWidth = 119, kVoiceHeight = 43;
inline constexpr int kStatusHeight = 19;
inline constexpr int kSayHeight = 26;
inline constexpr int kInputDesignHeight = 27;
inline constexpr int kHistoryButtonWidth = 17;
inline constexpr int kMargin = 5;

// Every control the layout places.
struct MainRects {
  Rect TXT, Emote, CEmo, Macros, Users, URLs, CMn, Voice;
  Rect CM, Grafi, BPref, UsrOn, RoomC, Pagr;
  Rect IPt, iptls;
  Rect Say0, Say1, PMU, Cncl, Tool;
  std::array<Rect, 4> RsZ;
  int txtRightMargin = 0;  // the transcript's wrap width
  friend bool operator==(const MainRects&, const MainRects&) = default;
};

// The rectangles a fresh window starts with (before its first layout): the design sizes.
MainRects DesignRects();

struct LayoutInput {
  int width = 0, height = 0;  // the client area
  bool minimised = false;
  FreeSizes free;
  int inputHeight = kInputDesignHeight;  // the input line's height (the font-size box sets it)
  bool voiceShown = false;               // the voice panel (voice rooms)
  bool askShown = false;                 // the "Ask" button (event rooms)
};

struct LayoutResult {
  MainRects rects;
  bool repaintSkin = false;  // not while minimised
  // The least client area that holds the button block right of the format bar (and the voice
  // panel when shown) and leaves the lists beside the transcript a height of their own.
  int leastWidth = 0, leastHeight = 0;
};

// Runs the layout. A step whose computed width or height is negative keeps the control's
// previous size (from `previous`), and later steps work with that size.
LayoutResult Layout(const MainRects& previous, const LayoutInput& input);

// Splitter bars: 0 between transcript and emotion column, 1 between emotion and user column,
// 2 between user list and link list, 3 between emotion lists and macro list.
// Where a dragged bar moves to: its position (pixels) moved by the pointer's travel from the
// press point (both in twips relative to the bar).
int DragPosition(int position, float press, float pointer, int twipsPerPixel = 15);

// The free sizes after bar `bar` was released at position `b` (left for bars 0 and 1, top for
// 2 and 3). A size that would become negative stays as it was.
FreeSizes ReleaseBar(int bar, int b, int windowWidth, int transcriptHeight, const FreeSizes& free);

// The lists a release of `bar` hides while the new size is set: bit 1 Emote/CEmo, 2 Macros,
// 4 Users/URLs.
int ListsHiddenByRelease(int bar);

// The input line's height for the font size list's entry: twice the size shown ("(default)"
// counts as 0), at least the Say button's height.
int InputHeightFor(int shownSize);

}  // namespace quilm
