#include "mainwin/quilm.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/clock.h"
#include "core/numbers.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "mainwin/desktop_media.h"
#include "markup/styles.h"
#include "markup/tags.h"
#include "platform/canvas.h"
#include "platform/prompts.h"
#include "platform/services/avatar_library.h"
#include "protocol/dispatch.h"
#include "protocol/wire.h"
#include "render/media.h"
#include "render/transcript.h"
#include "web/logon.h"

namespace quilm {

namespace {

constexpr long kAutoAway = 0x800;       // OptB
constexpr long kJoinOffers = 0x4;       // OptB: room offers are not asked about
constexpr long kJoinOffersQuiet = 0x8;  // OptB: ... and joined without asking
constexpr long kKeepAlive = 0x4;        // OptC
constexpr long kNoVoice = 0x80;         // OptC
constexpr long kIgnoreGames = 0x200;    // OptB
constexpr int kTimerMs = 10000;
constexpr int kAwayItems = 12;
constexpr int kAwayAuto = 11;
constexpr int kAwayCustom = 10;
// Status icon code of each availability item, counted from AvatarCount - 8.
constexpr int kAwayIcon[kAwayItems] = {0, 0, 2, 4, 1, 1, 5, 6, 3, 4, 0, 0};

const std::string kCrLf = "\r\n";

// The window whose boxes and socket are registered with the chat display and the log-on
// dialog. An unloaded window is destroyed later, possibly after a fresh one registered.
const Quilm* registered = nullptr;

bool Has(long word, long bit) {
  return (word & bit) != 0;
}

// The picture `name` in `folder`, matched without regard to case when there is no exact match:
// senders write names upper-cased, as file systems that ignore case let them.
std::string AvatarFile(const std::string& folder, const std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(folder + name, ec)) return folder + name;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (EqualsCI(file, name)) return folder + file;
  }
  return folder + name;
}

}  // namespace

