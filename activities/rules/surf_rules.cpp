#include "activities/rules/surf_rules.h"

#include <algorithm>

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
  size_t rest = 0;
  if (EqualsCI(address.substr(0, 7), "http://"))
    rest = 7;
  else if (EqualsCI(address.substr(0, 8), "https://"))
    rest = 8;
  else
    return false;
  if (address.size() <= rest) return false;
  for (const char c : address)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  return true;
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
      if (!IsWebAddress(address))
        plan.refused = address;
      else if (!EqualsCI(address, lastURL_))
        plan.navigate = address;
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
  if (address == lastURL_ || !mainFrame || !IsWebAddress(address)) return {};
  if (!startPage.empty() && EqualsCI(address, startPage)) return {};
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
