#pragma once
// The main window Quilm and the chat session that lives in it: the chat socket CS and its
// log-in, keep-alive, auto-away and reconnection; the packet reader CheckCMD that cuts received
// bytes into packets and dispatches each one; the event-room socket ECS; the command box CMD.
// The rules themselves (framing, fields, room entry, received lines, filters) are the pure code
// of protocol/; this window applies what they decide to its controls.
//
// Quilm is one class; its definitions live in one file per topic, and the constructor
// (quilm.cpp) builds the controls and then calls one wiring function per topic, which sets that
// topic's controls up and connects their events to the handlers:
//   session.cpp       CS, ECS, Tmr: sending, log-in, keep-alive, reconnection   WireSession
//   received.cpp      CheckCMD and one line per received-packet case, the applies
//   transcript.cpp    TXT, TmTX, URLs and the chat display                     WireTranscript
//   voice_panel.cpp   Voice, vcM, vcT and the voice-room markers                 WireVoicePanel
//   input.cpp         IPt, Say, the typed-input processor and its commands       WireInput
//   user_list.cpp     Users, the user menu, the entries' look (SetEntryLook)     WireUserList
//   availability.cpp  mnAw, AWY, the own avatar                                  WireAvailability
//   menus.cpp         mnChat and its items                                       WireMenus
//   command_bus.cpp   CMD and its table of command words                         WireCommandBus
//   dde.cpp           SendLink, the messages to a linked program
//   main_link.cpp     QuilmLink, the window's MainLink for the other windows and lower code
//   layout.cpp        Form_Resize                                                WireLayout
//   shutdown.cpp      Form_Unload                                                WireShutdown
// A topic that gains its first code (start-up, preferences, lists, format bar, pools) gets its
// own file of that name (startup.cpp, preferences.cpp, lists.cpp, format_bar.cpp, pools.cpp) and,
// when it has controls to set up, its own Wire function called from the constructor.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mainwin/main_link.h"
#include "markup/outgoing.h"
#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/menu.h"
#include "platform/net/tcp_socket.h"
#include "platform/picture_box.h"
#include "platform/richtext/rich_text_box.h"
#include "platform/text_box.h"
#include "platform/timer.h"
#include "protocol/chat_lines.h"
#include "protocol/filters.h"
#include "protocol/packet.h"
#include "protocol/room.h"
#include "protocol/roster.h"
#include "protocol/typed_input.h"
#include "render/controls/glist.h"

namespace quilm {

// The fixed part of the main window's caption; a linked program finds the client by it.
inline constexpr const char* kCapPrefix = "Quilm - ";

// The two typed words that switch the client-signature icons and the rumour lines (lower case,
// compared with the start of the typed line lowered).
inline constexpr const char* kSigIconsWord = "/clientsigns";  // 12 characters
inline constexpr const char* kRumorViewWord = "/rumours";     // 8 characters

class Quilm : public Form {
 public:
  // Which connection a read came from: each keeps its own incomplete packet and body rules.
  enum class Conn { Chat, Event };

  Quilm();
  ~Quilm() override;

