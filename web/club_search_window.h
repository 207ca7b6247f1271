#pragma once
// The club search: clubs found by a word on the club-search web host, page after page, and the
// join of a club's room ("c_" + the club id). Paging stops when a page links to no further
// page, adds no new club, or the table is full.
#include <memory>
#include <string>

#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/net/tcp_socket.h"
#include "platform/text_box.h"
#include "render/controls/skinned.h"
#include "web/rules/club_search.h"
#include "web/web_fetch.h"

namespace quilm {

class ClubLWindow : public Form {
 public:
  ClubLWindow();

  ListBox Club;       // the clubs found, in the order found
  TextBox SHQ;        // the search words
  CommandButton SCG;  // "<- Search!"
  CommandButton STL;  // "Stop Loading"
  CommandButton Ok;
  CommandButton TTP;  // "Their Page"
  CommandButton GO;   // "Close"
  Label LBT;          // the hint, then the clicked club's description
  Label LNmC;
  Label NmC;  // clubs listed
  Label ST;   // status
  TcpSocket CS;
  Skinned Skin;

  // Above 0 while the page being read asks for the next one.
  int MorePages = 0;
  const ClubTable& ClubTab() const { return table_; }

  void SCG_Click();
  void SHQ_KeyPress(int& keyAscii);
  void IntCS();
  void CS_Connect();
  void CS_DataArrival(long bytesTotal);
  void ReadD(const std::string& inpp);
  void CS_Close();
  void CS_Error(int number, const std::string& description);
  void STL_Click();
  void Club_Click();
  void Ok_Click();
  void TTP_Click();
  void GO_Click();

 private:
  // How a page ended: the host closed it, a connection error broke it, the user stopped it.
  enum class PageEnd { kWhole, kBroken, kStopped };
  void EndPage(PageEnd end);
  void AddClubs(const std::vector<quilm::Club>& clubs);

  ClubTable table_;
  std::unique_ptr<ClubPageReader> reader_;
  int added_ = 0;  // clubs the page being read added
  WebFetch fetch_;
};

// The one club search window of the program.
FormHolder<ClubLWindow>& ClubL();

}  // namespace quilm
