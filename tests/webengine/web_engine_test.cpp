// The browser control over the real web engine module, offscreen: a page of the loopback
// service's web side is opened, and the control reports the navigation's start (as the main
// frame), its completion and the page's title; a frame inside a page is reported as a frame.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "loopback/service.h"
#include "platform/browser_engine.h"
#include "platform/form.h"
#include "platform/web_browser.h"
#include "tests/support/pump.h"

namespace quilm::test {
namespace {

class RealEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    loopback::ServiceOptions options;
    options.chatPort = 0;
    options.eventPort = 0;
    options.webPort = 0;
    service_ = std::make_unique<loopback::LoopbackService>(options);
    std::string why;
    ASSERT_TRUE(service_->Start(&why)) << why;
    // The module from the program folder, as the client loads it.
    SetBrowserEngineMaker(nullptr);
  }
  std::string Page(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(service_->WebPort()) + "/surf/" + name;
  }
  std::unique_ptr<loopback::LoopbackService> service_;
};

TEST_F(RealEngine, OpensAPageAndReportsItsNavigation) {
  // The graphics sharing the engine needs is set up by the first browser, not by the program's
  // start (where it would load the whole GL driver stack into every client).
  EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
  Form window;
  WebBrowser browser(window);
  ASSERT_TRUE(browser.Available()) << "the module " << kBrowserEngineModule << " did not load";
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
  std::vector<std::string> started, completed;
  std::string title;
  browser.onBeforeNavigate2 = [&](const std::string& a, bool main, NavigationCause, bool&) {
    started.push_back((main ? "page " : "frame ") + a);
  };
  browser.onNavigateComplete2 = [&](const std::string& a) { completed.push_back(a); };
  browser.onTitleChange = [&](const std::string& t) { title = t; };
  window.Move(0, 0, 800 * 15, 600 * 15);
  browser.Move(0, 0, 800 * 15, 600 * 15);
  window.Show();
  browser.Navigate(Page("harbour.htm"));
  ASSERT_TRUE(PumpUntil([&] { return !completed.empty() && title == "The harbour"; }, 120000));
  EXPECT_EQ(started.front(), "page " + Page("harbour.htm"));
  EXPECT_EQ(completed.back(), Page("harbour.htm"));
  // A page with a frame: the frame's navigation is reported as a frame's.
  started.clear();
  browser.Navigate(Page("framed.htm"));
  ASSERT_TRUE(PumpUntil([&] { return title == "In a frame" && started.size() >= 2; }, 120000));
  EXPECT_EQ(started, (std::vector<std::string>{"page " + Page("framed.htm"), "frame " + Page("hills.htm")}));
}

}  // namespace
}  // namespace quilm::test
