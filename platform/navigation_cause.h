#pragma once

namespace quilm {

// What started a navigation of a browser.
enum class NavigationCause {
  kNavigate,  // the program's own Navigate call
  kRedirect,  // the server sent the navigation under way on to another address
  kOther,     // the page (a link, a form, a script), or going back, forward or reloading
};

}  // namespace quilm
