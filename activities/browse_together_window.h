#pragma once
// The browse-together window "Surf The Web Together!": a small browser whose navigations are
// announced to the partners in its list, and which opens what the partners announce. The
// private-message codes reach it as commands written into its hidden label CMD; see
// activities/rules/surf_rules.h for what each does.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/rules/surf_rules.h"
#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/net/host_lookup.h"
#include "platform/picture_box.h"
#include "platform/text_box.h"
#include "platform/timer.h"
#include "platform/web_browser.h"

namespace quilm {

class WebSurfWindow : public Form {
 public:
  WebSurfWindow();
  ~WebSurfWindow() override;

  ComboBox ULink;  // the address box with the addresses visited
  CommandButton GO;
  ComboBox Users;  // the partners
  CommandButton AD;
  CommandButton AH;
  WebBrowser WebDoc;
  TextBox ST;     // status line
  PictureBox TB;  // the tool bar
  CommandButton WDX, WDB, WDF, WDR;
  Label CMD;
  // Asks about a partner's page (or a page's own move) to this computer or its local network
  // after the read or the navigation that brought it, never inside it, one question at a time.
  Timer AskTmr;

  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  void CMD_Change();
  void GO_Click();
  void AD_Click();
  void AH_Click();
  void ULink_KeyPress(int& keyAscii);
  void WebDoc_BeforeNavigate2(const std::string& address, bool mainFrame, NavigationCause cause,
                              bool& cancel);
  void WebDoc_NavigateComplete2(const std::string& address);
  void WebDoc_StatusTextChange(const std::string& text);
  void WebDoc_TitleChange(const std::string& title);
  void AskTmr_Timer();

  const SurfState& State() const { return state_; }
  // The start page's full path (in the user's own data folder).
  const std::string& StartPagePath() const { return startPage_; }

 private:
  void TellPartners(const std::vector<std::string>& names, const std::string& code);
  void ShowPartners(const std::string& select);
  void ShowHistory(const std::string& text);
  // Opens a partner's page, asking first when its host is on this computer or its local network
  // and the user has not said yes to that host yet, and looking a name up first: a name that
  // resolves to such an address is asked about too. The address is judged as written and as the
  // engine reads it (FollowPartner), and again as the engine is about to open it (PartnerMayOpen),
  // which is the last word: redirections of a partner's page are judged there too.
  void FollowPartner(const std::string& partner, const std::string& address);
  bool PartnerMayOpen(const std::string& partner, const std::string& address);
  void OpenForPartner(const std::string& partner, const std::string& address);
  // A navigation the user did not start (a page's link, script, form or frame, a redirection of
  // a page that is not a partner's), judged as a partner's page is: one to a local host is asked
  // about first when it would move the page, and refused when it is a frame's or a form's.
  bool PageMayOpen(const std::string& address, bool mainFrame, NavigationCause cause);
  // Asks about a partner's page; with no partner, about the page's own move away from `from`.
  // A question raised while the engine opens something (`opening`: a page's move, a redirection)
  // is not asked while another waits, nor after a No until the user goes somewhere himself or a
  // partner announces a page: a page could otherwise ask again and again.
  void Ask(const std::string& partner, const std::string& address, const std::string& from = {},
           bool opening = false);
  void LookUp(const std::string& partner, const std::string& address, const std::string& host,
              const std::string& from = {}, bool opening = false);
  void LookedUp(const std::string& partner, const std::string& address, const std::string& host,
                const std::string& from, bool opening, const std::vector<std::string>& addresses);
  bool Allowed(const std::string& host) const;
  // The user goes somewhere himself: what a page asked for before is forgotten.
  void UserNavigates();

  SurfState state_;
  std::string startPage_;
  // The partner's local page waiting for the question (the newest one; an older one waiting is
  // dropped), and the hosts the user said yes to while the window is open.
  std::string askPartner_, askAddress_, askFrom_;
  bool askOpening_ = false;
  bool asking_ = false;
  bool askingMuted_ = false;
  std::vector<std::string> localHostsAllowed_;
  // The page the browser is on (the last main-frame navigation let start) and its host: a page
  // may open frames and pages of its own host, which the user let it reach by opening it.
  std::string pageAddress_, pageHost_;
  // The partner whose page the browser was last sent to, until its navigation starts; the
  // partner whose page is opening, so that its redirections are judged as theirs.
  std::string navPartner_, chainPartner_;
  // The name being looked up for a partner's page (the newest one); the name just found to lie
  // elsewhere, until the partner's page starts opening; and then, while that page and its
  // redirections open, the name it may open.
  std::unique_ptr<HostLookup> lookup_;
  bool lookupForPage_ = false;
  std::string resolvedHost_, chainResolved_;
};

FormHolder<WebSurfWindow>& WebSurf();

// What the window's Add shows for "Yes": the "Online Users:" window (set by the main window).
void SetSurfUserFinder(std::function<void()> show);

}  // namespace quilm
