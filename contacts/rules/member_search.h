#pragma once
// Reading the member directory's result pages: each line may hold a member link (an address on
// the profile web host) and the "Next" link with the start of the next page. The window reads a
// reply line by line through the web pages' carry buffer (web/rules/page_text.h), so how the
// network cut it never changes the result.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The most rows the found members' list holds: the highest start a next link can name (a 16-bit
// number), so a directory that pages on for ever, or one page full of links, cannot grow it
// further. Once it is full no further page is asked for.
constexpr int kMaxMemberRows = 32767;

// A chat ID as member search lists it and hands it to commands: 1 to 64 letters, digits, "_",
// "." or "-".
bool IsMemberId(std::string_view id);

struct MemberLine {
  std::string member;                // "" for none
  std::optional<std::int32_t> next;  // the next page's start when the line has a next link
};

// One line of a result page. `profileHost` is the profile web host as the links name it
// ("host" or "host:port"). A member ID ends at a quote, a line end, "<", ">" or a blank, and
// counts only when it is made of chat-ID characters.
MemberLine ReadMemberLine(std::string_view line, std::string_view profileHost);

// Whether a page that started at `pageStart` and announced `next` asks for another page: only a
// start beyond its own, so that a directory whose next link does not move on cannot keep the
// search paging for ever.
bool FollowsNextPage(std::int32_t pageStart, std::int32_t next);

// The filters of a search as the request names them: gender 0 any, 1 male, 2 female; age 0 any,
// 1 "13-18" up to 6 "70+".
struct MemberQuery {
  std::string text;
  int gender = 0;
  int age = 0;
  bool pics = false;
  bool online = true;
};

// The request start of one result page (the search text form-encoded).
std::string MemberSearchStart(const MemberQuery& query, std::int32_t start);

}  // namespace quilm
