#pragma once
// What the cam windows hand the service's viewer and upload controls: their properties by
// dispatch number, in the order the controls take them, and the cookie field they need.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "webcam/rules/link_handler.h"

namespace quilm {

using CamValue = std::variant<long, std::string>;
struct CamProperty {
  int id = 0;
  CamValue value;
  friend bool operator==(const CamProperty&, const CamProperty&) = default;
};

// The viewer's seven properties for watching `user`'s cam.
std::vector<CamProperty> ViewerProperties(const CamState& state, const std::string& user);
// The upload control's four properties for serving the user's own cam.
std::vector<CamProperty> UploadProperties(const CamState& state);

// The value of the field `name` in a cookie text ("a=1&lg=us;..."): the first field whose name
// begins with `name`, up to the next "&", ";" or the end; "" when there is none, or when no "="
// follows the name.
std::string CookieField(std::string_view cookie, std::string_view name);

// The viewer pool: ten slots, taken lowest first.
inline constexpr int kViewSlots = 10;

}  // namespace quilm
