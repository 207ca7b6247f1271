#include "activities/rules/surf_rules.h"

#include <algorithm>
#include <cstdint>

#include "core/strings.h"

namespace quilm {

namespace {

bool LessCI(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return LowerByte(static_cast<unsigned char>(x)) < LowerByte(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::string SurfStartPage(std::string_view homeURL) {
  return "<TITLE>Web Surfing Together!</TITLE><CENTER><H1>Welcome to Quilm's 'Surf the Web Together' "
         "function!</H1><BR>Change the URL and all other user(s) in your surf list will go to that URL. "
         "Ditto from them to you!<BR><BR><HR><A HREF=" +
         std::string(homeURL) + ">My home</A>";
}

bool IsWebAddress(std::string_view address) {
  if (!EqualsCI(address.substr(0, 7), "http://") && !EqualsCI(address.substr(0, 8), "https://")) return false;
  for (const char c : address)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  return !AddressHost(address).empty();
}

namespace {

// One part of an IPv4 host as a browser reads it: decimal, "0x" hex or "0" octal; nothing when
// it is not a number or exceeds 32 bits.
std::optional<uint64_t> Ipv4Part(std::string_view part) {
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  uint64_t value = 0;
  for (const char c : part) {
    const int d = HexDigit(c);
    if (d < 0 || d >= radix) return std::nullopt;
    value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return value;
}

// An IPv4 host in one to four parts, the last filling the bytes the others leave.
std::optional<uint32_t> Ipv4(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  std::vector<uint64_t> parts;
  for (size_t at = 0;;) {
    const size_t dot = host.find('.', at);
    const std::string_view part = host.substr(at, dot == std::string_view::npos ? host.npos : dot - at);
    const std::optional<uint64_t> value = Ipv4Part(part);
    if (part.empty() || !value || parts.size() == 4) return std::nullopt;
    parts.push_back(*value);
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  uint64_t address = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] > 255) return std::nullopt;
    address |= parts[i] << (8 * (3 - i));
  }
  const uint64_t last = parts.back();
  if (last >= (1ull << (8 * (5 - parts.size())))) return std::nullopt;
  return static_cast<uint32_t>(address | last);
}

bool LocalIpv4(uint32_t a) {
  return (a >> 24) == 127 || (a >> 24) == 10 || (a >> 24) == 0 || (a >> 20) == 0xAC1 ||  // 172.16/12
         (a >> 16) == 0xC0A8 || (a >> 16) == 0xA9FE ||  // 192.168/16, 169.254/16
         (a >> 22) == 0x191;  // 100.64/10: carrier-grade NAT, and mesh VPNs' addresses of the user's machines
}

// An IPv6 host (without its brackets) as eight groups; a dotted IPv4 tail counts as two.
std::optional<std::array<uint16_t, 8>> Ipv6(std::string_view host) {
  std::vector<uint16_t> head, tail;
  std::vector<uint16_t>* groups = &head;
  bool gap = false;
  if (host.substr(0, 2) == "::") {
    gap = true;
    groups = &tail;
    host.remove_prefix(2);
  }
  while (!host.empty()) {
    const size_t colon = host.find(':');
    const std::string_view group = host.substr(0, colon);
    if (group.find('.') != std::string_view::npos && colon == std::string_view::npos) {
      const std::optional<uint32_t> v4 = Ipv4(group);
      if (!v4 || std::count(group.begin(), group.end(), '.') != 3) return std::nullopt;
      groups->push_back(static_cast<uint16_t>(*v4 >> 16));
      groups->push_back(static_cast<uint16_t>(*v4 & 0xFFFF));
      break;
    }
    if (group.empty() || group.size() > 4) return std::nullopt;
    uint16_t value = 0;
    for (const char c : group) {
      const int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      value = static_cast<uint16_t>(value * 16 + d);
    }
    groups->push_back(value);
    if (colon == std::string_view::npos) break;
    host.remove_prefix(colon + 1);
    if (host.substr(0, 1) == ":") {
      if (gap) return std::nullopt;
      gap = true;
      groups = &tail;
      host.remove_prefix(1);
    } else if (host.empty()) {
      return std::nullopt;
    }
  }
  const size_t count = head.size() + tail.size();
  if (count > 8 || (!gap && count != 8) || (gap && count == 8)) return std::nullopt;
  std::array<uint16_t, 8> out{};
  std::copy(head.begin(), head.end(), out.begin());
  std::copy(tail.begin(), tail.end(), out.end() - static_cast<std::ptrdiff_t>(tail.size()));
  return out;
}

bool LocalIpv6(const std::array<uint16_t, 8>& g) {
  bool zeroHead = true;  // the first five groups
  for (size_t i = 0; i < 5; ++i) zeroHead = zeroHead && g[i] == 0;
  if (zeroHead && g[5] == 0 && g[6] == 0 && g[7] <= 1) return true;  // "::" and "::1"
  // An IPv4 address written as IPv6 (mapped, or the old compatible form).
  if (zeroHead && (g[5] == 0xFFFF || g[5] == 0) && LocalIpv4(static_cast<uint32_t>(g[6]) << 16 | g[7]))
    return true;
  return (g[0] & 0xFE00) == 0xFC00 || (g[0] & 0xFFC0) == 0xFE80;  // unique local, link-local
}

}  // namespace

std::string AddressHost(std::string_view address) {
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos) return {};
  std::string_view rest = address.substr(colon + 1);
  // However many slashes the address has, the browser takes what follows them for the host.
  while (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) rest.remove_prefix(1);
  rest = rest.substr(0, rest.find_first_of("/?#\\"));
  const size_t at = rest.rfind('@');
  if (at != std::string_view::npos) rest.remove_prefix(at + 1);
  std::string host;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 && HexDigit(rest[i + 2]) >= 0) {
      host += static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2]));
      i += 2;
    } else {
      host += rest[i];
    }
  }
  // The port goes; an IPv6 host keeps its brackets.
  if (!host.empty() && host[0] == '[')
    host = host.substr(0, host.find(']') == std::string::npos ? host.npos : host.find(']') + 1);
  else
    host = host.substr(0, host.find(':'));
  return LCase(host);
}