Quilm::Quilm()
    : RoomC(*this),
      TXT(ContainerWidget()),
      TmTX(ContainerWidget()),
      Users(*this),
      URLs(*this),
      Emote(*this),
      Say([this](int) { return std::make_unique<CommandButton>(*this); }),
      CLC([this](int) { return std::make_unique<CheckBox>(*this); }),
      LBL([this](int) { return std::make_unique<Label>(*this); }),
      Voice(*this),
      vcM(Voice, "Mute"),
      vcT(Voice),
      CMD(*this),
      ST(*this),
      mnChat(*this, "&Chat"),
      BLO(mnChat, "Log &In..."),
      FSV(mnChat, "&Full screen view"),
      mnAw(*this, "&Availability"),
      AWY([this](int i) {
        return std::make_unique<Menu>(mnAw, AvailabilityCaptions()[static_cast<size_t>(i)]);
      }),
      Tmr(this),
      IPt(*this),
      IPtL(*this),
      CEmo(*this, true),
      UOM(*this, "User"),
      UEM(UOM, "EA"),
      UFU(UOM, "FU"),
      UHU(UOM, "HU"),
      UIM(UOM, "IM"),
      USW(UOM, "SW") {
  Session& s = TheSession();
  if (s.AvatarCount == 0) s.AvatarCount = QMACount();
  setCaption("Quilm");
  Move(Left(), Top(), 9600, 7200);

  TXT.setContainer(this);
  TmTX.setContainer(this);
  TmTX.setVisible(false);
  TXT.setTag("0");
  Users.setDefIcon(static_cast<std::int16_t>(s.AvatarCount - 1));
  // Row 0, the user himself, stays first; the others are kept in alphabetical order.
  Users.setSorted(true);
  Users.setSortTop(1);
  Users.setFontName("Arial");
  Users.setFontSize(9.75);
  // The icon column: 24 pixels when there are pictures to show, 1 when there are none.
  Users.setXIndent(s.AvatarCount > 0 || !TheSettings().AvatarTag.empty() ? 24 : 1);
  URLs.setVisible(false);
  Emote.setVisible(false);
  for (const std::string& verb : BuiltInEmotions()) Emote.AddItem(verb);
  CEmo.setVisible(false);
  IPtL.setVisible(false);
  UOM.setVisible(false);
  Say.Add(0).setCaption("Say");
  Say.Add(1).setCaption("Ask");
  Say[1].setVisible(false);
  Say[0].setEnabled(false);
  Say[1].setEnabled(false);
  for (int i = 0; i < 16; ++i) CLC.Add(i).setVisible(false);
  CLC[3].setTag("0");
  LBL.Add(0).setTag("0");
  LBL[0].setVisible(false);
  Voice.setVisible(false);
  vcM.setTag("False");
  vcT.setTag("False");
  CMD.setVisible(false);
  CMD.setText("?");
  FSV.setShortcut("Shift+F2");
  mnAw.setEnabled(false);
  for (int i = 0; i < kAwayItems; ++i) AWY.Add(i);
  AWY[0].setChecked(true);
  Tmr.setInterval(kTimerMs);
  Tmr.setEnabled(false);
  Form_Resize();

  AWY.ForEach([this](Menu& item, int index) { item.onClick = [this, index] { AWY_Click(index); }; });
  BLO.onClick = [this] { BLO_Click(); };
  mnChat.onClick = [this] {
    BLO.setCaption(CS.State() == TcpSocket::sckClosed ? "Log &In..." : "Log &Out...");
  };
  CMD.onChange = [this] { CMD_Change(); };
  onResize = [this] { Form_Resize(); };
  onUnload = [this](int& cancel) { Form_Unload(cancel); };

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

  Say.ForEach(
      [this](CommandButton& button, int index) { button.onClick = [this, index] { Say_Click(index); }; });
  IPt.onKeyPress = [this](int& keyAscii) { IPt_KeyPress(keyAscii); };
  IPt.onChange = [this] { IPt_Change(); };
  Users.onMouseDown = [this](int row, int button, int shift, float x, float y) {
    Users_MouseDown(row, button, shift, x, y);
  };
  Users.onIconClick = [this](int row) { Users_IconClick(row); };
  UOM.onClick = [this] { UOM_Click(); };
  UEM.onClick = [this] { UEM_Click(); };
  UFU.onClick = [this] { UFU_Click(); };
  UHU.onClick = [this] { UHU_Click(); };
  UIM.onClick = [this] { UIM_Click(); };
  USW.onClick = [this] { USW_Click(); };
  procInput = [this](const std::string& text) { TypedInput(text); };

  InstallDesktopMedia();
  ChatDisplay display;
  display.scratch = &TmTX;
  display.transcript = &TXT;
  display.fullViewShown = [this] { return FSV.Checked(); };
  display.links = &URLs;
  SetChatDisplay(std::move(display));
  SetLogonLinks({[this](const std::string& command) { CMD.setText(command); }, [this] { return &CS; }});
  registered = this;
}

Quilm::~Quilm() {
  if (registered != this) return;
  registered = nullptr;
  SetLogonLinks({});
  SetChatDisplay({});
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
    if (left.count() <= 0) break;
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

void Quilm::CS_Connect() {
  Session& s = TheSession();
  CLC[3].setTag("0");
  AddChat("\x1B[1m\x1B[2mYou have connected!\r\n\x1B[2mSending login information...\r\n");
  chatReader_.Clear();
  SendPkt(LoginBody(s.OwnID, s.LoginCookie), Chr(SvcLogin));
  WaitNotice = true;
  // The buddy-list window, unloaded here, comes with the contacts.
  mnAw.setEnabled(true);
  for (int i = 0; i < kAwayItems; ++i) AWY[i].setChecked(i == 0);
  s.LastSendTime = Timer();
  Tmr.setEnabled(true);
}

bool Quilm::Held() const {
  if (TXT.Tag() == "2") return true;
  const RichTextBox* full = TheChatDisplay().fullView;
  return FSV.Checked() && full && full->Tag() == "2";
}

void Quilm::CS_DataArrival(long) {
  // While a mouse button is held in the transcript the bytes stay in the socket; the next
  // arrival after the hold offers them again.
  if (Held()) return;
  std::string data;
  CS.GetData(data);
  const ChatDisplay& display = TheChatDisplay();
  if (!data.empty() && display.rawVisible && display.rawVisible()) RawAdd(RawFeedText(data));
  if (data.empty()) return;
  CheckCMD(data, Conn::Chat);
  if (!data.empty()) AddChat(data);
}

void Quilm::CS_Close() {
  Session& s = TheSession();
  s.RoomTopic.clear();
  CS.Close();
  // The voice users and buddy-list windows, unloaded here, come with their own issues.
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
    CS.setLocalPort(0);
    CS.setRemotePort(0);
    CS.setRemotePort(s.ChatPort);
    CS.setRemoteHost(s.ChatHost);
    CS.Connect();
    --s.ReconnLeft;
    return;
  }
  // The private-room dialog, unloaded here, comes with the room dialogs.
  LogonWindow& logon = *Logon();
  logon.SIR.setText(s.RoomName);
  logon.Names.setText(s.OwnID);
  logon.Show(vbModal, this);
}

