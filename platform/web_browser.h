#pragma once
// The browser control: a page view with Navigate, GoBack, GoForward, Refresh and Stop, and the
// events BeforeNavigate2 (with whether it is the page itself or a frame, what started it, and a
// flag that cancels it), NavigateComplete2, StatusTextChange and TitleChange. The engine comes
// from the quilm_webengine module, loaded when the first browser is made; without it the control
// is an empty area and Available() is false.
#include <functional>
#include <memory>
#include <string>

#include "core/navigation_cause.h"
#include "platform/control.h"

class QWidget;

namespace quilm {

class BrowserEngine;

class WebBrowser : public Control {
 public:
  explicit WebBrowser(Control& parent);
  ~WebBrowser() override;

  bool Available() const { return engine_ != nullptr; }
  // Calls on a browser without an engine do nothing.
  void Navigate(const std::string& address);
  void GoBack();
  void GoForward();
  void Refresh();
  void Stop();

  // A navigation starts, to the address as the engine will open it; setting `cancel` stops it.
  std::function<void(const std::string& address, bool mainFrame, NavigationCause cause, bool& cancel)>
      onBeforeNavigate2;
  std::function<void(const std::string& address)> onNavigateComplete2;
  std::function<void(const std::string& text)> onStatusTextChange;
  std::function<void(const std::string& title)> onTitleChange;
  // A request the page is about to make; `topPage` is "" when the engine tells no page on top.
  std::function<void(const std::string& address, const std::string& topPage, RequestKind kind, bool& refuse)>
      onRequest;
  // The page was stopped: it ended (crashed, or out of memory), or a blank page took the place of
  // one that opened box after box.
  std::function<void(bool tooManyBoxes)> onPageStopped;

 private:
  std::unique_ptr<BrowserEngine> engine_;
};

// The host a browser sent to `address` opens, read as its engine reads the address (a "\"
// before an "@" belongs to the user name, a soft hyphen goes, full-width digits are digits):
// lower-cased, in its ASCII form, an IPv6 host without brackets; "" when it names none.
std::string BrowserHost(const std::string& address);

// Called by a program that may show browsers, before its application object is made. Without
// it no engine is loaded.
void PrepareWebBrowsers();

// Where browsers get their engines: a test's maker, or (with none set) the module. The maker
// returns null when it has no engine.
using BrowserEngineMaker = std::function<std::unique_ptr<BrowserEngine>(QWidget* parent)>;
void SetBrowserEngineMaker(BrowserEngineMaker maker);

// The options the engine must start with, for the environment given: its sandbox off where it
// is to run without one (as root it refuses to start otherwise), no GPU where there is none (a
// virtual X server, the offscreen platform), and none of its own connections to outside
// services. Without the sandbox (turned off here or in the flags given) the engine starts each
// page's process on its own rather than from the standing processes the sandbox needs, so that
// no process of the engine outlives the browsers.
std::string BrowserEngineFlags(bool noSandbox, bool noGpu, const std::string& flagsBefore);

// The user's own data folder (created when missing), with a trailing "/": files the program
// writes for the user, such as the browse-together start page.
std::string UserDataFolder();

}  // namespace quilm
