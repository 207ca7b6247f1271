#pragma once
// The main window Quilm and the chat session that lives in it: the chat socket CS and its
// log-in, keep-alive, auto-away and reconnection; the packet reader CheckCMD that cuts received
// bytes into packets and dispatches each one; the event-room socket ECS; the command box CMD.
// The rules themselves (framing, fields, room entry, received lines, filters) are the pure code
// of protocol/; this window applies what they decide to its controls.
//
// Quilm is one class, and this header, a little over 600 lines, declares all of its controls
// and handlers in one place; its definitions live in one file per topic, and the constructor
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
//   pools.cpp         PMWin/PMSlot, "PM User", SendCtlPM, the queued questions   WirePools
//   contacts.cpp      the recent users, the ignore editor's changes, member search  WireContacts
//   prefs_windows.cpp the preferences, font, style and sound windows            WirePrefsWindows
// A topic that gains its first code (start-up, preferences, lists, format bar, pools) gets its
// own file of that name (startup.cpp, preferences.cpp, lists.cpp, format_bar.cpp, pools.cpp) and,
// when it has controls to set up, its own Wire function called from the constructor.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/file_transfer_window.h"
#include "activities/rules/transfer_offer.h"
#include "contacts/private_message_pool.h"
#include "contacts/rules/recent_users.h"
#include "core/sender_turns.h"
#include "mainwin/main_link.h"
#include "mainwin/rules/layout.h"
#include "mainwin/rules/menu_model.h"
#include "markup/media_rules.h"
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
#include "platform/services/dde.h"
#include "platform/services/program_link.h"
#include "platform/system.h"
#include "platform/text_box.h"
#include "platform/timer.h"
#include "protocol/chat_lines.h"
#include "protocol/filters.h"
#include "protocol/notices.h"
#include "protocol/packet.h"
#include "protocol/private_messages.h"
#include "protocol/room.h"
#include "protocol/roster.h"
#include "protocol/slash_commands.h"
#include "protocol/typed_input.h"
#include "render/controls/owner_drawn_list.h"
#include "render/controls/skinned.h"

namespace quilm {

struct PrefsRecord;
class SecretOpener;
class ReleaseAfterBurst;

class QMFullWindow;

// The fixed part of the main window's caption; a linked program finds the client by it.
inline constexpr const char* kCapPrefix = "Quilm - ";
// The program's proper name: the title of its message boxes.
inline constexpr const char* kProgramTitle = "Quilm";

// The main window's caption for a chat ID: "Quilm - " and the ID, and the bare name while no
// ID is known (the first start, its account and log-on windows cancelled) rather than a
// dangling " - ". A linked program then lists no client without an ID, which it could not use.
inline std::string MainCaption(const std::string& ownId) {
  return ownId.empty() ? std::string(kProgramTitle) : kCapPrefix + ownId;
}

// The availability items AWY: 0 available, 1 to 9 the away modes, then the custom message and
// auto-away.
// Bytes of the chat connection read and shown in one pass of the event loop: some 500 chat
// lines, written into the transcript together, so that a flood never holds the window still
// for long (a few ms a pass) and the transcript takes many lines in one edit.
inline constexpr long kChatReadSlice = 32768;
inline constexpr int kAwayItems = 12;
inline constexpr int kAwayCustom = 10;
inline constexpr int kAwayAuto = 11;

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
  class Timer
      Tmr;  // auto-away and keep-alive, set for the next that falls due (the class, not the clock function)
  // The wait for the log-in reply: one tick a second from the connection; at kLogInWaitTicks
  // without a reply the log-in ends.
  class Timer LogInWait;
  static constexpr int kLogInWaitTicks = 60;
  TextBox IPt;   // the input line
  ListBox IPtL;  // the input history: the lines sent, newest first, at most 20 (hidden)
  ListBox CEmo;  // the names of the custom emotions of "Emotions.dat" (sorted)
  // The user menu, popped up over the user list and the transcripts; its items act on the
  // picked user CurUser and are set up each time it opens (UOM_Click).
  Menu UOM;
  Menu UPM;  // private message
  Menu UVP;  // profile
  Menu UEM;  // the picked emotion at the user
  Menu USP;
  Menu UFU;  // follow / stop following
  Menu UHU;  // highlight / stop highlighting
  Menu UIM;  // ignore / stop ignoring
  Menu USP2;
  Menu USW;  // browse the web together
  Menu USF;  // send a file
  Menu USP3;
  Menu UBA;  // the recent users
  // What the format bar holds, read from its controls before each line is styled (ReadFmt).
  FormatBar Fmt;
  CommandButton PMU;  // "PM User"
  // The ten conversation windows and their slot bytes (PMs.PMWin, PMs.PMSlot).
  PMPool PMs;
  // The three file-transfer windows; one that is not shown is free (pools.cpp).
  std::array<FormHolder<FileTWindow>, kTransferSlots> FTWin;
  // Asks the questions that received data raised (QueueQuestion), one at a time, after the read.
  class Timer QTmr;

