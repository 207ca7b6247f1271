#include "core/url_policy.h"

#include "core/strings.h"

namespace quilm {
namespace {

bool StartsWithCI(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsCI(text.substr(0, prefix.size()), prefix);
}

// Something must follow the scheme, and it may not start with a second scheme or a path.
bool HasHost(std::string_view rest) {
  if (rest.empty() || rest.front() == '/' || rest.front() == '\\') return false;
  const size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  const size_t at = authority.rfind('@');
  const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  return !host.empty() && host.front() != ':';
}

}  // namespace

std::optional<std::string> OpenableUrl(std::string_view link) {
  for (unsigned char c : link) {
    // Control bytes and blanks could split or change what the opener is asked to do.
    if (c <= 0x20 || c == 0x7F) return std::nullopt;
  }
  // A bare program name is never opened (it would have been run).
  if (link.find('/') == std::string_view::npos && link.size() >= 4 &&
      EqualsCI(link.substr(link.size() - 4), ".exe"))
    return std::nullopt;

  std::string url(link);
  if (StartsWithCI(url, "www."))
    url = "http://" + url;
  else if (StartsWithCI(url, "ftp."))
    url = "ftp://" + url;

  for (std::string_view scheme : {"http://", "https://", "ftp://"}) {
    if (StartsWithCI(url, scheme)) {
      if (!HasHost(std::string_view(url).substr(scheme.size()))) return std::nullopt;
      return url;
    }
  }
  if (StartsWithCI(url, "mailto:")) {
    const std::string_view rest = std::string_view(url).substr(7);
    if (rest.empty() || rest.front() == '/') return std::nullopt;
    return url;
  }
  return std::nullopt;
}

}  // namespace quilm
