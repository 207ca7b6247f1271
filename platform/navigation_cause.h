#pragma once

namespace quilm {

// What started a navigation of a browser.
enum class NavigationCause {
  kNavigate,  // the program's own Navigate call
  kRedirect,  // the server sent the navigation under way on to another address
  kHistory,   // going back or forward, or reloading: to a page that was opened before
  kForm,      // the page sent a form
  kOther,     // the page's own: a link or a script
};

}  // namespace quilm
