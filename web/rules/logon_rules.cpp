/*
 * Pure helpers of the log-on dialog: its server list, the preferences file's alias block and the
 * port box's value.
 */
#include "web/rules/logon_rules.h"

#include <algorithm>

#include "core/strings.h"
#include "markup/text_utils.h"

namespace quilm {

namespace {
constexpr int kMaxAlias = 255;
}  // namespace

std::vector<std::string> ServerList(const std::string& base) {
  std::vector<std::string> list{base};
  // InStr is 1-based: for "chat.example.net" dot is 5, head is "chat" and tail ".example.net"
  // keeps the dot, giving "chat1.example.net" to "chat4.example.net"; a name without a dot gets
  // the digit at its end.
  const int dot = InStr(base, ".");
  const std::string head = dot > 0 ? Left(base, dot - 1) : base;
  const std::string tail = dot > 0 ? Mid(base, dot) : std::string();
  for (int i = 1; i <= 4; ++i) list.push_back(head + std::to_string(i) + tail);
  return list;
}

std::string BuildNamesBlock(const std::vector<std::string>& names) {
  const size_t count = std::min<size_t>(names.size(), kMaxAlias);
  std::string block(1, static_cast<char>(count));
  for (size_t i = 0; i < count; ++i) {
    const std::string alias = names[i].substr(0, kMaxAlias);
    block += static_cast<char>(alias.size());
    block += Inv(alias);
  }
  return block;
}

int PortFromText(const std::string& text) {
  const std::string digits = Trim(text);
  // Five digits at most, so the loop cannot overflow an int before the 65535 check; "0" yields 0,
  // no port.
  if (digits.empty() || digits.size() > 5) return 0;
  int port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    port = port * 10 + (c - '0');
  }
  return port <= 65535 ? port : 0;
}

}  // namespace quilm
