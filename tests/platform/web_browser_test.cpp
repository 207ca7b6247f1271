// The browser control's surroundings: the options the engine starts with, a control without an
// engine, and the user's data folder.
#include "platform/web_browser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/browser_engine.h"
#include "platform/form.h"

namespace quilm {
namespace {

TEST(WebBrowser, EngineFlags) {
  const std::string quiet =
      "--disable-background-networking --disable-component-update --disable-domain-reliability "
      "--disable-sync "
      "--no-pings --disable-breakpad --js-flags=--max-old-space-size=512";
  struct Case {
    bool noSandbox, noGpu;
    const char* before;
    std::string flags;
  };
  // Without the sandbox no standing processes are started for it.
  const Case cases[] = {
      {false, false, "", quiet},
      {true, false, "", "--no-sandbox --no-zygote " + quiet},
      {true, true, "", "--no-sandbox --no-zygote --disable-gpu " + quiet},
      {false, true, "--lang=de --disable-gpu", "--lang=de --disable-gpu " + quiet},
      {false, false, "--no-sandbox", "--no-sandbox --no-zygote " + quiet},
      // The user's own script options stand; the page's cap is then his to set.
      {false, false, "--js-flags=--expose-gc",
       "--js-flags=--expose-gc " + quiet.substr(0, quiet.find(" --js-flags"))},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BrowserEngineFlags(c.noSandbox, c.noGpu, c.before), c.flags) << c.before;
}

TEST(WebBrowser, WithoutAnEngineNothingHappens) {
  SetBrowserEngineMaker([](QWidget*) { return std::unique_ptr<BrowserEngine>(); });
  Form form;
  WebBrowser browser(form);
  bool raised = false;
  browser.onBeforeNavigate2 = [&](const std::string&, bool, NavigationCause, bool&) { raised = true; };
  EXPECT_FALSE(browser.Available());
  browser.Navigate("http://127.0.0.1/");
  browser.GoBack();
  browser.Stop();
  EXPECT_FALSE(raised);
}

TEST(WebBrowser, TheUsersDataFolder) {
  const std::string folder = UserDataFolder();
  EXPECT_EQ(folder, std::string(std::getenv("XDG_DATA_HOME")) + "/quilm/");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
}  // namespace quilm
