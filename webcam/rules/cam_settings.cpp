/*
 * Builds, from the shared CamState, the property lists that the cam windows hand the service's
 * controls, and extracts one field from a cookie text.
 */
#include "webcam/rules/cam_settings.h"

#include "core/strings.h"

namespace quilm {

std::vector<CamProperty> ViewerProperties(const CamState& state, const std::string& user) {
  return {{1, 1L},
          {12, CookieField(state.CamCookie, "lg")},
          {3, 20L},
          {5, state.CamRoom},
          {4, user},
          {6, state.RoomCamValue},
          {2, state.OwnLogin}};
}

std::vector<CamProperty> UploadProperties(const CamState& state) {
  return {{4, state.RoomCamValue}, {1, 1L}, {17, std::string()}, {2, state.OwnLogin}};
}

// Positions are 1-based. For "a=1&lg=us;x" and "lg", the name starts at 5 and "=" is at 7. The ";"
// at 10 comes before the "&" added at 12, so the value is the 2 characters from 8: "us".
std::string CookieField(std::string_view cookie, std::string_view name) {
  const int p = InStr("&" + std::string(cookie), "&" + std::string(name));
  if (p == 0) return {};
  const int e = InStr(p, cookie, "=");
  if (e == 0) return {};
  const int a = InStr(e + 1, std::string(cookie) + "&", "&");
  const int s = InStr(e + 1, cookie, ";");
  const int end = s > 0 && s < a ? s : a;
  return Mid(cookie, e + 1, end - e - 1);
}

}  // namespace quilm
