#include "contacts/rules/recent_users.h"

namespace quilm {

namespace {

bool HasControlByte(std::string_view s) {
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

std::string RecentCatch(RecentEvent event, std::string_view sender, std::string_view ownId, bool catchJoins,
                        bool catchTalkers) {
  if (sender.empty() || HasControlByte(sender)) return {};
  switch (event) {
    case RecentEvent::kJoin:
      return catchJoins ? std::string(sender) : std::string();
    case RecentEvent::kTalk:
    case RecentEvent::kPrivate:
      return catchTalkers && sender != ownId ? std::string(sender) : std::string();
    case RecentEvent::kEmotion:
      break;
  }
  return {};
}

void InsertRecent(std::vector<std::string>& list, const std::string& name) {
  list.insert(list.begin(), name);
  if (list.size() > static_cast<size_t>(kRecentMax)) list.resize(kRecentMax);
}

}  // namespace quilm
