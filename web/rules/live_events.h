#pragma once
// The live events of the chat web host's front page: the rows of the table that follows the
// words "live events", each shown as one line of text with the room named in its link. One
// reader reads one fetch; the table flag holds for the whole fetch and a row split between
// reads is read whole.
#include <string>
#include <string_view>
#include <vector>

#include "web/rules/page_text.h"

namespace quilm {

constexpr int kMaxEvents = 100;  // entries of the event table

struct LiveEvent {
  std::string room;  // joined with "/join "; empty when the row's link has no end
  std::string text;  // the row as plain text
};

class EventReader {
 public:
  EventReader();
  std::vector<LiveEvent> Feed(std::string_view chunk);
  std::vector<LiveEvent> Finish();
  int Count() const { return count_; }

 private:
  void Line(std::string_view line, std::vector<LiveEvent>& out);

  LineCarry carry_;
  bool inTable_ = false;
  int count_ = 0;
};

}  // namespace quilm
