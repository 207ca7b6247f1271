// The chat session's sockets: sending on the chat connection CS and its send wait, the log-in on
// connect, the keep-alive and auto-away timer, the close with its reconnection, and the
// event-room connection ECS of event rooms.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "contacts/buddy_list_window.h"
#include "core/clock.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "mainwin/quilm.h"
#include "platform/memory_release.h"
#include "platform/prompts.h"
#include "protocol/filters.h"
#include "protocol/packet.h"
#include "protocol/wire.h"
#include "render/transcript.h"
#include "web/logon_dialog.h"
#include "web/private_room_dialog.h"

namespace quilm {

namespace {

// A flood's worth of chat data, and how long the chat must then be quiet before the memory it
// needed goes back (a busy room's talk arrives a few hundred bytes at a time).
constexpr long kChatBurstBytes = 16 * 1024;
constexpr int kChatQuietMs = 500;
// A read this large waits for a release by itself, whatever came before it.
constexpr long kChatLargeRead = 4 * 1024;

// The longest a timer is set for; a later moment is reached in steps.
constexpr double kLongestWaitSeconds = 3600;

}  // namespace

void Quilm::WireSession() {
  Tmr.setEnabled(false);
  CS.onConnect = [this] { CS_Connect(); };
  CS.onDataArrival = [this](long n) { CS_DataArrival(n); };
  CS.onSendComplete = [this] { CS_SendComplete(); };
  CS.onClose = [this] { CS_Close(); };
  CS.onError = [this](int number, std::string text) { CS_Error(number, text); };
  ECS.onConnect = [this] { ECS_Connect(); };
  ECS.onDataArrival = [this](long n) { ECS_DataArrival(n); };
  ECS.onClose = [this] { ECS_Close(); };
  ECS.onError = [this](int number, std::string text) { ECS_Error(number, text); };
  Tmr.onTimer = [this] { Tmr_Timer(); };
  LogInWait.setInterval(1000);
  LogInWait.setEnabled(false);
  LogInWait.onTimer = [this] { LogInWait_Timer(); };
  for (const auto& [settle, from] :
       {std::pair{&chatSettle_, Conn::Chat}, std::pair{&eventSettle_, Conn::Event}}) {
    class Timer* timer = settle;
    const Conn conn = from;
    timer->setInterval(kSettleMs);
    timer->setEnabled(false);
    timer->onTimer = [this, timer, conn] {
      timer->setEnabled(false);
      (conn == Conn::Chat ? chatReader_ : eventReader_).SettleHeld();
      ChatBatch batch;
      ReadPackets(std::string(), conn, [](const std::string& text) { AddChat(text); });
    };
  }
}

// ---------------------------------------------------------------------------------------------
// Sending

void Quilm::SendPkt(const std::string& body, const std::string& kind) {
  Session& s = TheSession();
  const std::string bytes = SendPktBytes(body, kind, s.Utf8Off);
  s.LastSendTime = Timer();
  // A socket that is not connected refuses the bytes; the packet is lost, as a send to a
  // closed connection is.
  if (!bytes.empty()) CS.SendData(bytes);
  s.SendBusy = 1;
}

void Quilm::WaitAck() {
  Session& s = TheSession();
  // Measured on a steady clock: the time of day may be replaced or jump, a wait must still end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  DoEvents();
  // No events run during the rest of the wait, so nothing can re-enter the caller. The socket's
  // completion event needs more than the one pass, so the wait asks the socket itself whether
  // the bytes have gone out; a send that has not completed ends the wait at its limit.
  while (s.SendBusy != 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ++AckWaitsAtLimit;
      break;
    }
    if (CS.WaitSent(static_cast<int>(left.count()))) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  s.SendBusy = 0;
}

void Quilm::CS_SendComplete() {
  TheSession().SendBusy = 0;
}

// ---------------------------------------------------------------------------------------------
// The chat connection

void Quilm::ConnectChat() {
  const Session& s = TheSession();
  CS.setLocalPort(0);
  CS.setRemotePort(0);
  CS.setRemotePort(s.ChatPort);
  CS.setRemoteHost(s.ChatHost);
  CS.Connect();
}

void Quilm::CS_Connect() {
  Session& s = TheSession();
  CLC[3].setTag("0");
  AddChat("\x1B[1m\x1B[2mYou have connected!\r\n\x1B[2mSending login information...\r\n");
  chatReader_.Clear();
  SendPkt(LoginBody(s.LogonID, s.LoginCookie), Chr(SvcLogin));
  stage_ = ChatStage::LoggingIn;
  logInTicks_ = 0;
  LogInWait.setEnabled(true);
  WaitNotice = true;
  PagerB().Unload();
  mnAw.setEnabled(true);
  for (int i = 0; i < AWY.Count(); ++i) AWY[i].setChecked(i == 0);
  s.LastSendTime = Timer();
  ArmTmr();
}

void Quilm::CS_DataArrival(long) {
  // While a mouse button is held in the transcript the bytes stay in the socket; the next
  // arrival after the hold offers them again.
  if (Held()) return;
  // A slice at a time: the socket offers the rest on the next pass of the event loop, so a
  // flood never holds the window still.
  std::string data;
  CS.GetData(data, kChatReadSlice);
  if (!data.empty() && link_.RawVisible()) RawAdd(RawFeedText(data));
  if (data.empty()) return;
  {
    // The lines of one slice are written into the transcript together: laying it out and
    // scrolling it once a line cost more than everything else a received line does.
    ChatBatch batch;
    PatternFileHold patterns;
    ReadPackets(data, Conn::Chat, [](const std::string& text) { AddChat(text); });
  }
  // Noted once the slice's work is done: a slice that took long is no quiet.
  AfterChatBurst().Note(static_cast<long>(data.size()));
}

ReleaseAfterBurst& Quilm::AfterChatBurst() {
  if (!afterChatBurst_) {
    // Once a burst is over, the room its largest reads took goes back before the free pages do.
    afterChatBurst_ =
        std::make_unique<ReleaseAfterBurst>(kChatBurstBytes, kChatLargeRead, kChatQuietMs, [this] {
          CS.ReleaseReadRoom();
          PacketBatch::ReleaseSpares();
          TXT.ReleaseScratch();
          ShownTranscript().ReleaseScratch();
          ReturnFreeMemory();
        });
  }
  return *afterChatBurst_;
}

void Quilm::CS_Close() {
  Session& s = TheSession();
  s.RoomTopic.clear();
  CS.Close();
  stage_ = ChatStage::Closed;
  LogInWait.setEnabled(false);
  ++chatEnds_;
  UnloadWindowNamed("VCWnd");  // leaves the conference
  PagerB().Unload();
  // The buddies' status bits say what this connection reported: without it nothing is known,
  // and the next connection's report of who is on line is news again.
  s.BuddyFlags.fill(0);
  chatReader_.Clear();
  CS.setLocalPort(0);
  CS.setRemotePort(0);
  AddChat("\x1B[1m\x1B[2mYou have disconnected.\r\n");
  Tmr.setEnabled(false);
  Users.Clear();
  hidden_.Clear();
  mnAw.setEnabled(false);
  AWY_Click(0);
  ResetEventSocket();
  if (s.ReconnLeft > 0) {
    ConnectChat();
    --s.ReconnLeft;
    return;
  }
  CRoom().Unload();  // a room can be made only on a connection
  LogonWindow& logon = *Logon();
  logon.SIR.setText(s.RoomName);
  logon.Names.setText(s.LogonID);
  ShowLogOn();
}

void Quilm::LogInWait_Timer() {
  if (stage_ != ChatStage::LoggingIn) {
    LogInWait.setEnabled(false);
    return;
  }
  if (++logInTicks_ < kLogInWaitTicks) return;
  EndLogIn("\x1B[1m*** The chat server did not answer the log-in in " + NumText(kLogInWaitTicks) +
           " seconds: you are not logged on.\r\n");
}

void Quilm::EndLogIn(const std::string& why) {
  if (!why.empty()) AddChat(why);
  // Another try would meet the same server: the user chooses again in the log-on dialog.
  TheSession().ReconnLeft = 0;
  CS_Close();
}

void Quilm::ShowLogOn() {
  Logon()->Show(vbModal, this);
  // Whatever had the focus before the dialog (a button the user pressed, say) would get it back
  // with the window, and the first line typed after logging on would go to it.
  ActiveInput().SetFocus();
}

void Quilm::CS_Error(int number, const std::string& description) {
  AddChat("Connection error #" + NumText(number) + "; " + description + kCrLf);
  CS_Close();
}

void Quilm::Tmr_Timer() {
  Session& s = TheSession();
  const Settings& set = TheSettings();
  const double now = Timer();
  if (Has(set.OptB, optB::kAutoAway) && !AWY[kAwayAuto].Checked() &&
      Interval(s.LastSendTime, now) >= set.AwayMins * 60.0) {
    AWY_Click(kAwayAuto);
  }
  if (Has(set.OptC, optC::kPingServer) && Interval(LastPingTime, now) >= set.PingMins * 60.0) {
    LastPingTime = now;
    SendPkt("", Chr(SvcPing));
  }
  ArmTmr();
}

// The timer is set for the moment the next of its duties falls due, and not at all while none
// is on: a client left alone in a room wakes only to go away or to keep its connection up. A
// message sent meanwhile moves the away moment later; the timer then finds nothing due and is
// set again.
void Quilm::ArmTmr() {
  const Session& s = TheSession();
  const Settings& set = TheSettings();
  const double now = Timer();
  double wait = -1;
  auto dueIn = [&](double from, double seconds) {
    const double left = std::max(0.0, seconds - Interval(from, now));
    wait = wait < 0 ? left : std::min(wait, left);
  };
  if (Has(set.OptB, optB::kAutoAway) && !AWY[kAwayAuto].Checked()) dueIn(s.LastSendTime, set.AwayMins * 60.0);
  if (Has(set.OptC, optC::kPingServer)) dueIn(LastPingTime, set.PingMins * 60.0);
  if (wait < 0 || CS.State() != TcpSocket::sckConnected) {
    Tmr.setEnabled(false);
    return;
  }
  // A whole second at least: the clock counts seconds and hundredths, not the timer's ms.
  Tmr.setInterval(static_cast<int>(std::clamp(std::ceil(wait), 1.0, kLongestWaitSeconds) * 1000));
  Tmr.setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// The event-room connection

void Quilm::ResetEventSocket() {
  ECS_Close();
  ECS.setLocalPort(0);
  ECS.setRemotePort(0);
  ECS.setRemoteHost("");
}

void Quilm::ApplyEventRoom(const RoomPlan& plan) {
  ResetEventSocket();
  if (!plan.event) return;
  ECS.setTag(plan.eventId);
  const std::string prompt =
      FSV.Checked() ? "Type /ask and then your question" : "Type your question and click the ASK button";
  AddChat("\x1B[2mThis appears to be an event room. \x1B[x2m\x1B[1m" + prompt +
          " to ask questions to the event's guest(s).\x1B[x1m\r\n");
  ECS.setLocalPort(0);
  ECS.Connect(CS.RemoteHost(), TheSettings().EventPort);
}

void Quilm::ECS_Connect() {
  AddChat("\x1B[2mEvents initialized and ready!\x1B[x2m\r\n");
  // An event id too long for the hello's one-byte length gets no hello: the event server
  // would misread anything we could send.
  const std::string hello = EventHello(ECS.Tag());
  if (!hello.empty()) ECS.SendData(hello);
}

void Quilm::ECS_DataArrival(long) {
  if (Held()) return;
  std::string data;
  ECS.GetData(data, kChatReadSlice);
  if (data.empty()) return;
  ChatBatch batch;
  ReadPackets(data, Conn::Event, [](const std::string& text) { AddChat(text); });
}

void Quilm::ECS_Close() {
  ECS.Close();
  eventReader_.Clear();
}

void Quilm::ECS_Error(int, const std::string&) {
  ECS_Close();
  AddChat("\x1B[2mCould not connect to the event!\x1B[x2m\r\n");
}

}  // namespace quilm
