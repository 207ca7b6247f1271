#include "platform/services/url_opener.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/url_policy.h"

namespace quilm {
namespace {

TEST(UrlOpener, DecisionTable) {
  struct Case {
    const char* link;
    // nullptr means the link must be refused; otherwise the exact text OpenableUrl must give back.
    const char* opened;  // nullptr: refused
  };
  const Case cases[] = {
      {"http://example.com/a?b=1", "http://example.com/a?b=1"},
      {"HTTPS://Example.com", "HTTPS://Example.com"},
      {"ftp://files.example.com/pub/", "ftp://files.example.com/pub/"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"www.example.com/page", "http://www.example.com/page"},
      {"WWW.example.com", "http://WWW.example.com"},
      {"ftp.example.com", "ftp://ftp.example.com"},
      {"http://example.com/setup.exe", "http://example.com/setup.exe"},
      {"file:///etc/passwd", nullptr},
      {"FILE://host/share", nullptr},
      {"javascript:alert(1)", nullptr},
      {"data:text/html,<b>x</b>", nullptr},
      {"../secret.txt", nullptr},
      {"/usr/bin/xterm", nullptr},
      {"docs/readme.txt", nullptr},
      {"setup.exe", nullptr},
      {"SETUP.EXE", nullptr},
      {"www.setup.exe", nullptr},
      {"http://", nullptr},
      {"http:///etc/passwd", nullptr},
      {"https://@", nullptr},
      {"mailto:", nullptr},
      {"http://example.com/a b", nullptr},
      {"http://example.com/\n--new-window", nullptr},
      {"", nullptr},
      {"example.com", nullptr},
  };
  for (const Case& c : cases) {
    const auto got = OpenableUrl(c.link);
    if (c.opened) {
      ASSERT_TRUE(got.has_value()) << c.link;
      EXPECT_EQ(*got, c.opened) << c.link;
    } else {
      // value_or shows any text that was accepted by mistake.
      EXPECT_FALSE(got.has_value()) << c.link << " -> " << got.value_or("");
    }
  }
}

TEST(UrlOpener, RefusedLinksNeverReachTheOpenerAndFailuresAreReported) {
  std::vector<std::string> opened;
  bool answer = true;
  // The lambda reads `answer` when called, so setting it to false later changes what the next call
  // returns.
  SetUrlOpenerForTests([&](const std::string& url) {
    opened.push_back(url);
    return answer;
  });
  EXPECT_TRUE(OpenUrlInDesktop("www.example.com"));
  EXPECT_FALSE(OpenUrlInDesktop("file:///etc/passwd"));
  EXPECT_FALSE(OpenUrlInDesktop("calc.exe"));
  answer = false;  // the desktop could not open it: the caller's fallback must run
  EXPECT_FALSE(OpenUrlInDesktop("http://example.com"));
  SetUrlOpenerForTests(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com", "http://example.com"}));
}

}  // namespace
}  // namespace quilm