void Quilm::CS_Error(int number, const std::string& description) {
  AddChat("Connection error #" + NumText(number) + "; " + description + kCrLf);
  CS_Close();
}

void Quilm::Tmr_Timer() {
  Session& s = TheSession();
  const Settings& set = TheSettings();
  const double now = Timer();
  if (Has(set.OptB, kAutoAway) && !AWY[kAwayAuto].Checked() &&
      Interval(s.LastSendTime, now) >= set.AwayMins * 60.0) {
    AWY_Click(kAwayAuto);
  }
  if (Has(set.OptC, kKeepAlive) && Interval(LastPingTime, now) >= set.PingMins * 60.0) {
    LastPingTime = now;
    SendPkt("", Chr(SvcPing));
  }
}

// ---------------------------------------------------------------------------------------------
// The event-room connection

void Quilm::ResetEventSocket() {
  ECS_Close();
  ECS.setLocalPort(0);
  ECS.setRemotePort(0);
  ECS.setRemoteHost("");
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
  ECS.GetData(data);
  if (data.empty()) return;
  CheckCMD(data, Conn::Event);
  if (!data.empty()) AddChat(data);
}

void Quilm::ECS_Close() {
  ECS.Close();
  eventReader_.Clear();
}

void Quilm::ECS_Error(int, const std::string&) {
  ECS_Close();
  AddChat("\x1B[2mCould not connect to the event!\x1B[x2m\r\n");
}

// ---------------------------------------------------------------------------------------------
// The packet reader and dispatcher

void Quilm::CheckCMD(std::string& data, Conn from) {
  if (WaitNotice) {
    AddChat("\x1B[2mPlease wait, retrieving information from the server...\r\n");
    WaitNotice = false;
  }
  BodyRules rules;
  PacketReader* reader = &eventReader_;
  if (from == Conn::Chat) {
    reader = &chatReader_;
    rules.nameStyle = StyleCode(1);
    rules.emotionStyle = StyleCode(4);
  } else {
    rules.lfToCr = false;
  }
  // The packets are taken out of the reader before any is handled: a handler that shows a
  // box lets further reads in, and they continue the stream behind these packets.
  const std::vector<std::string> packets = reader->Feed(data);
  std::string result;
  for (const std::string& packet : packets) ProcessPacket(ParsePacket(packet, rules), result);
  data = std::move(result);
}

