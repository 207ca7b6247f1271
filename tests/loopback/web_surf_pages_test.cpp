// The web side's pages for browsing together.
#include "loopback/web_surf_pages.h"

#include <gtest/gtest.h>

namespace quilm::loopback {
namespace {

TEST(SurfPages, AnIndexAndLinkedPages) {
  struct Case {
    const char* path;
    const char* starts;  // "" when the path is not a surf page at all
    const char* contains;
  };
  // Both "/surf/" and "/surf" give the index, and an unknown page under /surf gets a 404 page
  // rather than no answer.
  const Case cases[] = {
      {"/surf/", "HTTP/1.0 200", "<a href=\"/surf/harbour.htm\">"},
      {"/surf", "HTTP/1.0 200", "<title>Surf index</title>"},
      {"/surf/hills.htm", "HTTP/1.0 200", "<a href=\"/surf/\">"},
      {"/surf/framed.htm", "HTTP/1.0 200", "<iframe src=\"/surf/hills.htm\""},
      {"/surf/none.htm", "HTTP/1.0 404", "Not found."},
      {"/people", "", ""},
  };
  for (const Case& c : cases) {
    HttpRequest request;
    request.path = c.path;
    const auto answer = AnswerSurfPage(request);
    // An empty starts marks a path left to other pages, which must get no answer at all.
    if (!*c.starts) {
      EXPECT_FALSE(answer) << c.path;
      continue;
    }
    ASSERT_TRUE(answer) << c.path;
    // rfind from position 0 can only match at the start, so this checks that the reply begins with
    // the status line.
    EXPECT_EQ(answer->reply.rfind(c.starts, 0), 0u) << c.path << answer->reply;
    EXPECT_NE(answer->reply.find(c.contains), std::string::npos) << c.path;
  }
}

}  // namespace
}  // namespace quilm::loopback