  // --- Panels and buttons (layout.cpp places them) ---
  ListBox Macros;  // the macro names of "Macros.dat" (sorted)
  Frame CMn;       // the format toolbar
  CheckBox Bold, Italic, Underline, Blnd, Rand, NCL, Screwed, BackW, AC;
  ComboBox Fnt;  // "(default)" then the font names
  ComboBox FSz;  // "(default)" then the sizes 6 to 32
  TextBox LCD;   // characters per colour
  CommandButton CM, Grafi, BPref, UsrOn, Pagr, Cncl;
  CommandButton iptls;      // "v": the input history drop-down
  Frame Tool;               // the status bar behind ST
  ControlArray<Label> RsZ;  // the four splitter bars
  // The voice panel's other parts.
  TextBox vcU;     // who is speaking
  PictureBox vcX;  // level bars (drawn by the voice users window)
  Label VCUlc;     // link to the voice users window
  ListBox VCR;     // the recent speakers (hidden until vcU is clicked)

  // --- Menus (menus.cpp) ---
  Menu PauC, BST, CCR, CVP, CPg, CGs, ChF, mnuExit;  // more of "&Chat"
  Menu RomS, CCrm, CPR, ClbS, RSEv, UIU, Fav, AddR, MaFR, SPr;
  ControlArray<Menu> FRI;  // the favourite rooms, rebuilt when "&Room Stuff" opens
  Menu Mop, BCF, CO, SNDS, OEEM, OSP, MopSep, OCLY;
  Menu YahSt, YSch, YMl, YGam, YMyY;
  Menu HLP, HT, HCLY, HlpSep, CAB;
  // Pop-up menus (hidden menu-bar entries).
  Menu TXO, TCP, TST, tPauC, TCA, TCR, TIS, TFT;                             // the transcript's
  Menu TURL, TUG, TCU;                                                       // a link's in a transcript
  Menu UBX, UBG, URCp, UBR, UBP, UBED, UBC;                                  // the link list's
  Menu MacM, RLM, MEdM, MCR;                                                 // the macro list's
  Menu EMOM, RCM, EEdE, EMO;                                                 // the custom emotions'
  Menu SMNU, SIS, SPBU, SPYU, SMSep1, SCt, SCY, SPE, SCR, SMSep2, SFT, SST;  // the input line's

  Skinned Skin;  // the user's skin picture behind the controls

  // The four sizes the splitter bars set (the preferences keep them).
  FreeSizes Free;

  // --- Sending ---
  // Encodes, frames and writes one packet on CS; the service is the first byte of `kind`.
  void SendPkt(const std::string& body, const std::string& kind);
  // Waits (at most 3 seconds) for the previous send to complete, after one pass of events.
  void WaitAck();
  // How many of those waits ended at their limit with the send still busy: a stalled connection.
  int AckWaitsAtLimit = 0;
  void CS_SendComplete();

  // --- The chat connection ---
  // Opens CS to the session's ChatHost and ChatPort.
  void ConnectChat();
  void CS_Connect();
  void CS_DataArrival(long bytesTotal);
  void CS_Close();
  void CS_Error(int number, const std::string& description);
  void Tmr_Timer();
  void ArmTmr();
  void LogInWait_Timer();
  // Ends a log-in that went wrong: shows `why`, closes the connection without reconnecting and
  // brings the log-on dialog up.
  void EndLogIn(const std::string& why);
  // Where the chat connection stands: a log-in reply counts only while logging in, and a typed
  // line goes out as talk only once a room is joined.
  enum class ChatStage { Closed, LoggingIn, LoggedIn, InRoom };
  ChatStage Stage() const { return stage_; }
  // Connected, but the log-in or the join not answered yet: no line goes out to a room.
  bool WaitsForRoom() const { return stage_ == ChatStage::LoggingIn || stage_ == ChatStage::LoggedIn; }