void Quilm::ProcessPacket(const ParsedPacket& p, std::string& result) {
  const Session& s = TheSession();
  const PacketPlan plan = PlanPacket(p, s.OwnID, s.RoomName);
  if (!plan.notice.empty()) AddChat(plan.notice);
  switch (plan.action) {
    case Action::Drop:
      return;
    case Action::RoomOffer:
      HandleRoomOffer(p);
      return;
    case Action::ShowError: {
      PacketValues v;
      v.service = p.service;
      v.text = ErrorLine(plan.errorText);
      v.linkMessage = ErrorLinkMessage(plan.errorText);
      Finish(std::move(v), result);
      return;
    }
    case Action::AlreadyIn: {
      RoomContext context{Entries(), CLC[3].Tag() == "0", Val(LBL[0].Tag()) != 0, SigIcons};
      ApplyRoom(AlreadyIn(p, context, run_, counts_), result);
      return;
    }
    case Action::ShowRaw: {
      PacketValues v;
      v.service = p.service;
      v.text = RawPacketText(p);
      Finish(std::move(v), result);
      return;
    }
    case Action::Dispatch:
      break;
  }

  switch (plan.handler) {
    case Handler::LoginReply:
      HandleLogin(p, result);
      break;
    case Handler::Notice02:
    case Handler::Notice25:
      Finish(ServerNotice(p), result);
      break;
    case Handler::Join: {
      RoomContext context{Entries(), CLC[3].Tag() == "0", Val(LBL[0].Tag()) != 0, SigIcons};
      ApplyRoom(RoomService(p, context, run_, counts_), result);
      break;
    }
    case Handler::Leave: {
      const LeavePlan leave = UserLeaves(p, run_, counts_);
      // Every index present at the start is tested once, upwards, as the list shrinks.
      const int last = Users.ListCount() - 1;
      for (int i = 0; i <= last; ++i)
        if (Users.List(i) == leave.removeExact) Users.RemoveItem(i);
      // A user left out of the list for being ignored is gone from the room too.
      hidden_.Take(leave.removeExact);
      if (!leave.followCommand.empty()) ProcInput(leave.followCommand);
      Finish(leave.values, result);
      break;
    }
    case Handler::Invite:
      if (auto invite = Invitation(p, run_)) {
        if (!invite->question.empty() && MsgBox(invite->question, vbYesNo) == vbYes)
          ProcInput(invite->joinCommand);
        Finish(invite->values, result);
      }
      break;
    case Handler::Away: {
      const AwayPlan away = AwayNotice(p, SigIcons, run_);
      // The list changes stand even when away notices are not shown.
      if (away.touchEntry) ApplyMark(p.F(1), away.mark);
      if (!away.ensureInList.empty()) EnsureInList(away.ensureInList);
      if (away.refreshOwnAvatar) SetMyA();
      Finish(away.values, result);
      break;
    }
    case Handler::Talk:
      if (auto line = TalkLine(p, run_)) Finish(std::move(*line), result);
      break;
    case Handler::Emotion:
      Finish(EmotionLine(p, run_), result);
      break;
    case Handler::Emote:
      Finish(EmoteLine(p, run_), result);
      break;
    case Handler::GameMsg: {
      PacketValues v;
      v.service = p.service;
      if (!Has(TheSettings().OptB, kIgnoreGames)) {
        v.speaker = p.F(1);
        const size_t nul = p.F(2).find('\0');
        v.displayLine = p.F(2).substr(0, nul);
        v.repeatText = v.displayLine;
      }
      run_.Update(v.speaker);
      Finish(std::move(v), result);
      break;
    }
    case Handler::Notice64: {
      PacketValues v;
      v.service = p.service;
      v.text = StripCodes(p.F(1));
      Finish(std::move(v), result);
      break;
    }
    case Handler::Notice7A: {
      PacketValues v;
      v.service = p.service;
      v.text = p.body.substr(0, p.body.find('\0'));
      Finish(std::move(v), result);
      break;
    }
    case Handler::PM:
    case Handler::BuddyStatus:
    case Handler::MailCount:
    case Handler::EventQA:
    case Handler::Graffiti:
      // Private messages and the buddy, mail, event and whiteboard notices are handled with
      // the windows they drive; until those are wired these packets show nothing.
      break;
    case Handler::Unknown:
      break;
  }
}

void Quilm::HandleLogin(const ParsedPacket& p, std::string& result) {
  LoginPlan login = LoginReply(p);
  if (login.accepted) {
    Session& s = TheSession();
    if (!login.aliasToAdd.empty()) {
      ComboBox& names = Logon()->Names;
      bool listed = false;
      for (int i = 0; i < names.ListCount() && !listed; ++i)
        listed = EqualsCI(names.List(i), login.aliasToAdd);
      if (!listed) names.AddItem(login.aliasToAdd);
    }
    setCaption(kCapPrefix + s.OwnID);
    if (login.replaceEmotions) {
      Emote.Clear();
      for (const std::string& verb : login.emotions) Emote.AddItem(verb);
    }
    SendPkt(login.joinBody, Chr(SvcJoin));
    s.ReconnLeft = 3;
  }
  Finish(std::move(login.values), result);
}

