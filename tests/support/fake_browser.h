#pragma once
// A browser engine for tests of the windows that host a browser: it records the calls it gets
// ("navigate <address>", "back", "forward", "reload", "stop") and raises the engine's events
// when a test asks. Installed for every browser made while it lives.
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/browser_engine.h"
#include "platform/qt_text.h"
#include "platform/web_browser.h"

namespace quilm::test {

// A maker that gives no engine: the tests' default, so that no window test starts the real one.
inline BrowserEngineMaker NoBrowserEngines() {
  return [](QWidget*) { return std::unique_ptr<BrowserEngine>(); };
}

class FakeBrowserEngine : public BrowserEngine {
 public:
  explicit FakeBrowserEngine(QWidget* parent, std::vector<std::string>& calls)
      : view_(new QWidget(parent)), calls_(calls) {}
  QWidget* View() override { return view_; }
  void Navigate(const QString& address) override { calls_.push_back("navigate " + FromQString(address)); }
  void GoBack() override { calls_.push_back("back"); }
  void GoForward() override { calls_.push_back("forward"); }
  void Reload() override { calls_.push_back("reload"); }
  void Stop() override { calls_.push_back("stop"); }

 private:
  QWidget* view_;
  std::vector<std::string>& calls_;
};

// Makes fake engines while it lives; `available` false makes none (no browser module).
class FakeBrowsers {
 public:
  FakeBrowsers() {
    SetBrowserEngineMaker([this](QWidget* parent) -> std::unique_ptr<BrowserEngine> {
      if (!available) return nullptr;
      auto engine = std::make_unique<FakeBrowserEngine>(parent, calls);
      last = engine.get();
      return engine;
    });
  }
  ~FakeBrowsers() { SetBrowserEngineMaker(NoBrowserEngines()); }
  FakeBrowsers(const FakeBrowsers&) = delete;
  FakeBrowsers& operator=(const FakeBrowsers&) = delete;

  // The page (or a frame of it) starts opening an address (as a Navigate call starts it, unless
  // the cause says otherwise), then completes. False when the window cancelled it.
  bool Starts(const std::string& address, bool mainFrame = true,
              NavigationCause cause = NavigationCause::kNavigate) {
    bool cancel = false;
    last->onNavigationStarting(ToQString(address), mainFrame, cause, cancel);
    return !cancel;
  }
  void Completes(const std::string& address) { last->onNavigationComplete(ToQString(address)); }
  void Opens(const std::string& address) {
    Starts(address);
    Completes(address);
  }

  bool available = true;
  std::vector<std::string> calls;
  BrowserEngine* last = nullptr;
};

}  // namespace quilm::test
