#pragma once
// The web engine behind the browser control. It lives in a module of its own, quilm_webengine
// in the program folder, which the browser control loads when the first browser is made: the
// engine's libraries are large and start a process tree of their own, and a start that never
// browses should not pay for them. Tests make their own engines (SetBrowserEngineMaker).
#include <QString>
#include <functional>

#include "core/navigation_cause.h"

class QWidget;

namespace quilm {

enum class PageStop { kEnded, kBoxes };

class BrowserEngine {
 public:
  virtual ~BrowserEngine() = default;
  // The page's view; the browser control places it.
  virtual QWidget* View() = 0;
  virtual void Navigate(const QString& address) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Reload() = 0;
  virtual void Stop() = 0;

  // A navigation is about to start (of the page, or of a frame in it), to the address as the
  // engine will open it; setting `cancel` stops it before anything is asked of the network.
  std::function<void(const QString& address, bool mainFrame, NavigationCause cause, bool& cancel)>
      onNavigationStarting;
  // The page has been opened at this address.
  std::function<void(const QString& address)> onNavigationComplete;
  std::function<void(const QString& text)> onStatusText;
  std::function<void(const QString& title)> onTitle;
  // Every request the page is about to make (the page itself, its frames, everything it loads or
  // sends), to the address as the engine will ask for it, with the address of the page on top
  // as the engine tells it ("" when it tells none); setting `refuse` stops it.
  std::function<void(const QString& address, const QString& topPage, RequestKind kind, bool& refuse)>
      onRequest;
  // The page was stopped: it ended (its process crashed or was ended for its memory), or it
  // opened box after box and a blank page took its place.
  std::function<void(PageStop why)> onPageStopped;
};

// The module's one entry point, looked up by the name kMakeBrowserEngine; the view is made a
// child of `parent`. Null when the engine cannot start.
using MakeBrowserEngineFn = BrowserEngine* (*)(QWidget* parent);
inline constexpr const char* kMakeBrowserEngine = "QuilmMakeBrowserEngine";
inline constexpr const char* kBrowserEngineModule = "quilm_webengine";

}  // namespace quilm