void Quilm::HandleRoomOffer(const ParsedPacket& p) {
  const long optB = TheSettings().OptB;
  // A room name that could carry a second command line is not offered.
  const auto room = CommandArgument(p.F(2));
  if (!Has(optB, kJoinOffers)) {
    if (MsgBox(p.F(1), vbYesNo) == vbYes && room) ProcInput("/join " + *room);
  } else if (Has(optB, kJoinOffersQuiet) && room) {
    ProcInput("/join " + *room);
  }
}

void Quilm::ApplyRoom(const RoomPlan& plan, std::string& result) {
  Session& s = TheSession();
  if (plan.ended) {
    Finish(plan.values, result);
    return;
  }
  if (!plan.voiceMarker.empty()) CLC[3].setTag(plan.voiceMarker);
  RoomC.setCaption(Replace(s.RoomName, "&", "&&"));
  for (const std::string& link : plan.immediateLinks) SendLink(link);
  if (plan.rebuild) {
    Users.Clear();
    hidden_.Clear();
    Users.setDraw(false);  // the finishing step draws the list again
    Users.InsertItem(s.OwnID, 0);
    SetMyA();
    Users.setItemFontBold(0, true);
    Users.setItemColor(0, 255);
  }
  for (const RosterAdd& add : plan.adds) {
    Users.AddItem(add.name);
    const int i = Users.NewIndex();
    Users.setItemTag(i, add.stamp);
    if (add.strike) Users.setItemFontStrikethru(i, true);
    if (add.bold) Users.setItemFontBold(i, true);
    if (add.underline) Users.setItemFontUnderline(i, true);
    if (add.icon.kind == IconChoice::Index) Users.setItemIcon(i, static_cast<std::int16_t>(add.icon.index));
  }
  for (const std::string& name : plan.leftOut) hidden_.Hide(name);

  const bool voiceLock = Val(LBL[0].Tag()) != 0;
  if (plan.ownEntry && plan.arrival) {
    // The voice users window, unloaded and restarted at each room entry, comes with the voice
    // issue; the panel itself is set up here.
    Say[1].setVisible(plan.event);
    if (!voiceLock) {
      Voice.setVisible(plan.voiceRoom && !Has(TheSettings().OptC, kNoVoice));
      if (plan.voiceRoom) {
        vcT.setTop(0);
        vcT.setTag("False");
        if (Voice.Visible()) {
          AddChat(
              "\x1B[2mThis appears to be a voice chat room. \x1B[x2m\x1B[1mHold down 'Talk' while you want "
              "to "
              "talk and let go when done.  Hold down the Shift key while letting go to keep the button "
              "depressed (hands-free).\x1B[x1m\r\n");
        }
      }
    }
    ResetEventSocket();
    if (plan.event) {
      ECS.setTag(plan.eventId);
      const std::string prompt =
          FSV.Checked() ? "Type /ask and then your question" : "Type your question and click the ASK button";
      AddChat("\x1B[2mThis appears to be an event room. \x1B[x2m\x1B[1m" + prompt +
              " to ask questions to the event's guest(s).\x1B[x1m\r\n");
      ECS.setLocalPort(0);
      ECS.Connect(CS.RemoteHost(), TheSettings().EventPort);
    }
    Form_Resize();
    // The whiteboard, cleared at each room entry, comes with the activities.
    LookInRoom();
    SendLink("LN" + s.OwnID);
  }
  // "Recent joins" of entering users go to the recent-users window, which comes with the
  // contacts.
  Finish(plan.values, result);
}

void Quilm::Finish(PacketValues values, std::string& result) {
  FinishContext context;
  context.sigIcons = SigIcons;
  const FinishResult r = FinishPacket(std::move(values), run_, counts_, context);
  if (!r.ensureInList.empty()) EnsureInList(r.ensureInList);
  if (r.avatar) ApplyAvatar(*r.avatar);
  if (!r.link.empty()) SendLink(r.link);
  if (r.sound >= 0) PlayEvt(r.sound);
  for (const IgnoreOutcome& outcome : r.ignores) ApplyIgnore(outcome);
  result += r.shown;
  if (!Users.Draw()) {
    Users.setDraw(true);
    Users.Redraw();
  }
}

