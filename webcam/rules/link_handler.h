#pragma once
// What the plug-in does with one text the linked client wrote into its command box: a plan
// that the main window carries out in a fixed order (the client gone, the state, the user list,
// the sends, the serve button, the clearing of the box). The plan is made from the text alone,
// before anything is sent, so that answers handled inside a send do not change what the outer
// text does.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The plug-in's state, kept from the client's messages for the cam windows; nothing of it is
// stored between runs, and a new message overwrites it.
struct CamState {
  std::string CamRoom;       // from "RM"
  std::string OwnLogin;      // from "LA" and "LN"
  std::string CamCookie;     // from "CK"
  std::string RoomCamValue;  // from "EWX"
};
CamState& TheCamState();
void ResetCamState();

struct HandlerPlan {
  bool clientGone = false;  // "!X!": both handles cleared, the list emptied, both buttons off
  std::optional<std::string> camRoom, ownLogin, camCookie, roomCamValue;
  enum class ListOp { kNone, kClear, kAdd, kRemove } listOp = ListOp::kNone;
  std::string name;  // to add or remove
  std::vector<std::string> sends;
  bool enableServe = false;  // after the sends
  bool keepText = false;     // a text of fewer than 2 characters stays in the box
};

// The list of users with cams holds at most this many names; a client that sends more is not
// followed further (a room holds far fewer).
inline constexpr int kMaxCamUsers = 1000;

// `caption` is the plug-in window's caption, for the ready line.
HandlerPlan PlanMessage(std::string_view text, std::string_view caption);

// Whether a listed user is the one a removal names (compared in upper case).
bool SameUser(std::string_view listed, std::string_view name);

}  // namespace quilm