  // --- The event-room connection ---
  void ECS_Connect();
  void ECS_DataArrival(long bytesTotal);
  void ECS_Close();
  void ECS_Error(int number, const std::string& description);

  // The packet reader: cuts `data` (the bytes just read on `from`) into packets, handles every
  // complete one and hands each packet's text to display to `show`, one call per packet.
  void ReadPackets(const std::string& data, Conn from, const std::function<void(const std::string&)>& show);
  // The same, collecting the texts of all the packets into `data` (tests read it so).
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
  // How many times the window has been laid out since it was made.
  long LayoutsForTests() const { return layouts_; }
  // What gives a flood's memory back once the chat is quiet.
  ReleaseAfterBurst& ChatReleaseForTests() { return AfterChatBurst(); }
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
  void Users_MouseMove(int row, int button, int shift, float x, float y);
  void Users_DblClick();
  void Users_TextClick(int row);
  void UPM_Click();
  void USF_Click();
  void UIU_Click();

  // --- Layout and splitters (layout.cpp) ---
  void RsZ_MouseDown(int index, int button, int shift, float x, float y);
  void RsZ_MouseMove(int index, int button, int shift, float x, float y);
  void RsZ_MouseUp(int index, int button, int shift, float x, float y);

  // --- Format bar (format_bar.cpp) ---
  void Bold_Click();
  void Italic_Click();
  void Underline_Click();
  void Fnt_Click();
  void FSz_Click();
  void LCD_LostFocus();
  void Blnd_Click();
  // Copies the format bar's controls into Fmt.
  void ReadFmt();
  // Places the bar's controls inside it (when the window is first drawn).
  void ArrangeFormatBar();

  // --- Input line keys, history and its menu (input.cpp, input_keys.cpp) ---
  void IPt_KeyDown(int& keyCode, int shift);
  void IPt_KeyUp(int& keyCode, int shift);
  void IPt_GotFocus();
  void IPt_MouseDown(int button, int shift, float x, float y);
  void iptls_Click();
  void IPtL_Click();
  void SMNU_Click();
  void SCt_Click();
  void SCY_Click();
  void SPE_Click();
  void SIS_Click();
  void SPBU_Click();
  void SPYU_Click();
  // The input line the Say menu acts on: the full-screen view's while it is shown.
  TextBox& ActiveInput();

  // --- Transcript (transcript.cpp, transcript_menus.cpp) ---
  void TXT_MouseMove(int button, int shift, float x, float y);
  void TXT_Click();
  void TXT_MouseDown(int button, int shift, float x, float y);
  void TXT_MouseUp(int button, int shift, float x, float y);
  void TXT_GotFocus();
  void TXT_LostFocus();
  void TXT_KeyDown(int& keyCode, int shift);
  void TXT_KeyUp(int& keyCode, int shift);
  void PauC_Click();
  void TURL_Click();
  void TUG_Click();
  void TCU_Click();
  void TCP_Click();
  void TCA_Click();
  void TFT_Click();
  void Tst_Click();
  // The transcript shown: the full-screen view's while it is on.
  RichTextBox& ShownTranscript();
  // Pops up one of this window's menus from a transcript; the press that opened it is
  // released when the menu returns (the menu eats the release).
  void PopupFromTranscript(Menu& menu);
  void URLs_DblClick();
  void URLs_MouseDown(int button, int shift, float x, float y);
  void URLs_MouseMove(int button, int shift, float x, float y);
  void UBX_Click();
  void UBG_Click();
  void URCp_Click();
  void UBR_Click();
  void UBP_Click();
  void UBED_Click();
  void UBC_Click();
  std::string MouseName;  // the user name under the pointer in the transcript

  // --- Menus (menus.cpp) ---
  void Bott_Click();
  void FSV_Click();
  // Leaving the full-screen view, by any way: the transcript comes back and the item unchecks.
  void TakeBackTranscript(QMFullWindow& full);
  void RomS_Click();
  void FRI_Click(int index);
  void AddR_Click();
  void RoomC_Click();
  void Pagr_Click();
  void Grafi_Click();
  void OSP_Click();
  void HT_Click();
  void ChF_Click();
  void Form_Activate();
  // The service's four pages of the service menu (settings, like every web host).
  std::string ServicePage(int index) const;