void Quilm::ApplyMark(const std::string& name, const EntryMark& mark) {
  if (!mark.apply || name.empty()) return;
  bool restored = false;
  if (mark.restore && hidden_.Take(name) && !VUser(name)) {
    Users.AddItem(name);
    Users.setItemTag(Users.NewIndex(), ActivityStamp());
    restored = true;
  }
  if (mark.removeFirst) {
    for (int i = 0; i < Users.ListCount(); ++i) {
      if (EqualsCI(Users.List(i), name)) {
        Users.RemoveItem(i);
        hidden_.Hide(name);
        break;
      }
    }
    return;
  }
  for (int i = 0; i < Users.ListCount(); ++i) {
    if (!EqualsCI(Users.List(i), name)) continue;
    if (mark.strike) Users.setItemFontStrikethru(i, *mark.strike);
    if (mark.bold) Users.setItemFontBold(i, *mark.bold);
    if (mark.italic) Users.setItemFontItalic(i, *mark.italic);
    if (mark.underline) Users.setItemFontUnderline(i, *mark.underline);
    if (mark.icon.kind == IconChoice::Index)
      Users.setItemIcon(i, static_cast<std::int16_t>(mark.icon.index));
    else if (mark.icon.kind == IconChoice::Default)
      Users.setItemIcon(i, Users.DefIcon());
  }
  // A user back in the list gets the look a user entering the room would get.
  if (restored) {
    ApplyMark(name, HiLite(name, 9).mark);
    const std::string& followed = TheSession().FollowedUser;
    if (!followed.empty() && EqualsCI(name, followed)) {
      EntryMark follow;
      follow.apply = true;
      follow.underline = true;
      follow.icon = IconChoice::At(TheSession().AvatarCount - 11);
      ApplyMark(name, follow);
    }
  }
}

void Quilm::ApplyIgnore(const IgnoreOutcome& outcome) {
  // The filters only ever add to the list, whose link message is "I1" + the name.
  if (quilm::Left(outcome.link, 2) == "I1" || quilm::Left(outcome.link, 2) == "I0")
    ApplyIgnore(Mid(outcome.link, 3), outcome);
}

void Quilm::ApplyIgnore(const std::string& name, const IgnoreOutcome& outcome) {
  ApplyMark(name, outcome.mark);
  // Muting an ignored user's voice needs the voice window, which comes with the voice issue.
  SendLink(outcome.link);
}

void Quilm::ApplyAvatar(const AvatarUpdate& update) {
  const std::string speaker = UCase(Trim(update.speaker));
  int index = -1;
  for (int i = 0; i < Users.ListCount() && index < 0; ++i)
    if (UCase(Trim(Users.List(i))) == speaker) index = i;
  if (index < 0) return;
  Users.setItemTag(index, ActivityStamp());
  if (!update.customFile.empty()) {
    const std::string path = AvatarFile(TheSession().AppDir + "Avatars/", update.customFile);
    const quilm::Picture picture = LoadPicture(path);
    if (!picture.Empty() && picture.Width() <= 20 && picture.Height() <= 16) {
      Users.setCustomItemIcon(index, path);
      return;
    }
  }
  if (update.sigIcon) {
    Users.setItemIcon(index, static_cast<std::int16_t>(*update.sigIcon));
    return;
  }
  if (!update.standardCode.empty()) {
    const int icon = QMAGetIndexByName(update.standardCode, Len(update.standardCode));
    if (icon >= 0) Users.setItemIcon(index, static_cast<std::int16_t>(icon));
  }
}

// ---------------------------------------------------------------------------------------------
// Room roster

RosterTexts Quilm::Entries() const {
  RosterTexts entries;
  for (int i = 0; i < Users.ListCount(); ++i) entries.push_back(Users.List(i));
  return entries;
}

void Quilm::EnsureInList(const std::string& user) {
  if (!EnsureInListAdds(Entries(), user)) return;
  Users.AddItem(user);
  Users.setItemTag(Users.NewIndex(), ActivityStamp());
}

bool Quilm::VUser(const std::string& user) const {
  return quilm::VUser(Entries(), user);
}

std::int16_t Quilm::UserLinC(const std::string& user, const std::string& line, int mode) {
  return counts_.UserLinC(user, line, mode);
}

