#pragma once
// The browse-together window "Surf The Web Together!": a small browser whose navigations are
// announced to the partners in its list, and which opens what the partners announce. The
// private-message codes reach it as commands written into its hidden label CMD; see
// activities/rules/surf_rules.h for what each does.
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
  // Raises the question about a partner's page (or a page's own move) to this computer or its
  // local network after the read or the navigation that brought it, never inside it, one
  // question at a time.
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
  void WebDoc_Request(const std::string& address, const std::string& topPage, RequestKind kind, bool& refuse);
  void WebDoc_PageStopped(bool tooManyBoxes);
  void AskTmr_Timer();

  const SurfState& State() const { return state_; }
  // The start page's full path (in the user's own data folder).
  const std::string& StartPagePath() const { return startPage_; }

 private:
  // The question about an address on this computer or its local network: who asks (a partner,
  // or with none the page `from`), and for what address. `opening`: raised while the engine
  // opened something (a page's move, a redirection), which is not asked while another question
  // waits, nor after a No until the user goes somewhere himself or a partner announces a page: a
  // page could otherwise ask again and again.
  struct Question {
    std::string partner, address, from;
    bool opening = false;
  };

  void TellPartners(const std::vector<std::string>& names, const std::string& code);
  void ShowPartners(const std::string& select);
  void ShowHistory(const std::string& text);
  // A partner's announced page: judged as written and as the engine reads it, and again as the
  // engine is about to open it (which is the last word: its redirections are judged there too).
  void FollowPartner(const std::string& partner, const std::string& address);
  // Where an address leads; a name is looked up (waiting a moment at most) when `wait`.
  SurfWhere WhereIs(const std::string& address, bool wait);
  SurfWhere NameWhere(const std::string& host, bool wait);
  // The one place a judged address is opened: for a partner, or (with none) as the user's own move.
  void OpenApproved(const std::string& partner, const std::string& address);
  void Ask(Question question);
  void Answered(const Question& question, int answer);
  void LookUp(Question question, const std::string& host);
  void LookedUp(const Question& question, const std::string& host, const std::vector<std::string>& addresses);
  // A partner who left meanwhile is followed no more, nor a page that is no longer shown.
  bool Gone(const Question& question) const;
  bool Allowed(const std::string& host) const;
  void Refused(const Question& question, SurfWhere where);
  // The user goes somewhere himself: what a page asked for before is forgotten.
  void UserNavigates();
  // A new page starts: what its names resolved to is looked up again.
  void NewPage();

  SurfState state_;
  std::string startPage_;
  // The question waiting for its turn (the newest one; an older one waiting is dropped), and
  // whether one is raised and not answered yet.
  std::optional<Question> waiting_;
  bool asking_ = false;
  bool askingMuted_ = false;
  // The hosts the user said yes to while the window is open.
  std::vector<std::string> localHostsAllowed_;
  // The page the browser is on (the last main-frame navigation let start) and its host: a page
  // may open frames and pages of its own host, which the user let it reach by opening it.
  std::string pageAddress_, pageHost_;
  // The partner whose page the browser was last sent to, until its navigation starts; the
  // partner whose page is opening, so that its redirections are judged as theirs.
  std::string navPartner_, chainPartner_;
  // The name being looked up before a page moves (the newest one); the name just found to lie
  // elsewhere, until that page starts opening; and then, while that page and its redirections
  // open, the name it may open.
  std::unique_ptr<HostLookup> lookup_;
  bool lookupForPage_ = false;
  std::string resolvedHost_, chainResolved_;
  // What the current page's names resolved to, for the request filter and for frames and forms;
  // the lookups of names still running; the time spent waiting for them on this page.
  std::map<std::string, SurfWhere> names_;
  std::map<std::string, std::unique_ptr<HostLookup>> nameLookups_;
  int waitedMs_ = 0;
};

FormHolder<WebSurfWindow>& WebSurf();

// What the window's Add shows for "Yes": the "Online Users:" window (set by the main window).
void SetSurfUserFinder(std::function<void()> show);

}  // namespace quilm
