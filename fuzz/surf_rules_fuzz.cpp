// The browse-together window's command label and navigation rules over arbitrary commands, as
// received codes make them ("+name", "-name", "~name,.address"): one command per line; each line
// is also read as an address whose host may be on this computer or its network.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "activities/rules/surf_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  quilm::SurfState state;
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view line = input.substr(start, end - start);
    const quilm::SurfCommandPlan plan = state.Command(line);
    // The host of a partner's page is read whatever the address holds.
    if (quilm::IsLocalNetworkAddress(line) && quilm::AddressHost(line).size() > line.size()) std::abort();
    // Every host has its place; one that is none is empty (dots and brackets around nothing).
    if (quilm::PlaceOfHost(line) == quilm::HostPlace::kNone &&
        line.find_first_not_of(".[]") != std::string_view::npos)
      std::abort();
    // An address whose host is local by its form is never taken for one elsewhere, and a
    // request to it is refused from a page that is not itself local.
    const quilm::SurfWhere where = quilm::WhereByForm(line, quilm::PlaceOfHost(quilm::AddressHost(line)));
    if (quilm::IsLocalNetworkAddress(line) && where == quilm::SurfWhere::kElsewhere) std::abort();
    if (where == quilm::SurfWhere::kLocal && !quilm::SurfRequestRefused(quilm::SurfWhere::kElsewhere, where))
      std::abort();
    if (plan.fromPartner) state.Following(plan.navigate);
    // Only web pages are ever followed from a partner.
    if (!line.empty() && line[0] == '~' && !plan.navigate.empty() && !quilm::IsWebAddress(plan.navigate))
      std::abort();
    if (state.BeforeNavigate(line, (line.size() & 1) != 0, "file:///start").size() >
        quilm::SurfState::kMaxPartners)
      std::abort();
    state.NavigateComplete(line);
    start = end + 1;
  }
  if (state.History().size() > quilm::SurfState::kMaxHistory) std::abort();
  state.AloneHere();
  return 0;
}
