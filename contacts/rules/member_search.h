#pragma once
// Reading the member directory's result pages: each line may hold a member link (an address on
// the profile web host) and the "Next" link with the start of the next page. The reply is read
// line by line through a carry buffer, so how the network cut it never changes the result.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// A chat ID as member search lists it and hands it to commands: 1 to 64 letters, digits, "_",
// "." or "-".
bool IsMemberId(std::string_view id);

// Complete lines of a fetch, in order; the unfinished rest waits for the next chunk, and the
// end of the fetch hands it over as the last line.
class LineCarry {
 public:
  // The lines completed by `chunk` (each without its LF).
  std::vector<std::string> Feed(std::string_view chunk);
  // The last line when the fetch ends without a line end (nothing when it is empty).
  std::optional<std::string> Finish();
  void Clear() { rest_.clear(); }
  const std::string& Rest() const { return rest_; }

 private:
  std::string rest_;
};

struct MemberLine {
  std::string member;                // "" for none
  std::optional<std::int32_t> next;  // the next page's start when the line has a next link
};

// One line of a result page. `profileHost` is the profile web host as the links name it
// ("host" or "host:port"). A member ID ends at a quote, a line end, "<", ">" or a blank, and
// counts only when it is made of chat-ID characters.
MemberLine ReadMemberLine(std::string_view line, std::string_view profileHost);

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