void Quilm::LookInRoom() {
  const Session& s = TheSession();
  AddChat(RoomGreeting(s.RoomName, s.RoomTopic, Entries()));
  Tmr.setEnabled(true);
  TheSession().LastSendTime = Timer();
}

// ---------------------------------------------------------------------------------------------
// Availability and own avatar

void Quilm::AWY_Click(int item) {
  if (item < 0 || item >= kAwayItems || AWY[item].Checked()) return;
  Session& s = TheSession();
  Settings& set = TheSettings();
  if (item == 0) {
    SetMyA();
    Users.setItemFontItalic(0, false);
  } else {
    Users.setItemIcon(0, static_cast<std::int16_t>(s.AvatarCount - 8 + kAwayIcon[item]));
    Users.setItemFontItalic(0, true);
  }
  std::string message;
  if (item == kAwayAuto) {
    s.LastSendTime = Timer();
    message = set.AwayMsg;
  }
  if (item == kAwayCustom) {
    const std::string answer = InputBox("Enter your away message:", "", set.AwayMsg);
    if (answer.empty()) return;
    set.AwayMsg = answer;
    message = answer;
  }
  for (int i = 0; i < kAwayItems; ++i) AWY[i].setChecked(i == item);
  SendPkt(std::string(1, RawMark) + s.RoomName + std::string(WireSep) + NumText(item) + std::string(WireSep) +
              message,
          Chr(SvcAway));
}

void Quilm::SetMyA() {
  Session& s = TheSession();
  Settings& set = TheSettings();
  if (!set.AvatarTag.empty()) {
    std::string file = set.AvatarTag;
    if (InStr(Right(file, 4), ".") == 0) file += ".bmp";
    const std::string path = s.AppDir + "Avatars/" + file;
    if (LoadPicture(path).Empty())
      set.AvatarTag.clear();
    else
      Users.setCustomItemIcon(0, path);
  }
  if (set.AvatarTag.empty()) Users.setItemIcon(0, static_cast<std::int16_t>(set.AvatarIdx));
}

// ---------------------------------------------------------------------------------------------
// Command box, menus, layout

void Quilm::CMD_Change() {
  const std::string text = CMD.Text();
  if (text == "?") return;
  // The full command set comes with the command bus; the log-on dialog's notice is here.
  if (text == "BCK") AWY_Click(0);  // a line was sent while away: available again
  if (quilm::Left(text, 2) == "PT") AddChat(TagsToCodes(Mid(text, 3), 0) + kCrLf);
  CMD.setText("?");
}

void Quilm::BLO_Click() {
  TheSession().ReconnLeft = 0;
  if (CS.State() == TcpSocket::sckClosed) {
    LogonWindow& logon = *Logon();
    logon.CMD.setCaption("?");
    logon.Show(vbModal, this);
  } else {
    CS_Close();
  }
}

void Quilm::Form_Resize() {
  // A plain arrangement: the room button on top, the transcript with the user list to its
  // right, the status line below.
  const int w = std::max(Width(), 3000);
  const int h = std::max(Height(), 3000);
  const int listWidth = 2400;
  RoomC.Move(60, 60, w - 240, 360);
  TXT.Move(60, 480, w - listWidth - 300, h - 1500);
  Users.Move(w - listWidth - 180, 480, listWidth, h - 1500);
  IPt.Move(60, h - 960, std::max(w - 2880, 600), 360);
  Say[0].Move(w - 2760, h - 960, 1200, 360);
  Say[1].Move(w - 1500, h - 960, 1200, 360);
  ST.Move(60, h - 540, w - 240, 300);
}

void Quilm::Form_Unload(int&) {
  // The full shut-down (sound, preferences, other windows) comes with the start-up and
  // shut-down of the main window; the connections end here without reconnecting.
  TheSession().ReconnLeft = 0;
  Tmr.setEnabled(false);
  CS.Close();
  ECS.Close();
}

void Quilm::ProcInput(const std::string& line) {
  if (procInput) procInput(line);
}

void Quilm::SendLink(const std::string& message) {
  if (!message.empty() && linkSink) linkSink(message);
}

FormHolder<Quilm>& MainForm() {
  static FormHolder<Quilm> holder;
  return holder;
}

}  // namespace quilm
