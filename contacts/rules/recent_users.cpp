#include "contacts/rules/recent_users.h"

#include "core/strings.h"

namespace quilm {

std::string RecentCatch(RecentEvent event, std::string_view sender, std::string_view ownId, bool catchJoins,
                        bool catchTalkers) {
  // A name the list offers goes on into commands: one that could not be an argument of a typed
  // command is not caught.
  if (sender.empty() || !CommandArgument(sender)) return {};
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
