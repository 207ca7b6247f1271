#include "web/rules/club_search.h"

#include <algorithm>

#include "core/strings.h"
#include "web/rules/http.h"
#include "web/rules/page_text.h"

namespace quilm {

namespace {

// A segment's bytes past this are not kept: a page without further links cannot grow the
// buffer without end, and the cut does not depend on the reads.
constexpr size_t kMaxSegment = 65536;

}  // namespace

ClubPageReader::ClubPageReader(std::string clubHost) : address_(std::move(clubHost) + "/clubs/") {}

std::vector<Club> ClubPageReader::Feed(std::string_view chunk) {
  std::vector<Club> out;
  if (finished_ || chunk.empty()) return out;
  read_ = chunk;
  // The bytes up to the next segment start are kept (or not) as one run; the starts are found
  // at the places of "<", which the C library searches for.
  size_t from = 0;
  while (from < chunk.size()) {
    size_t start = std::string_view::npos;  // the "A" of the next "<A"
    if (from == 0 && previous_ == '<' && (chunk[0] == 'A' || chunk[0] == 'a')) {
      start = 0;
    } else {
      for (size_t lt = chunk.find('<', from); lt != std::string_view::npos && lt + 1 < chunk.size();
           lt = chunk.find('<', lt + 1)) {
        if (chunk[lt + 1] == 'A' || chunk[lt + 1] == 'a') {
          start = lt + 1;
          break;
        }
      }
    }
    const std::string_view run = chunk.substr(from, start == std::string_view::npos ? start : start - from);
    if (!run.empty()) {
      const size_t room = inSegment_ && segment_.size() < kMaxSegment ? kMaxSegment - segment_.size() : 0;
      segment_.append(run.substr(0, room));
      lastKept_ = run.size() <= room;
    }
    if (start == std::string_view::npos) break;
    // A new segment starts at the "<" just read; it does not belong to the one before.
    if (inSegment_) {
      if (lastKept_) segment_.pop_back();
      Segment(out);
    }
    segment_.assign("<");
    segment_ += chunk[start];
    inSegment_ = true;
    lastKept_ = true;
    from = start + 1;
  }
  previous_ = chunk.back();
  return out;
}

std::vector<Club> ClubPageReader::Finish() {
  std::vector<Club> out;
  if (finished_) return out;
  finished_ = true;
  read_ = {};
  if (inSegment_) Segment(out);
  inSegment_ = false;
  segment_.clear();
  return out;
}

void ClubPageReader::Segment(std::vector<Club>& out) {
  const std::string& s = segment_;
  if (InStr(s, "/clubs?p=") > 0) more_ = true;
  const int a = InStr(s, address_);
  if (a == 0) return;
  const int idStart = a + Len(address_);
  const int quote = InStr(idStart, s, "\"");
  if (quote == 0) return;
  const int gt = InStr(quote + 1, s, ">");
  if (gt == 0) return;
  const int close = InStr(gt + 1, s, "</A>");
  if (close == 0) return;
  Club club;
  club.id = CleanWebName(MidView(s, idStart, quote - idStart));
  club.name = CleanWebName(StripHTML(MidView(s, gt + 1, close - gt - 1)));
  // An address shown as the link's text is no club name.
  if (InStr(club.name, "http://") > 0 || club.id.empty()) return;
  const int dash = InStr(close + 4, s, "-");
  if (dash > 0) {
    int end = InStr(dash + 1, s, "<LI>");
    if (end == 0) end = InStr(dash + 1, s, "<p>");
    if (end == 0) end = Len(s) + 1;
    club.description = CleanWebName(TrimView(StripHTML(MidView(s, dash + 1, end - dash - 1))));
  }
  if (out.empty()) {
    // Once a read gives a club, room for as many as it starts segments, up to a table's worth.
    size_t segments = 1;
    for (size_t lt = read_.find('<'); lt != std::string_view::npos && lt + 1 < read_.size();
         lt = read_.find('<', lt + 1))
      if (read_[lt + 1] == 'A' || read_[lt + 1] == 'a') ++segments;
    out.reserve(std::min(segments, static_cast<size_t>(kMaxClubs)));
  }
  out.push_back(std::move(club));
}

int ClubTable::Add(const std::vector<Club>& clubs) {
  rows_.reserve(std::min(rows_.size() + clubs.size(), static_cast<size_t>(kMaxClubs)));
  int added = 0;
  for (const Club& club : clubs) {
    if (Full()) break;
    if (!ids_.insert(club.id).second) continue;
    rows_.push_back(club);
    ++added;
  }
  return added;
}

void ClubTable::Clear() {
  rows_.clear();
  ids_.clear();
}

std::string ClubSearchRequest(std::string_view words, int offset) {
  return "GET /search/clubs?p=" + URLEnc(words) + "&hc=1&hs=4680&h=s&b=" + std::to_string(offset);
}

}  // namespace quilm