  // --- Controls ---
  CommandButton RoomC;              // shows the current room
  RichTextBox TXT;                  // the chat display; its Tag is the PauseTag ("2": mouse held)
  RichTextBox TmTX;                 // hidden scratch box of the renderer
  GList Users;                      // the room user list; entry 0 is the user himself
  ListBox URLs;                     // links seen in chat
  ListBox Emote;                    // the emotion verbs
  ControlArray<CommandButton> Say;  // 0 "Say", 1 "Ask" (event rooms)
  ControlArray<CheckBox> CLC;       // colour boxes; CLC(3)'s Tag is the voice-room marker
  ControlArray<Label> LBL;          // LBL(0)'s Tag is the voice lock ("0" off)
  Frame Voice;                      // the voice panel
  CheckBox vcM;                     // voice output muted
  PictureBox vcT;                   // the talk picture
  TextBox CMD;                      // the command box, idle text "?"
  Label ST;                         // status and hint line
  Menu mnChat;
  Menu BLO;  // "Log &In..." / "Log &Out..."
  Menu FSV;  // "&Full screen view", checked while the full-screen view is shown
  Menu mnAw;
  ControlArray<Menu> AWY;  // the twelve availability items
  TcpSocket CS;            // the chat connection
  TcpSocket ECS;           // the event-room connection; its Tag is the event id
  class Timer Tmr;         // 10 seconds: auto-away and keep-alive (the class, not the clock function)
  TextBox IPt;             // the input line
  ListBox IPtL;            // the input history: the lines sent, newest first, at most 20 (hidden)
  ListBox CEmo;            // the names of the custom emotions of "Emotions.dat" (sorted)
  // The user menu, popped up over the user list; its items act on the picked user CurUser.
  Menu UOM;
  Menu UEM;  // the picked emotion at the user
  Menu UFU;  // follow / stop following
  Menu UHU;  // highlight / stop highlighting
  Menu UIM;  // ignore / stop ignoring
  Menu USW;  // browse the web together
  // What the format bar holds; its controls come with the format bar and fill it.
  FormatBar Fmt;

  // --- Sending ---
  // Encodes, frames and writes one packet on CS; the service is the first byte of `kind`.
  void SendPkt(const std::string& body, const std::string& kind);
  // Waits (at most 3 seconds) for the previous send to complete, after one pass of events.
  void WaitAck();
  void CS_SendComplete();

  // --- The chat connection ---
  // Opens CS to the session's ChatHost and ChatPort.
  void ConnectChat();
  void CS_Connect();
  void CS_DataArrival(long bytesTotal);
  void CS_Close();
  void CS_Error(int number, const std::string& description);
  void Tmr_Timer();

  // --- The event-room connection ---
  void ECS_Connect();
  void ECS_DataArrival(long bytesTotal);
  void ECS_Close();
  void ECS_Error(int number, const std::string& description);

  // The packet reader: cuts `data` (the bytes just read on `from`) into packets, handles every
  // complete one and replaces `data` with the text to display.
  void CheckCMD(std::string& data, Conn from = Conn::Chat);

  // --- Room roster ---
  void EnsureInList(const std::string& user);
  bool VUser(const std::string& user) const;
  std::int16_t UserLinC(const std::string& user, const std::string& line, int mode);
  void LookInRoom();
  RosterTexts Entries() const;

  // --- Availability and own avatar ---
  void AWY_Click(int item);
  void SetMyA();

  // --- Command box ---
  void CMD_Change();

  void BLO_Click();
  void Form_Resize();
  void Form_Unload(int& cancel);

  // Hands a text of one or more lines to the typed-input processor `procInput`, which the
  // window installs as TypedInput (tests may put their own in its place).
  void ProcInput(const std::string& line);
  std::function<void(const std::string&)> procInput;
  // The typed-input processor: emotions, the named commands, styling and sending, line by line.
  void TypedInput(const std::string& text);
  // The client tag block of the user's own lines, from the current avatar settings.
  std::string OwnTagBlock() const;

  // --- Input line ---
  void Say_Click(int index);
  void SCR_Click();  // empties the input line and gives it the format bar's font
  void IPt_KeyPress(int& keyAscii);
  void IPt_Change();
  // Refills CEmo from "Emotions.dat" in the program folder.
  void IntEmotion();

  // --- User list and user menu ---
  void Users_MouseDown(int row, int button, int shift, float x, float y);
  void Users_IconClick(int row);
  void UOM_Click();
  void UEM_Click();
  void UFU_Click();
  void UHU_Click();
  void UIM_Click();
  void USW_Click();
  // Sends one message to the linked program. Nothing is sent while no program is linked, which
  // is all there is until the inter-program link installs its sender in `linkSink`.
  void SendLink(const std::string& message);
  std::function<void(const std::string&)> linkSink;

