#pragma once
// The live events: the rows of the live-events table on the chat web host's front page, each
// joined by its room. Loading starts when the window loads.
#include <memory>
#include <string>
#include <vector>

#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/net/tcp_socket.h"
#include "render/controls/skinned.h"
#include "web/rules/live_events.h"
#include "web/web_fetch.h"

namespace quilm {

class EveLWindow : public Form {
 public:
  EveLWindow();

  ListBox Eve;        // one line per event, in page order
  CommandButton Ok;   // "OK"
  CommandButton GO;   // "Cancel"
  CommandButton STL;  // "Stop Loading"
  Label LNmC;
  Label NmC;  // events listed
  Label ST;   // status
  TcpSocket CS;
  Skinned Skin;

  // Entry i is the room of list entry i (at most kMaxEvents).
  std::vector<std::string> EventRooms;

  void Form_Load();
  void IntCS();
  void CS_Connect();
  void CS_DataArrival(long bytesTotal);
  void ReadD(const std::string& inpp);
  void CS_Close();
  void CS_Error(int number, const std::string& description);
  void STL_Click();
  void Eve_Click();
  void Ok_Click();
  void GO_Click();

 private:
  void EndLoad(bool stopped);
  void AddEvents(const std::vector<LiveEvent>& events);

  std::unique_ptr<EventReader> reader_;
  WebFetch fetch_;
};

// The one live events window of the program.
FormHolder<EveLWindow>& EveL();

}  // namespace quilm
