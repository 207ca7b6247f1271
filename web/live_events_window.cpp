// The live events window (EveL): the chat web host's live events, each joined by its room.
#include "web/live_events_window.h"

#include "core/shared_state.h"
#include "web/room_selector_window.h"

namespace quilm {

// fetch_ works on CS in stream mode and sends its own failures to CS_Error, the same handler the
// socket's errors reach.
EveLWindow::EveLWindow()
    : Eve(*this),
      Ok(*this, "OK"),
      GO(*this, "Cancel"),
      STL(*this, "Stop Loading"),
      LNmC(*this, "Events:"),
      NmC(*this, "0"),
      ST(*this, "Ready."),
      Skin(*this),
      fetch_(CS, WebReply::kStream, [this](int number, const std::string& text) { CS_Error(number, text); }) {
  setCaption("Yahoo! Events");
  setBorderStyle(vbFixedSingle);
  setMaxButton(false);
  setStartUpPosition(vbStartUpScreen);
  Move(Left(), Top(), 5400, 4200);
  LNmC.Move(120, 120, 700, 225);
  NmC.Move(840, 120, 900, 225);
  STL.Move(3780, 90, 1440, 255);
  STL.setFontSize(7);
  Eve.Move(120, 420, 5100, 2760);
  Ok.Move(2280, 3270, 1440, 330);
  Ok.setFontBold(true);
  Ok.setEnabled(false);
  GO.Move(3780, 3270, 1440, 330);
  GO.setCancel(true);
  ST.Move(120, 3690, 5100, 255);
  ST.setBackStyle(0);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Skin.Refresh(); };
  STL.onClick = [this] { STL_Click(); };
  Eve.onClick = [this] { Eve_Click(); };
  Eve.onDblClick = [this] { Ok_Click(); };
  Ok.onClick = [this] { Ok_Click(); };
  GO.onClick = [this] { GO_Click(); };
  CS.onConnect = [this] { CS_Connect(); };
  CS.onDataArrival = [this](long n) { CS_DataArrival(n); };
  CS.onClose = [this] { CS_Close(); };
  CS.onError = [this](int number, std::string text) { CS_Error(number, text); };
}

void EveLWindow::Form_Load() {
  IntCS();
}

void EveLWindow::IntCS() {
  // The reader of an earlier load is dropped first, so data that arrives before the new request is
  // sent is not read.
  reader_.reset();
  ST.setCaption("Connecting...");
  fetch_.Start(TheSettings().ChatWebHost);
}

void EveLWindow::CS_Connect() {
  ST.setCaption("Connected! Requesting data...");
  // When Send reports failure the previous list stays and no reader is made, so ReadD ignores any
  // later data.
  if (!fetch_.Send("GET /", "", true)) return;
  // The list and EventRooms are emptied together so that entry i of one stays the room of entry i
  // of the other.
  Eve.Clear();
  EventRooms.clear();
  reader_ = std::make_unique<EventReader>();
}

void EveLWindow::CS_DataArrival(long) {
  const std::optional<std::string> data = fetch_.Receive();
  // An absent result leaves the status and the list as they were; an empty one only updates the
  // status.
  if (!data) return;
  ST.setCaption("Receiving data...");
  if (!data->empty()) ReadD(*data);
}

void EveLWindow::ReadD(const std::string& inpp) {
  if (reader_) AddEvents(reader_->Feed(inpp));
}

void EveLWindow::AddEvents(const std::vector<LiveEvent>& events) {
  for (const LiveEvent& event : events) {
    EventRooms.push_back(event.room);
    Eve.AddItem(event.text);
  }
}

void EveLWindow::CS_Close() {
  EndLoad(false);
}

void EveLWindow::CS_Error(int, const std::string& description) {
  EndLoad(false);
  // Set after EndLoad, so the error text replaces its "Ready.".
  ST.setCaption(description);
}

void EveLWindow::STL_Click() {
  EndLoad(true);
}

void EveLWindow::EndLoad(bool stopped) {
  fetch_.Cancel();
  // A close or an error lets the reader hand over what it still holds; Stop Loading drops it, so
  // only events already listed are kept.
  if (reader_ && !stopped) AddEvents(reader_->Finish());
  reader_.reset();
  ST.setCaption("Ready.");
  NmC.setCaption(std::to_string(Eve.ListCount()));
}

void EveLWindow::Eve_Click() {
  Ok.setEnabled(!Eve.Text().empty());
}

void EveLWindow::Ok_Click() {
  const int i = Eve.ListIndex();
  // A click with no selection, or on an entry without a room, does nothing.
  if (i < 0 || i >= static_cast<int>(EventRooms.size())) return;
  const std::string room = EventRooms[static_cast<size_t>(i)];
  Hide();
  // An open room selector takes the room and leaves before the join, so it is not left open over
  // the chat.
  if (RoomsWindow* selector = Rooms().IfLoaded(); selector && selector->Visible()) {
    selector->Seld.setCaption(room);
    selector->Leave();
  }
  JoinRoom(room);
  Unload();
}

void EveLWindow::GO_Click() {
  Unload();
}

FormHolder<EveLWindow>& EveL() {
  static FormHolder<EveLWindow> holder;
  return holder;
}

}  // namespace quilm