  // --- Emotion and macro lists (lists.cpp) ---
  void Emote_DblClick();
  void CEmo_DblClick();
  void CEmo_MouseDown(int button, int shift, float x, float y);
  void CEmo_MouseUp(int button, int shift, float x, float y);
  void EMOM_Click();
  void EMO_Click();
  void Macros_DblClick();
  void Macros_MouseDown(int button, int shift, float x, float y);
  void MacM_Click();
  // Refills the macro list from "Macros.dat" in the program folder.
  void IntMacro();

  // --- Voice panel (voice_panel.cpp) ---
  void vcT_MouseDown(int button, int shift, float x, float y);
  void vcT_MouseUp(int button, int shift, float x, float y);
  void vcM_Click();
  void vcU_Click();
  void VCR_DblClick();
  void VCUlc_Click();

  // --- Other windows ---
  // Windows of later parts of the program are reached by name ("PagerB", "Rooms", "Graf",
  // "WebSurf", "VCWnd", ...) through the openers registered here; a name without one does
  // nothing. `mode` is vbModeless or vbModal.
  void ShowWindowNamed(const std::string& name, int mode = vbModeless);
  std::map<std::string, std::function<void(int mode)>> windowOpeners;
  void UnloadWindowNamed(const std::string& name);
  std::map<std::string, std::function<void()>> windowUnloaders;
  // Their command labels ("VCWnd.c", "DATEd.CMD", "Profile.CMD", ...), the same way.
  void WriteLabel(const std::string& label, const std::string& text);
  std::map<std::string, std::function<void(const std::string&)>> labelWriters;
  // The sound picker: the chosen sound's name, "" when cancelled or not there.
  std::function<std::string()> soundPicker;

  // --- Start-up (startup.cpp) ---
  // The start-up: every setting's default, the preferences file that `commandLine` (the
  // program's whole command line) names, the font and emotion lists, the welcome text, then the
  // log-on dialog, modally. The program's entry point runs it once, before the window is first
  // shown; a window made without it (in tests) keeps the controls' design state.
  void Form_Load(const std::string& commandLine);

  // --- Preferences file (preferences.cpp) ---
  void LoadPrefs();
  // The same, opening the stored secrets with `opener`, which the caller lets go when it likes.
  void LoadPrefs(SecretOpener& opener);
  // Writes the preferences file; a file that cannot be written is reported and keeps what it
  // held.
  void SavePrefs();

  // --- Fonts and lists (lists.cpp) ---
  void DoFonts(const std::string& name, int size);  // the chat font
  void DoFts(const std::string& name, int size);    // the lists' font

  // --- Link to another program and DDE (dde.cpp) ---
  // Sends one message to the linked program (the box registered with "@") and to the DDE
  // server CMD is linked to; nothing when neither is there. `linkSink`, when set, sees every
  // message asked for (tests record them).
  void SendLink(const std::string& message);
  std::function<void(const std::string&)> linkSink;
  // The window as another program sees it: its caption and the command box CMD.
  int LinkCommandBox() const { return linkBox_; }
  void Form_LinkOpen(bool& cancel);
  void Form_LinkClose();
  void Form_LinkError(int error);
  void Form_LinkExecute(const std::string& command, bool& cancel);
  void CMD_LinkOpen(bool& cancel);
  void CMD_LinkClose();
  void CMD_LinkError(int error);
  void CMD_LinkNotify();
  DdeLink CMDLink;  // CMD's DDE destination side (link topic, item and mode)

  // How the shut-down ends the program (the platform's end of the event loop). A test that
  // goes on waiting after a shut-down takes it away.
  std::function<void()> EndProgram = [] { quilm::EndProgram(); };

