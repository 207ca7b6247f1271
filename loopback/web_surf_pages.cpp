/*
 * Serves a small fixed set of linked HTML pages under "/surf". AnswerSurfPage matches the request
 * path against the table kPages and builds each page with Body, which adds links to every other
 * table page. The framed page is a fixed string on its own path. Paths not starting with "/surf"
 * get nothing, so the caller can try its other pages; an unknown surf path gets a 404.
 */
#include "loopback/web_surf_pages.h"

#include <array>
#include <string>

namespace quilm::loopback {

namespace {

struct SurfPage {
  const char* path;
  const char* title;
  const char* text;
};

constexpr std::array<SurfPage, 4> kPages{{
    {"/surf/", "Surf index", "Pick a page; your surf partners follow you there."},
    {"/surf/harbour.htm", "The harbour", "Boats come and go in the harbour all day."},
    {"/surf/hills.htm", "The hills", "A long walk over the hills, with a view of the sea."},
    {"/surf/market.htm", "The market", "Fruit, fish and bread in the square on Saturdays."},
}};

// Pages are told apart by address, not by content, so page must be an element of kPages;
// AnswerSurfPage only passes those.
std::string Body(const SurfPage& page) {
  std::string body = "<html><head><title>" + std::string(page.title) + "</title></head><body><h1>" +
                     page.title + "</h1><p>" + page.text + "</p><ul>";
  for (const SurfPage& other : kPages)
    if (&other != &page)
      body += "<li><a href=\"" + std::string(other.path) + "\">" + other.title + "</a></li>";
  // Only the index links to the framed page.
  if (&page == &kPages[0]) body += "<li><a href=\"/surf/framed.htm\">A page with a frame</a></li>";
  return body + "</ul></body></html>\r\n";
}

// A page that shows another in a frame: frames are not announced to surf partners.
constexpr const char* kFramed =
    "<html><head><title>In a frame</title></head><body><h1>In a frame</h1>"
    "<iframe src=\"/surf/hills.htm\" width=\"600\" height=\"300\"></iframe></body></html>\r\n";

}  // namespace

std::optional<WebAnswer> AnswerSurfPage(const HttpRequest& request) {
  if (request.path.rfind("/surf", 0) != 0) return std::nullopt;
  if (request.path == "/surf/framed.htm")
    return WebAnswer{HttpReply(200, "OK", {"Content-Type: text/html"}, kFramed),
                     "surf page /surf/framed.htm"};
  // Both "/surf" and "/surf/index.htm" become "/surf/", the index row's path; any other path, such
  // as "/surf/hills.htm", is looked up as it stands.
  const std::string path =
      request.path == "/surf" || request.path == "/surf/index.htm" ? "/surf/" : request.path;
  for (const SurfPage& page : kPages)
    if (path == page.path)
      return WebAnswer{HttpReply(200, "OK", {"Content-Type: text/html"}, Body(page)), "surf page " + path};
  return WebAnswer{HttpReply(404, "Not Found", {"Content-Type: text/plain"}, "Not found.\r\n"),
                   "surf page missing"};
}

}  // namespace quilm::loopback