bool IsLocalNetworkAddress(std::string_view address) {
  return PlaceOfHost(AddressHost(address)) == HostPlace::kLocal;
}

bool IsLocalNetworkHost(std::string_view host) {
  return PlaceOfHost(host) == HostPlace::kLocal;
}

HostPlace PlaceOfHost(std::string_view hostName) {
  std::string host = LCase(hostName);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.find(':') != std::string::npos) {
    std::string_view inner = host;
    inner = inner.substr(0, inner.find('%'));  // a zone names a link-local interface
    const auto v6 = Ipv6(inner);
    if (!v6) return HostPlace::kName;  // not an address: nothing a browser opens
    return LocalIpv6(*v6) ? HostPlace::kLocal : HostPlace::kAddress;
  }
  while (!host.empty() && host.back() == '.') host.pop_back();
  if (host.empty()) return HostPlace::kNone;
  if (const std::optional<uint32_t> v4 = Ipv4(host))
    return LocalIpv4(*v4) ? HostPlace::kLocal : HostPlace::kAddress;
  // Names the user's own network answers for: a single label (found through the network's
  // search domain, or the hosts file) and the suffixes set aside for home and site networks.
  if (host.find('.') == std::string::npos) return HostPlace::kLocal;
  for (const std::string_view suffix : {".localhost", ".local", ".lan", ".internal", ".home.arpa"})
    if (host.ends_with(suffix)) return HostPlace::kLocal;
  return HostPlace::kName;
}

SurfMover WhoseMove(NavigationCause cause, bool mainFrame, bool partnerPage) {
  switch (cause) {
    case NavigationCause::kHistory:
      return SurfMover::kUser;
    case NavigationCause::kNavigate:
      if (!mainFrame) return SurfMover::kPage;
      return partnerPage ? SurfMover::kPartner : SurfMover::kUser;
    case NavigationCause::kRedirect:
      return mainFrame && partnerPage ? SurfMover::kPartner : SurfMover::kPage;
    case NavigationCause::kPageHistory:
    case NavigationCause::kForm:
    case NavigationCause::kOther:
      break;
  }
  return SurfMover::kPage;
}

SurfWhere WhereByForm(std::string_view address, HostPlace hostPlace) {
  const std::string_view scheme = address.substr(0, address.find(':'));
  bool web = false;
  for (const std::string_view s : {"http", "https", "ws", "wss"}) web = web || EqualsCI(scheme, s);
  if (!web || scheme.size() == address.size()) return SurfWhere::kNoWeb;
  switch (hostPlace) {
    case HostPlace::kNone:
      return SurfWhere::kNoHost;
    case HostPlace::kLocal:
      return SurfWhere::kLocal;
    case HostPlace::kAddress:
      return SurfWhere::kElsewhere;
    case HostPlace::kName:
      break;
  }
  return SurfWhere::kUnknown;
}

SurfVerdict JudgeMove(SurfWhere where, SurfMover who, bool allowed, bool movesPage) {
  if (who == SurfMover::kUser) return SurfVerdict::kOpen;
  switch (where) {
    case SurfWhere::kNoWeb:
      // A partner's page is a web page, also where it is sent on; the page's own content (a
      // blank or inline frame, its data) reaches no host.
      return who == SurfMover::kPage ? SurfVerdict::kOpen : SurfVerdict::kRefuse;
    case SurfWhere::kNoHost:
      return SurfVerdict::kRefuse;
    case SurfWhere::kElsewhere:
      return SurfVerdict::kOpen;
    case SurfWhere::kLocal:
    case SurfWhere::kUnresolved:
      if (allowed) return SurfVerdict::kOpen;
      return movesPage ? SurfVerdict::kAsk : SurfVerdict::kRefuse;
    case SurfWhere::kUnknown:
      if (allowed) return SurfVerdict::kOpen;
      return movesPage ? SurfVerdict::kLookUp : SurfVerdict::kRefuse;
  }
  return SurfVerdict::kRefuse;
}

