#pragma once
// Browsing together, the pure part: the partner list and the last completed address, what a
// command written into the window's command label does, which navigations are announced to the
// partners and which announced addresses are followed, and the start page. No Qt.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/navigation_cause.h"

namespace quilm {

// The start page's one line of HTML, with a link to the program's home page.
std::string SurfStartPage(std::string_view homeURL);
// The start page's file name.
inline constexpr const char* kSurfStartPage = "WebSurfStart.htm";

// Only web pages travel between partners: an http or https address (any case) that names a
// host, with no control bytes or blanks in it.
bool IsWebAddress(std::string_view address);

// Where a host lies, as far as its written form tells.
enum class HostPlace {
  kNone,     // no host at all
  kLocal,    // this computer or its local network
  kAddress,  // a written-out address elsewhere
  kName,     // a name that lies where it resolves to
};
// A loopback, private (carrier-grade NAT's shared range too), link-local or unspecified address
// in any of the forms a browser reads (IPv4 in one to four parts of decimal, octal or hex, IPv6
// with or without its brackets), "localhost" and its subdomains, a single-label name, and a name
// under .local, .lan, .internal or .home.arpa are local. Escapes are decoded first.
HostPlace PlaceOfHost(std::string_view host);
// Whether an address's host is local as PlaceOfHost tells it (a name that only resolves to a
// local address is not told apart).
bool IsLocalNetworkAddress(std::string_view address);
// The same for a host alone (an address a name resolved to, say).
bool IsLocalNetworkHost(std::string_view host);
// The host of an address as a browser reads it: after the scheme's colon every "/" and "\" is
// skipped, and the host runs to the next "/", "\", "?" or "#", without a user name before an
// "@" or a port; lower-cased, escapes decoded, an IPv6 host in its brackets. "" when none.
std::string AddressHost(std::string_view address);

// Whose a navigation of the browser is. The user's are his own Navigate calls (a typed address,
// GO, a link of the command label) and his Back, Forward and Reload buttons; a partner's are the
// Navigate call that opens the partner's page and the redirections of that page as it opens;
// everything else is the page's (its scripts, links, forms, frames, its own history moves, and
// the redirections of any page that is not a partner's one opening).
enum class SurfMover { kUser, kPartner, kPage };
// `partnerPage`: for a Navigate call, that it opens a partner's page; for a redirection, that
// the page sent on is a partner's page still opening.
SurfMover WhoseMove(NavigationCause cause, bool mainFrame, bool partnerPage);

// Where an address leads, as far as its form and the name lookups done tell.
enum class SurfWhere {
  kNoWeb,       // no network address (about:, data:, blob:, files): the engine keeps it to itself
  kNoHost,      // a web address whose host cannot be read
  kLocal,       // this computer or its network, by its form or by what its name resolved to
  kUnknown,     // a name not looked up yet (or whose lookup did not answer in time)
  kUnresolved,  // a name the lookup found nothing for
  kElsewhere,   // an address elsewhere, or a name that resolved only to such addresses
};
// Where an address leads by its form alone: a name (HostPlace::kName) is kUnknown. Web
// addresses are those of http, https, ws and wss (any case).
SurfWhere WhereByForm(std::string_view address, HostPlace hostPlace);

enum class SurfVerdict { kOpen, kAsk, kLookUp, kRefuse };
// What is done with a navigation. `allowed`: the user said yes to its host, or it is the shown
// page's own host. `movesPage`: it would move the whole page and can be started again after a
// question or a lookup (a main frame's, not a form's, whose data could not be sent again).
SurfVerdict JudgeMove(SurfWhere where, SurfMover who, bool allowed, bool movesPage);

// Whether the browser's request filter refuses a request of a page (anything it loads or sends,
// its frames too): while the page on top is not itself local, every request to a local address,
// to an unreadable host or to a name not known to lie elsewhere is refused.
bool SurfRequestRefused(SurfWhere top, SurfWhere target);

// What one command of the label does. The window applies it in this order. The texts are parts
// of the command's own text, so they last as long as that text does.
struct SurfCommandPlan {
  bool clearLabel = false;                  // the label is emptied (otherwise it keeps its text)
  bool partnersChanged = false;             // refresh the partner list from the state
  std::string_view select;                  // the partner to select after the refresh
  std::string_view navigate;                // the browser opens this address
  std::string_view sendSurxTo;              // this user is told "$SURX"
  std::optional<std::string_view> refused;  // a partner's address that is not followed, for the status line
  bool fromPartner = false;                 // `navigate` is a partner's page, not the user's choice
  std::string_view partner;                 // who announced it
};

class SurfState {
 public:
  // More partners than this are not taken; further "+" commands are dropped.
  static constexpr size_t kMaxPartners = 100;
  // The address box keeps this many addresses; the oldest goes first.
  static constexpr size_t kMaxHistory = 100;

  // Runs one text of the command label ("+name", "-name", "~name,.address", "*address"); the
  // plan's texts point into `text`.
  SurfCommandPlan Command(std::string_view text);

  // A navigation starts: the address box takes the address, and the partners the result names
  // are told "$SURL." + address: only main-frame navigations to web pages, not the start page,
  // and not the address of the last completed navigation.
  std::vector<std::string> BeforeNavigate(std::string_view address, bool mainFrame,
                                          std::string_view startPage);
  void NavigateComplete(std::string_view address) { lastURL_ = address; }
  // The browser is sent to a partner's page: its navigation is not announced back.
  void Following(std::string_view address) { followed_ = address; }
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
  // The history's k-th address, oldest first.
  std::string& HistoryAt(size_t k) { return history_[(historyHead_ + k) % kMaxHistory]; }
  const std::string& HistoryAt(size_t k) const { return history_[(historyHead_ + k) % kMaxHistory]; }

  std::vector<std::string> partners_;
  std::vector<std::string> partnerKeys_;  // each partner's name lower-cased, in the same order
  // The history as a ring of kMaxHistory slots from historyHead_ on: an address that drops out
  // leaves its slot's buffer to the next one written, so that browsing long keeps no new memory.
  std::array<std::string, kMaxHistory> history_;
  size_t historyHead_ = 0;
  size_t historySize_ = 0;
  std::string lastURL_;
  // The partner's page the browser was last sent to, until its navigation starts; the page this
  // client last announced, until the next one starts. Neither travels back: a page goes out once
  // and is loaded once on each side, also when the partner's echo comes before it completes.
  std::string followed_;
  std::string announced_;
};

}  // namespace quilm
