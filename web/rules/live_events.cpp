#include "web/rules/live_events.h"

#include "core/strings.h"
#include "web/rules/http.h"

namespace quilm {

EventReader::EventReader() : carry_(false) {}

std::vector<LiveEvent> EventReader::Feed(std::string_view chunk) {
  std::vector<LiveEvent> out;
  carry_.Feed(chunk, [&](std::string_view line) { Line(line, out); });
  return out;
}

std::vector<LiveEvent> EventReader::Finish() {
  std::vector<LiveEvent> out;
  carry_.Finish([&](std::string_view line) { Line(line, out); });
  return out;
}

void EventReader::Line(std::string_view line, std::vector<LiveEvent>& out) {
  // Searched without regard to case in the line itself, not in a lower-cased copy of each line.
  if (InStrCI(line, "</table>") > 0) inTable_ = false;
  if (InStrCI(line, "live events") > 0) inTable_ = true;
  if (!inTable_ || count_ >= kMaxEvents) return;
  const int p = InStr(line, "room=");
  if (p == 0) return;
  LiveEvent event;
  const int blank = InStr(p + 5, line, " ");
  // Cleaned after decoding: an escaped line break must not reach the typed-input processor.
  if (blank > 0) event.room = CleanWebName(UnEsc(MidView(line, p + 5, blank - p - 5), 0));
  event.text = CleanWebName(UnEsc(StripHTML(line), 1));
  out.push_back(std::move(event));
  ++count_;
}

}  // namespace quilm