bool SurfRequestRefused(SurfWhere top, SurfWhere target) {
  if (top == SurfWhere::kLocal) return false;
  return target != SurfWhere::kNoWeb && target != SurfWhere::kElsewhere;
}

// The partners are sorted by their lower-cased names, so a name is found by halving the list.
bool SurfState::IsPartner(std::string_view name) const {
  return std::binary_search(partnerKeys_.begin(), partnerKeys_.end(), LCase(name));
}

void SurfState::RemovePartner(const std::string& key) {
  const auto [from, to] = std::equal_range(partnerKeys_.begin(), partnerKeys_.end(), key);
  partners_.erase(partners_.begin() + (from - partnerKeys_.begin()),
                  partners_.begin() + (to - partnerKeys_.begin()));
  partnerKeys_.erase(from, to);
}

SurfCommandPlan SurfState::Command(std::string_view text) {
  SurfCommandPlan plan;
  if (text.empty()) return plan;
  const std::string_view rest = text.substr(1);
  switch (text[0]) {
    case '+':
    case '-': {
      std::string key = LCase(rest);
      RemovePartner(key);
      if (text[0] == '+' && !rest.empty() && partners_.size() < kMaxPartners) {
        // The lists take their cap at once rather than growing to it step by step.
        if (partners_.capacity() == 0) {
          partners_.reserve(kMaxPartners);
          partnerKeys_.reserve(kMaxPartners);
        }
        const auto at = std::upper_bound(partnerKeys_.begin(), partnerKeys_.end(), key);
        partners_.emplace(partners_.begin() + (at - partnerKeys_.begin()), rest);
        partnerKeys_.insert(at, std::move(key));
        plan.select = rest;
      }
      plan.partnersChanged = true;
      plan.clearLabel = true;
      return plan;
    }
    case '~': {
      const size_t comma = rest.find(',');
      if (comma == std::string_view::npos) return plan;  // the label keeps the text
      const std::string_view name = rest.substr(0, comma);
      const std::string_view address = rest.substr(std::min(rest.size(), comma + 2));
      if (!IsPartner(name)) {
        plan.sendSurxTo = name;
        plan.clearLabel = true;
        return plan;
      }
      // The label keeps the text, so the same announcement written again is not handled again.
      if (!IsWebAddress(address)) {
        plan.refused = address;
      } else if (!EqualsCI(address, lastURL_) && !EqualsCI(address, announced_)) {
        plan.navigate = address;
        plan.fromPartner = true;
        plan.partner = name;
      }
      return plan;
    }
    case '*':
      plan.navigate = rest;
      plan.clearLabel = true;
      return plan;
    default:
      plan.clearLabel = true;
      return plan;
  }
}

std::vector<std::string> SurfState::BeforeNavigate(std::string_view address, bool mainFrame,
                                                   std::string_view startPage) {
  // The same address in any case goes; the addresses kept close up in order, and the slots left
  // over keep their buffers behind them.
  size_t kept = 0;
  for (size_t k = 0; k < historySize_; ++k) {
    std::string& h = HistoryAt(k);
    if (h.size() == address.size() && EqualsCI(h, address)) continue;
    if (kept != k) HistoryAt(kept).swap(h);
    ++kept;
  }
  historySize_ = kept;
  if (historySize_ == kMaxHistory) {
    // The oldest goes: its slot is the one written next.
    historyHead_ = (historyHead_ + 1) % kMaxHistory;
    --historySize_;
  }
  HistoryAt(historySize_).assign(address);
  ++historySize_;
  if (!mainFrame) return {};
  // A partner's page that starts opening here is theirs: it goes back to nobody.
  const bool followed = !followed_.empty() && EqualsCI(address, followed_);
  followed_.clear();
  if (followed || address == lastURL_ || !IsWebAddress(address)) return {};
  if (!startPage.empty() && EqualsCI(address, startPage)) return {};
  announced_.assign(address);
  return partners_;
}

std::vector<std::string> SurfState::AloneHere() {
  std::vector<std::string> told;
  told.swap(partners_);
  partnerKeys_.clear();
  return told;
}

std::vector<std::string> SurfState::History() const {
  // The addresses are put in order by reference, then copied once each into a list of their count.
  std::vector<const std::string*> order(historySize_);
  for (size_t k = 0; k < historySize_; ++k) order[k] = &HistoryAt(k);
  std::stable_sort(order.begin(), order.end(),
                   [](const std::string* a, const std::string* b) { return LessCI(*a, *b); });
  std::vector<std::string> sorted;
  sorted.reserve(order.size());
  for (const std::string* h : order) sorted.push_back(*h);
  return sorted;
}

}  // namespace quilm