  // Flags switched by typed commands of the input line (see kSigIconsWord, kRumorViewWord).
  bool SigIcons = false;
  bool RumorView = false;

  // Session state kept by the window.
  double LastPingTime = 0.0;
  bool WaitNotice = false;
  const PacketReader& ChatLeftover() const { return chatReader_; }
  const PacketReader& EventLeftover() const { return eventReader_; }
  RunState& Run() { return run_; }
  LineCounts& Counts() { return counts_; }

 private:
  // --- Wiring, one per topic, called in this order by the constructor ---
  void WireSession();
  void WireTranscript();
  void WireVoicePanel();
  void WireInput();
  void WireUserList();
  void WireAvailability();
  void WireMenus();
  void WireCommandBus();
  void WireLayout();
  void WireShutdown();

  // --- Transcript ---
  // A mouse button is held in the transcript (or the full-screen view): reads wait.
  bool Held();

  // --- Received packets (received.cpp) ---
  // Each case of ProcessPacket is one line: a pure decision of protocol/, then its apply here.
  void ProcessPacket(const ParsedPacket& packet, std::string& result);
  // The finishing step every handled packet ends in; nothing for a packet that shows nothing.
  void Finish(PacketValues values, std::string& result);
  void Finish(std::optional<PacketValues> values, std::string& result);
  // What the room rules read from the window.
  RoomContext RoomNow() const;
  void ApplyLogin(LoginPlan login, std::string& result);
  void ApplyRoomOffer(const RoomOfferPlan& offer);
  void ApplyRoom(const RoomPlan& plan, std::string& result);
  void ApplyLeave(const LeavePlan& leave, std::string& result);
  void ApplyInvite(std::optional<InvitePlan> invite, std::string& result);
  void ApplyAway(const std::string& name, const AwayPlan& away, std::string& result);
  void ApplyAvatar(const AvatarUpdate& update);
  void ApplyIgnore(const IgnoreOutcome& outcome);
  void ApplyIgnore(const std::string& name, const IgnoreOutcome& outcome);
  // The own room entry's parts for the voice panel (voice_panel.cpp) and the event socket
  // (session.cpp).
  void ApplyVoiceRoom(const RoomPlan& plan);
  void ApplyEventRoom(const RoomPlan& plan);
  void ResetEventSocket();

  // --- User list (user_list.cpp) ---
  // The one place an entry's look changes: every set part of `look` (strike-through, bold,
  // italic, underline, icon) is applied to row `row`; unset parts stay as they are.
  void SetEntryLook(int row, const EntryMark& look);
  // Applies a mark of the filters to the entries equal to `name` (any case).
  void ApplyMark(const std::string& name, const EntryMark& mark);
  // After the ignore list was emptied: the entries marked or left out as ignored come back.
  void RemarkIgnored();

  // --- Input (input.cpp) ---
  // What a line does after the named commands have looked at it.
  enum class LineEnd { GoesOn, Sends, Ends, EndsCall };
  LineEnd NamedCommands(LineState& line);
  LineEnd IgnoreCommand(LineState& line);
  LineEnd HighlightCommand(LineState& line);
  void FollowCommand(const std::string& name);
  void SendLine(const LineState& line, const std::string& tagBlock);
  void ShowLine(const std::string& line);

  // --- Command bus (command_bus.cpp) ---
  // A command word of the box CMD: exact words match only the whole text, prefix words the
  // start of it (the rest is the argument). CMD_Change tests the rows of BusWords() in order.
  enum class BusMatch { Exact, Prefix };
  struct BusWord {
    const char* word;
    BusMatch match;
    void (*run)(Quilm& window, const std::string& argument);
  };
  static const std::vector<BusWord>& BusWords();

  PacketReader chatReader_;
  PacketReader eventReader_;
  RunState run_;
  LineCounts counts_;
  HiddenUsers hidden_;
  // What the window installs as the program's MainLink.
  QuilmLink link_{*this};
};

// The one main window of the program.
FormHolder<Quilm>& MainForm();

}  // namespace quilm
