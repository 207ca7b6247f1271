/*
 * Turns one command-box text into a HandlerPlan without touching any state. Also holds the
 * program's one CamState, which the windows fill from the plans and read for the cams.
 */
#include "webcam/rules/link_handler.h"

#include "core/strings.h"

namespace quilm {

CamState& TheCamState() {
  static CamState state;
  return state;
}

void ResetCamState() {
  TheCamState() = CamState{};
}

HandlerPlan PlanMessage(std::string_view text, std::string_view caption) {
  HandlerPlan plan;
  const std::string t(text);
  if (t.empty()) {
    plan.keepText = true;  // the handler's own clearing ends here
    return plan;
  }
  if (t == "!X!") plan.clientGone = true;
  if (t == "R") {
    plan.sends = {"^*" + std::string(caption) + " is now ready!", "*/refresh"};
    plan.enableServe = true;
  }
  // The one-letter "R" keeps its sends and serve flag, and its text also stays. "!X!" goes on and
  // matches no code.
  if (Len(t) < 2) {
    plan.keepText = true;
    return plan;
  }
  const std::string code = Left(t, 2);
  const std::string p = Mid(t, 3);
  using Op = HandlerPlan::ListOp;
  if (code == "CK") {
    plan.camCookie = p;
  } else if (code == "RM") {
    // The room ends before the first \x01 character: "RMlobby\x01more" gives "lobby". Without that
    // character, the whole rest is the room.
    const int end = InStr(p, "\x01");
    plan.camRoom = end > 0 ? Left(p, end - 1) : p;
  } else if (code == "EW") {
    const std::string attribute = Mid(t, 3, 1);
    const std::string name = Mid(t, 4);
    // "EWX" empties the list and keeps the rest as the room's cam value. "EW1" adds the name, and
    // any other attribute letter removes it.
    if (attribute == "X") {
      plan.listOp = Op::kClear;
      plan.roomCamValue = name;
    } else {
      plan.listOp = attribute == "1" ? Op::kAdd : Op::kRemove;
      plan.name = name;
    }
  } else if (code == "LV") {
    plan.listOp = Op::kRemove;
    plan.name = p;
  } else if (code == "LA") {
    plan.ownLogin = p;
    plan.sends = {"WRE", "XPR", "GETCK"};
  } else if (code == "LN") {
    plan.ownLogin = p;
  }
  return plan;
}

bool SameUser(std::string_view listed, std::string_view name) {
  return UCase(listed) == UCase(name);
}

}  // namespace quilm
