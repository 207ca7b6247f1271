// Fuzzes the reading of the account web host's replies: any reply must read without fault,
// give at most the buddy limit, and never a buddy or identity holding a line break; whether a
// reply came whole is told without fault too, and a reply cut inside its header block never is.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "web/rules/account_reply.h"

namespace {
void Check(bool condition) {
  if (!condition) __builtin_trap();
}
bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const quilm::AccountLogin login = quilm::ParseLoginReply(reply);
  Check(!HasLineBreak(login.cookie));
  const quilm::BuddyReply buddies = quilm::ParseBuddyReply(reply);
  Check(buddies.buddies.size() <= static_cast<size_t>(quilm::kMaxBuddies));
  for (const auto& name : buddies.buddies) Check(!HasLineBreak(name));
  if (buddies.identities)
    for (const auto& id : *buddies.identities) Check(!HasLineBreak(id));
  (void)quilm::GenderBits(login.cookie, 0);
  const bool headerEnded =
      reply.find("\r\n\r\n") != std::string_view::npos || reply.find("\n\n") != std::string_view::npos;
  const bool whole = quilm::ReplyComplete(reply);
  if (reply.substr(0, 5) == "HTTP/" && !headerEnded) Check(!whole);
  return 0;
}