  // --- Private messages and their pool (pools.cpp) ---
  // Opens a conversation window for the user picked last in the room list.
  void PMU_Click();
  // Sends a client control code to a user ("$SURF" is remembered: only those users may accept).
  void SendCtlPM(const std::string& target, const std::string& code);
  std::string SimpCode(const std::string& text) const { return quilm::SimpCode(text); }
  std::string SimpDeCode(const std::string& text) const { return quilm::SimpDeCode(text); }
  // Users this client invited to browse together.
  std::vector<std::string> SurfAsked;
  // Offers a file to a user: the picker, the offer, and the first free transfer window waiting
  // for the answer ("Send file to ..." and a conversation window's "Send File...").
  void OfferFile(const std::string& user);
  // The transfer windows as the offer rules see them.
  std::vector<TransferSlotView> TransferSlots();
  // The transfer window of a slot the offer rules gave, ready for a new transfer.
  FileTWindow& FreshTransferWindow(int slot);
  // How many questions from received data wait to be asked, and the most that may.
  size_t QuestionsWaiting() const { return questions_.size(); }
  static constexpr size_t kMaxWaitingQuestions = 16;
  // How long after his question was answered a user must wait before he can ask another.
  static constexpr double kQuestionPauseSeconds = 30;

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
  void WireLink();

  // Shows the log-on dialog modally (log-in, log-out, a connection that is gone); the caret then
  // waits in the input line, whatever had the focus before.
  void ShowLogOn();

  // --- Preferences (preferences.cpp) ---
  // The record of the current settings and controls; `windowState` is the state to keep.
  PrefsRecord PrefsNow(int windowState);
  // Applies the fields read up to `last` (the codec's count).
  void ApplyPrefs(const PrefsRecord& record, int last, SecretOpener& opener);
  void PrefsFixUps();
  void WirePools();
  // A file offer was asked about: the answer, the folder, and the window that receives it.
  void AcceptFile(const PMQuestion& q);
  void WireContacts();
  void WirePrefsWindows();

  // --- The preferences windows (prefs_windows.cpp) ---
  // The back colour of the transcripts, the input lines and the lists, from the settings.
  void ApplyBackColor();
  // What the preferences dialog's OK shows ("OPTA"): the emotion list in front, the back
  // colour, the format bar's boxes and the input line's font.
  void ApplyDialogPrefs();
  // The preferences dialog opens with "Remove ignored users from list" ("OPTR").
  void RemoveIgnoredEntries();
  // The background picture changed ("SKN").
  void ReloadSkins();

  // --- Transcript ---
  // A mouse button is held in the transcript (or the full-screen view): reads wait.
  bool Held();
  void TXT_Change();
  void TXT_Scroll();
  bool heldByScroll_ = false;  // the transcript was paused by scrolling it away from its end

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
  void ApplyAway(const AwayPlan& away, std::string& result);
  void ApplyAvatar(const AvatarUpdate& update);
  void ApplyPM(const std::string& sender, PMPlan plan, std::string& result);
  void ApplyBuddies(BuddyPlan plan, std::string& result);
  void ApplyGraffiti(GraffitiPlan plan, std::string& result);
  PMContext PMNow() const;
  // Questions raised by received data (invitations, room offers, requests of other clients)
  // wait here and are asked one at a time after the read that brought them. A user asks one
  // question at a time: while one of `sender`'s waits or is open, and for kQuestionPauseSeconds
  // after he was asked one, his further questions are dropped; so is any question while
  // kMaxWaitingQuestions wait, so that a flood of requests cannot pile up boxes. A dropped
  // question gets `refuse` (the ordinary refusal a peer's client understands; at most one per
  // sender in a pause). Questions without a sender (the service's) are told apart by `key`.
  void QueueQuestion(const std::string& sender, std::string key, std::function<void()> ask,
                     const std::function<void()>& refuse = {});
  void AskQueued();
  void Ask(const PMQuestion& question);
  void ApplyIgnore(const IgnoreOutcome& outcome);
  void ApplyIgnore(const std::string& name, const IgnoreOutcome& outcome);
  // The own room entry's parts for the voice panel (voice_panel.cpp) and the event socket
  // (session.cpp).
  void ApplyVoiceRoom(const RoomPlan& plan);
  // "." into the voice users window's command label: join the room's conference, or say that
  // voice chat cannot start and hide the panel.
  void JoinVoice(const std::string& text);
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
  // What the slash commands read of the window and the settings.
  SlashContext SlashNow();
  void FollowCommand(const std::string& name);
  void StopFollowCommand();
  void SendLine(const LineState& line, const std::string& tagBlock);
  void ShowLine(const std::string& line);

