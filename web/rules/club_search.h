#pragma once
// The club search's result pages: every link segment ("<A" to the next "<A") that names a club
// address gives a club (id, name, description); a link to another result page asks for the
// next page. One reader reads one page (one fetch) whole, however the reads were cut.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quilm {

constexpr int kMaxClubs = 1000;  // rows of the club table

struct Club {
  std::string id;           // joined as "c_" + id
  std::string name;         // shown in the list
  std::string description;  // shown when the club is clicked
};

class ClubPageReader {
 public:
  // `clubHost` is the club web host whose "/clubs/" addresses name clubs.
  explicit ClubPageReader(std::string clubHost);

  std::vector<Club> Feed(std::string_view chunk);
  // The last segment, read once the page is over.
  std::vector<Club> Finish();
  // Whether the page links to another result page.
  bool MorePages() const { return more_; }

 private:
  void Segment(std::vector<Club>& out);

  std::string address_;  // club host + "/clubs/"
  std::string segment_;  // the segment being read, from its "<A" (at most kMaxSegment bytes)
  bool inSegment_ = false;
  bool lastKept_ = false;  // whether the previous byte went into segment_
  char previous_ = 0;
  bool more_ = false;
  bool finished_ = false;
  std::string_view read_;  // the read being taken
};

// The clubs of one search: new ones are appended up to the table's size; a club listed
// before (same id) is not listed again.
class ClubTable {
 public:
  // Adds the clubs that are new; returns how many were added.
  int Add(const std::vector<Club>& clubs);
  void Clear();
  int Count() const { return static_cast<int>(rows_.size()); }
  bool Full() const { return Count() >= kMaxClubs; }
  const Club& Row(int i) const { return rows_[static_cast<size_t>(i)]; }

 private:
  std::vector<Club> rows_;
  std::unordered_set<std::string> ids_;
};

// The request start of one result page: the words, and the offset of the first club asked for.
std::string ClubSearchRequest(std::string_view words, int offset);

}  // namespace quilm
