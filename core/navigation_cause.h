#pragma once

namespace quilm {

// What started a navigation of a browser.
enum class NavigationCause {
  kNavigate,     // the program's own Navigate call
  kRedirect,     // the server sent the navigation under way on to another address
  kHistory,      // the program's own GoBack, GoForward or Refresh: to a page opened before
  kPageHistory,  // the page's own script went back, forward or reloaded (history.back())
  kForm,         // the page sent a form
  kOther,        // the page's own: a link or a script
};

// What a request a page makes is for, as the browser's request filter sees it.
enum class RequestKind {
  kPage,   // the page itself (its navigations are judged as they start)
  kFrame,  // a frame in it
  kOther,  // anything it loads or sends: pictures, scripts, styles, fetches, beacons, WebSockets
};

}  // namespace quilm
