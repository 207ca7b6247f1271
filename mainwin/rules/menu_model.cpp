/*
 * Derives the main window's menu captions, enabled states and check marks from plain state, with
 * no window code involved. It plans what an availability choice does and builds the away packet
 * body. It also runs the transcript pause state machine: a press sets tag "2", the release settles
 * on paused or following, and input focus returns the tag to "0". Each pause step takes a
 * PauseState by value and returns the new one for the caller to store. The rest covers
 * double-click debounce, the favourite-room item plan, status-line hints and the voice panel's
 * talk state.
 */
#include "mainwin/rules/menu_model.h"

#include <map>

#include "core/clock.h"
#include "core/numbers.h"
#include "core/strings.h"

namespace quilm {
namespace {

// Status icon code of each availability item, counted from AvatarCount - 8.
constexpr int kAwayIcon[kAwayItemCount] = {0, 0, 2, 4, 1, 1, 5, 6, 3, 4, 0, 0};

}  // namespace

AvailabilityPlan PlanAvailability(int item, int checkedItem) {
  AvailabilityPlan plan;
  // An out-of-range item or the item already checked yields a plan with act false and every other
  // field at its default.
  if (item < 0 || item >= kAwayItemCount || item == checkedItem) return plan;
  plan.act = true;
  plan.restoreAvatar = item == 0;
  plan.iconCode = kAwayIcon[item];
  // Only the custom item asks for a message, and only the auto-away item resets the idle clock and
  // sends the stored away message.
  plan.askMessage = item == kAwayCustomItem;
  plan.stampSend = item == kAwayAutoItem;
  plan.useAwayMsg = item == kAwayAutoItem;
  return plan;
}

std::string AwayBody(std::string_view room, int item, std::string_view message) {
  // The leading zero byte is built with std::string(1, '\0') because a "\0" literal would append
  // nothing.
  return std::string(1, '\0') + std::string(room) + "\xC0\x80" + NumText(item) + "\xC0\x80" +
         std::string(message);
}

std::string LogInCaption(int socketState) {
  return socketState == 0 ? "Log &In..." : "Log &Out...";
}

PauseState PauseToggle(PauseState s) {
  // The tag follows the check mark, so a toggle from the held tag "2" also ends at "1" or "0".
  s.checked = !s.checked;
  s.tag = s.checked ? "1" : "0";
  return s;
}

PauseState TranscriptFocus(PauseState s, bool gotFocus, bool pauseOnFocus) {
  // With pause-on-focus off, focus changes leave the state untouched.
  if (!pauseOnFocus) return s;
  // The mark is set to the opposite of the wanted state and toggled, so both agree after.
  s.checked = !gotFocus;
  // Gaining the focus ends checked with tag "1" (paused); losing it ends unchecked with tag "0".
  return PauseToggle(s);
}

PauseState TranscriptPress(PauseState s, bool rightClickOnName) {
  // A right-click on a name keeps the tag, so the name menu does not hold the transcript.
  if (!rightClickOnName) s.tag = "2";
  return s;
}

PauseState TranscriptRelease(PauseState s, bool pauseOnFocus) {
  const bool paused = s.checked || pauseOnFocus;
  // Ends with checked equal to `paused`: unchecked with pause-on-focus off releases the "2" hold
  // to "0"; otherwise it settles on "1".
  s.checked = !paused;
  return PauseToggle(s);
}

PauseState InputFocus(PauseState s, bool& caretToEnd) {
  // A held ("2") or paused ("1") transcript moves the caret to the end and the tag back to "0";
  // the check mark is left as it was.
  caretToEnd = s.tag == "1" || s.tag == "2";
  if (caretToEnd) s.tag = "0";
  return s;
}

bool DebounceAllows(double now, double& last, double seconds) {
  // A negative time stands for no attempt yet.
  const bool allows = last < 0 || Interval(last, now) > seconds;
  // `last` is updated on refused calls too, so each refused click restarts the wait.
  last = now;
  return allows;
}

std::array<MenuItemState, kUserMenuItems> UserMenu(const UserMenuInput& in) {
  const std::string& u = in.user;
  // Every item except the recent-users one needs a user name.
  const bool any = !u.empty();
  std::array<MenuItemState, kUserMenuItems> m;
  m[kUPM] = {"Send private message to " + u + "...", any, false};
  m[kUVP] = {"View " + u + "'s profile...", any, false};
  // With no emotion picked there is nothing to do at the user: no item, rather than " at Bob".
  m[kUEM] = {in.emotion + " at " + u, any && !in.emotion.empty(), false, !in.emotion.empty()};
  m[kUFU] = {"Following " + u + ".", any, EqualsCI(u, in.followed)};
  m[kUHU] = {"Hilight " + u, any, in.highlighted};
  // Checked when InStrCI reports a position above 0 for the name wrapped in asterisks within the
  // ignore list.
  m[kUIM] = {"Ignore " + u, any, InStrCI(in.ignoreList, "*" + u + "*") > 0};
  m[kUSW] = {"Surf with " + u, any, false};
  m[kUSF] = {"Send file to " + u + "...", any, false};
  m[kUBA] = {"Show recent user list...", true, false};
  return m;
}

LinkMenu PrepareLinkMenu(std::string_view mouseUrl) {
  LinkMenu menu;
  menu.mouseUrl = std::string(mouseUrl);
  // An empty value also gets the zero byte, so substr(1) is valid and yields an empty link, which
  // disables both items.
  if (menu.mouseUrl.empty() || menu.mouseUrl[0] != '\0') menu.mouseUrl.insert(0, 1, '\0');
  menu.link = menu.mouseUrl.substr(1);
  const bool any = !menu.link.empty();
  menu.go = {"Go to " + menu.link, any, false};
  menu.copy = {"&Copy URL", any, false};
  return menu;
}

std::array<MenuItemState, 6> UrlListMenu(int selectedRow, std::string_view selectedLink) {
  // Edit stays enabled with no row selected; every other item needs a selection.
  const bool any = selectedRow >= 0;
  return {{{"&Go to " + std::string(selectedLink), any, false},
           {"&Copy URL", any, false},
           {"&Remove URL", any, false},
           {"&Post URL", any, false},
           {"&Edit URL", true, false},
           {"C&lear URLs", any, false}}};
}

// For example, 3 favourites with 7 items created: titles on items 0 to 2, items 3 to 7 destroyed,
// highest 2. With none, destroying starts at 1 so item 0 stays.
FavouritesPlan PlanFavourites(int favCount, int highestCreated) {
  FavouritesPlan plan;
  plan.shown = favCount;
  plan.firstAndSeparator = favCount > 0;
  plan.destroyFrom = std::max(1, favCount);
  plan.destroyTo = highestCreated;
  plan.highest = favCount - 1;
  return plan;
}

std::string Hint(std::string_view control) {
  // std::less<> lets find take the string_view without building a std::string.
  static const std::map<std::string, std::string, std::less<>> hints = {
      // Format bar
      {"AC", "Type in letters in alternating capitals."},
      {"BackW", "Type backwards."},
      {"Blnd", "Blend your text from one color to anoter."},
      {"Bold", "Type in Bold font"},
      {"Italic", "Type in Italic font"},
      {"Underline", "Type in Underlined font"},
      {"LCD", "Teh number of character places to do before changing colors."},
      {"NCL", "Temporarilt disables the current color settings..."},
      {"Rand", "Randomly select the checked colors."},
      {"Screwed", "Type in ASCII letters"},
      // Buttons and panels
      {"BPref", "Edit some extra settings for the client."},
      {"CM", "Click this to bring up the Character Map..."},
      {"Cncl", "Exit the client."},
      {"RoomC", "Click me to change the room you are in."},
      {"Pagr", "Brings the Pager window up."},
      {"Grafi", "Brings up the Graffiti drawing board"},
      {"UsrOn", "This brings on the 'Who's online' list."},
      // Input line and status line
      {"IPt", "Enter what you want to say here.  You can press [Enter] to send it automatically"},
      {"Say0", "Click to say what you entered."},
      {"Say1", "Click to ask what you entered."},
      {"ST", "This is the 'What does this do?' helper text."},
      // Voice panel
      {"vcT", "Click and hold the mouse button while you speak into your mic.  Let go when done."},
      {"VCUlc", "Click here to view a list of users in voice chat"},
      {"vcM", "(Un)Mutes all voice chat"},
      {"vcU", "VC User currently speaking."},
  };
  const auto it = hints.find(control);
  // An unknown control yields an empty hint, which clears the status line.
  return it == hints.end() ? std::string() : it->second;
}

}  // namespace quilm

namespace quilm {

bool TalkPress(TalkState& s, int button) {
  // Only button 1 starts talking, and only once a voice connection has left the state off.
  if (s.offset == kTalkOff || button != 1) return false;
  s.offset = kTalking;
  s.tag = "True";
  return true;
}

bool TalkRelease(TalkState& s, int shift) {
  // A release with any modifier key held is ignored, so talking goes on.
  if (s.offset == kTalkOff || shift != 0) return false;
  s.offset = kTalkReady;
  s.tag = "False";
  return true;
}

void AddSpeaker(std::vector<std::string>& speakers, const std::string& name) {
  // Trimming to 4 only at 5 or more keeps the list at 5 after the insert; the same name can appear
  // more than once.
  if (speakers.size() >= 5) speakers.resize(4);
  speakers.insert(speakers.begin(), name);
}

}  // namespace quilm
