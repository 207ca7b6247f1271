#pragma once
// The main window's menus as a pure model: captions, enabled states and check marks computed
// from the state, the availability items, the pause state machine of the transcript and the
// status-line hints.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

struct MenuItemState {
  std::string caption;
  bool enabled = true;
  bool checked = false;
  bool visible = true;
  friend bool operator==(const MenuItemState&, const MenuItemState&) = default;
};

// --- Availability ---
inline constexpr int kAwayItemCount = 12;
inline constexpr int kAwayCustomItem = 10;
inline constexpr int kAwayAutoItem = 11;

// What choosing an availability item does, before anything is sent.
struct AvailabilityPlan {
  bool act = false;            // false: the item is already checked, nothing changes
  bool askMessage = false;     // the custom message is asked first; an empty answer stops
  bool restoreAvatar = false;  // available again: the own avatar comes back
  int iconCode = 0;            // else: status icon AvatarCount - 8 + code, in italics
  bool stampSend = false;      // the auto-away item resets the idle clock
  bool useAwayMsg = false;     // the auto-away item sends the stored away message
};
AvailabilityPlan PlanAvailability(int item, int checkedItem);
// The away packet's raw body: the byte 00 (sent unconverted), room, C0 80, item, C0 80, message.
std::string AwayBody(std::string_view room, int item, std::string_view message);

// "Log &In..." while the chat socket is closed (state 0), "Log &Out..." in any other state.
std::string LogInCaption(int socketState);

// --- Transcript pause ---
// PauseTag: "0" follow, "1" paused, "2" a mouse button is held in the transcript. `checked` is
// the check mark of both pause menu items.
struct PauseState {
  std::string tag = "0";
  bool checked = false;
  friend bool operator==(const PauseState&, const PauseState&) = default;
};
PauseState PauseToggle(PauseState s);
PauseState TranscriptFocus(PauseState s, bool gotFocus, bool pauseOnFocus);
// A press anywhere but a right-click on a user name holds the transcript.
PauseState TranscriptPress(PauseState s, bool rightClickOnName);
// The release (also when a pop-up menu opened from the transcript returns, which eats it).
PauseState TranscriptRelease(PauseState s, bool pauseOnFocus);
// The input line gets the focus: follows again; true in `caretToEnd` when it was held or paused.
PauseState InputFocus(PauseState s, bool& caretToEnd);

// --- Debounce of the emotion and macro double-clicks ---
// True when more than `seconds` passed since `last` (negative: never); `last` becomes `now`
// either way.
bool DebounceAllows(double now, double& last, double seconds = 2.0);

// --- The user menu ---
enum UserMenuItem { kUPM, kUVP, kUEM, kUFU, kUHU, kUIM, kUSW, kUSF, kUBA, kUserMenuItems };
struct UserMenuInput {
  std::string user, emotion, followed, ignoreList;
  bool highlighted = false;
};
std::array<MenuItemState, kUserMenuItems> UserMenu(const UserMenuInput& in);

// --- The link menu of the transcript and the link list's menu ---
// The link menu opens: MouseURL gets the byte 00 in front (unless it has one); the link is the
// rest; both items enabled when it is not empty.
struct LinkMenu {
  std::string mouseUrl;  // the marked value
  std::string link;
  MenuItemState go, copy;
};
LinkMenu PrepareLinkMenu(std::string_view mouseUrl);

// The link list's menu, in item order: go, copy, remove, post, edit, clear.
std::array<MenuItemState, 6> UrlListMenu(int selectedRow, std::string_view selectedLink);

// --- The favourite-room items ---
struct FavouritesPlan {
  int shown = 0;  // items 0 .. shown-1 get the titles
  bool firstAndSeparator = false;
  int destroyFrom = 0, destroyTo = -1;  // items destroyed (item 0 never is)
  int highest = 0;                      // the highest index created afterwards
};
FavouritesPlan PlanFavourites(int favCount, int highestCreated);

// --- Status-line hints ---
// The hint a control writes into the status line on mouse-over; empty for none.
std::string Hint(std::string_view control);

}  // namespace quilm

namespace quilm {

// --- The voice panel's talk picture ---
// Its top offset is the talk state: 0 off (no voice connection yet), -24 ready, -48 talking;
// its tag is "True" after talking starts and "False" after it stops.
inline constexpr int kTalkOff = 0, kTalkReady = -24, kTalking = -48;
struct TalkState {
  int offset = kTalkOff;
  std::string tag = "False";
  friend bool operator==(const TalkState&, const TalkState&) = default;
};
// A press: the left button starts talking unless the state is off. True: call "start".
bool TalkPress(TalkState& s, int button);
// A release without modifier keys stops talking unless the state is off. True: call "stop".
bool TalkRelease(TalkState& s, int shift);
// The recent speakers, newest first, at most five.
void AddSpeaker(std::vector<std::string>& speakers, const std::string& name);

}  // namespace quilm