  // --- Contact windows (contacts.cpp) ---
  // A join, talk line or emote for the recent-users list.
  void CatchRecent(RecentEvent event, const std::string& sender);
  // The ignore editor added (or removed) a name: its entries' marks, voice and link message.
  void ApplyIgnoreEdit(const std::string& name, bool added);
  // The user menu for CurUser, as another window asks for it.
  void ShowUserMenu();
  void ShowMemberSearch();
  void ShowProfile();
  void UVP_Click();
  void UBA_Click();
  void CVP_Click();
  void UsrOn_Click();
  // The user menu's contact items, set up for CurUser each time it opens.
  void ContactItems();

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

  // --- Wiring of the topics added with the full window ---
  void WireFormatBar();
  void ColourFormatBar();  // shows each colour box's colour, from the colour tags
  void WireInputKeys();
  void WireTranscriptMenus();
  void WireLists();
  void WireMenuBar();
  void WireHints();
  // The voice control outlives the window: its events must not reach a window that is gone.
  void ReleaseVoiceControl();
  // Applies what the slash commands decided (input.cpp).
  void ApplySlash(const std::vector<SlashAction>& actions);
  // Runs the pause toggle with the marks set to the opposite of `paused` first.
  void SetPaused(bool paused);
  void ShowStatusHint(const std::string& control, const std::string& extra = "");
  // Sets the whole input line's look and puts its selection back.
  void RestyleInput(const std::function<void()>& apply);

  MainRects rects_ = DesignRects();  // where the last layout put the controls
  int dragBar_ = -1;                 // the splitter bar being dragged
  float pressX_ = 0, pressY_ = 0;
  long layouts_ = 0;
  double emoClickTime_ = -1;  // the last emotion double-click (negative: none yet)
  double macroTime_ = -1;     // the last macro run attempt
  int highestFav_ = 0;        // the highest favourite-room item created

  PacketReader chatReader_;
  ChatStage stage_ = ChatStage::Closed;
  int logInTicks_ = 0;
  // Counts the chat connection's ends: a read one of whose packets ended it handles no more.
  unsigned chatEnds_ = 0;
  bool listFullSaid_ = false;  // the user was told that the room has more users than the list rows
  // Gives the memory a flood of chat data needed back once the chat has been quiet a while.
  ReleaseAfterBurst& AfterChatBurst();
  std::unique_ptr<ReleaseAfterBurst> afterChatBurst_;
  PacketReader eventReader_;
  // A packet kept only because its last bytes could begin a marker is handed over once its
  // connection has been quiet this long: a line ending in "Y" is not held back until the next.
  static constexpr int kSettleMs = 200;
  class Timer chatSettle_, eventSettle_;
  RunState run_;
  LineCounts counts_;
  HiddenUsers hidden_;
  // Whose turn it is to start a sound with a sound tag: one received line after another must not
  // start a player each.
  SenderTurns sentSounds_{kSentSoundGapSeconds, kSentSoundSenders};
  struct WaitingQuestion {
    std::string sender;  // lower case; empty for the service's
    std::string key;
    std::function<void()> ask;
  };
  std::deque<WaitingQuestion> questions_;
  bool asking_ = false;       // AskQueued's loop is asking (a box is open)
  std::string askingSender_;  // whose question is open (lower case)
  // The users who asked lately, and those who were refused lately: each waits out the pause.
  SenderTurns askers_{kQuestionPauseSeconds, kMaxWaitingQuestions * 4};
  SenderTurns refused_{kQuestionPauseSeconds, kMaxWaitingQuestions * 4};
  // What the window installs as the program's MainLink.
  QuilmLink link_{*this};
  // The window published for other programs, with CMD as its command box, and the DDE source
  // that answers under the program's name and the topic "QMCx".
  std::unique_ptr<LinkWindow> linkWindow_;
  int linkBox_ = 0;
  std::unique_ptr<DdeSource> dde_;
};

// The one main window of the program.
FormHolder<Quilm>& MainForm();

// The first steps of the start-up: seeds the random source, shows the hourglass, works out the
// version and puts the splash up, drawn, with "Initializing...". The program's entry point runs
// it before the main window's many controls are built, so the user sees the splash at once;
// the next Form_Load goes on from there (and runs it itself when nothing did).
void BeginStartup();

}  // namespace quilm
