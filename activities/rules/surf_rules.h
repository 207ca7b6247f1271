#pragma once
// Browsing together, the pure part: the partner list and the last completed address, what a
// command written into the window's command label does, which navigations are announced to the
// partners and which announced addresses are followed, and the start page. No Qt.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The start page's one line of HTML, with a link to the program's home page.
std::string SurfStartPage(std::string_view homeURL);
// The start page's file name.
inline constexpr const char* kSurfStartPage = "WebSurfStart.htm";

// Only web pages travel between partners: an http or https address (any case), with something
// after the scheme and no control bytes or blanks in it.
bool IsWebAddress(std::string_view address);

// What one command of the label does. The window applies it in this order.
struct SurfCommandPlan {
  bool clearLabel = false;             // the label is emptied (otherwise it keeps its text)
  bool partnersChanged = false;        // refresh the partner list from the state
  std::string select;                  // the partner to select after the refresh
  std::string navigate;                // the browser opens this address
  std::string sendSurxTo;              // this user is told "$SURX"
  std::optional<std::string> refused;  // a partner's address that is not followed, for the status line
};

class SurfState {
 public:
  // More partners than this are not taken; further "+" commands are dropped.
  static constexpr size_t kMaxPartners = 100;
  // The address box keeps this many addresses; the oldest goes first.
  static constexpr size_t kMaxHistory = 100;

  // Runs one text of the command label ("+name", "-name", "~name,.address", "*address").
  SurfCommandPlan Command(std::string_view text);

  // A navigation starts: the address box takes the address, and the partners the result names
  // are told "$SURL." + address: only main-frame navigations to web pages, not the start page,
  // and not the address of the last completed navigation.
  std::vector<std::string> BeforeNavigate(std::string_view address, bool mainFrame,
                                          std::string_view startPage);
  void NavigateComplete(std::string_view address) { lastURL_ = address; }
  // Esc in the address box: the next navigation to the current page is announced again.
  void ForgetLastURL() { lastURL_.clear(); }
  // "Alone Here" and closing: every partner, in list order, to be told "$SURX"; the list empties.
  std::vector<std::string> AloneHere();

  // The partners, sorted without regard to case, as the window's list shows them.
  const std::vector<std::string>& Partners() const { return partners_; }
  bool IsPartner(std::string_view name) const;
  // The address box's history, sorted without regard to case.
  std::vector<std::string> History() const;
  const std::string& LastURL() const { return lastURL_; }

 private:
  void RemovePartner(const std::string& key);
  std::vector<std::string> partners_;
  std::vector<std::string> partnerKeys_;  // each partner's name lower-cased, in the same order
  std::deque<std::string> history_;       // oldest first
  std::string lastURL_;
};

}  // namespace quilm
