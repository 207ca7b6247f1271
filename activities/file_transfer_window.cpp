// The file-transfer window (FileT): one end of a direct transfer.
#include "activities/file_transfer_window.h"

#include <utility>

#include "activities/file_exists_dialog.h"
#include "activities/rules/transfer_offer.h"
#include "activities/rules/transfer_progress.h"
#include "core/clock.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "platform/prompts.h"
#include "platform/services/url_opener.h"
#include "render/main_link.h"

namespace quilm {
namespace {

constexpr long kWhite = 0xFFFFFF;
constexpr long kBlue = 0xFF0000;
// Time for the rest of a READY's digits to arrive after a read that ended inside them.
constexpr int kSettleMs = 50;

}  // namespace

void FileTWindow::Port::Close() {
  socket_.Close();
  socket_.setRemoteHost("");
  socket_.setRemotePort(0);
  socket_.setLocalPort(0);
}

FileTWindow::FileTWindow()
    : LBL([this](int index) {
        return std::make_unique<Label>(index == 1 ? static_cast<Control&>(*this) : FRM);
      }),
      FL(*this, "C:\\"),
      FS(*this, "0b"),
      Cl(*this, "Close"),
      STX(*this, "Stop!"),
      FRM(*this, "Status:"),
      BT(FRM, "0"),
      KBS(FRM, "0"),
      TRM(FRM, "0:00:00"),
      BG(FRM),
      PC(BG, "."),
      ST(FRM, kStWaiting),
      AOT(FRM, "Always on top"),
      Usr(*this, "?"),
      CMD(*this, "?"),
      Tmm(this),
      Skin(*this),
      ListenLimit(this),
      AnswerLimit(this),
      ReadySettle(this),
      CloseLater(this),
      port_(CS),
      link_(port_, file_, *this) {
  setCaption(kFileTCaption);
  setBorderStyle(vbFixedSingle);
  setMaxButton(false);
  setStartUpPosition(vbStartUpOwner);
  setAutoRedraw(true);
  Move(Left(), Top(), 5715, 2310);

  LBL.Add(1).setCaption("File:");
  LBL[1].Move(135, 45, 900, 240);
  LBL[1].setFontName("MS Sans Serif");
  LBL[1].setFontSize(9.75);
  FL.Move(135, 285, 4400, 240);
  FL.setFontBold(true);
  FL.setFontSize(9.75);
  FS.Move(135, 540, 4400, 240);
  Cl.Move(4680, 105, 855, 360);
  STX.Move(4680, 555, 855, 255);
  FRM.Move(135, 825, 5430, 1365);
  const char* captions[] = {"Bytes transferred:", "", "Transfer rate:", "Time Remaining:"};
  const int lefts[] = {105, 0, 2400, 3675};
  // Each heading as wide as the room up to the next, so none lies over its neighbour's value.
  const int widths[] = {1700, 0, 1250, 1600};
  for (int i : {0, 2, 3}) {
    LBL.Add(i).setCaption(captions[i]);
    LBL[i].Move(lefts[i], 195, widths[i], 195);
  }
  BT.Move(105, 420, 2200, 195);
  KBS.Move(2400, 390, 1250, 195);
  TRM.Move(3690, 390, 1600, 195);
  BG.Move(195, 780, 5025, 300);
  BG.setScaleMode(vbPixels);
  BG.setAutoRedraw(true);
  BG.setBackColor(kWhite);
  BG.setForeColor(kBlue);
  PC.setBackStyle(0);
  PC.setAutoSize(true);
  ST.Move(180, 1125, 3600, 195);
  AOT.Move(3900, 1110, 1350, 210);
  Usr.setVisible(false);
  CMD.setVisible(false);
  for (Label* label : {&BT, &KBS, &TRM, &ST}) label->setBackStyle(0);
  // The controls above are placed in twips; the window draws in pixels from here on.
  setScaleMode(vbPixels);

  Tmm.setInterval(1000);
  Tmm.setEnabled(false);
  ListenLimit.setInterval(kListenMs);
  ListenLimit.setEnabled(false);
  AnswerLimit.setInterval(kAnswerMs);
  AnswerLimit.setEnabled(false);
  ReadySettle.setInterval(kSettleMs);
  ReadySettle.setEnabled(false);
  CloseLater.setInterval(1);
  CloseLater.setEnabled(false);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Form_Paint(); };
  onMouseDown = [this](int button, int shift, float x, float y) { Form_MouseDown(button, shift, x, y); };
  onUnload = [this](int& cancel) { Form_Unload(cancel); };
  FS.onChange = [this] { FS_Change(); };
  Usr.onChange = [this] { Usr_Change(); };
  CMD.onChange = [this] { Handle([this] { CMD_Change(); }); };
  Cl.onClick = [this] { Cl_Click(); };
  STX.onClick = [this] { Handle([this] { STX_Click(); }); };
  ST.onClick = [this] { Handle([this] { ST_Click(); }); };
  AOT.onClick = [this] { AOT_Click(); };
  PC.onChange = [this] { PC_Change(); };
  Tmm.onTimer = [this] { Handle([this] { Tmm_Timer(); }); };
  ListenLimit.onTimer = [this] {
    Handle([this] {
      ListenLimit.setEnabled(false);
      if (CS.State() != TcpSocket::sckListening) return;
      link_.CloseLink();
      Message("Nobody connected to receive the file; the transfer was given up.", "");
      CloseWindow();
    });
  };
  AnswerLimit.onTimer = [this] {
    Handle([this] {
      AnswerLimit.setEnabled(false);
      if (link_.Role() != LinkRole::None || ST.Caption() != kStWaiting) return;
      // The other client may drop offers unseen ("Ignore File transfers"): the slot is freed.
      Message("No answer came from " + Usr.Caption() + " to the offer of the file; it was given up.", "");
      CloseWindow();
    });
  };
  ReadySettle.onTimer = [this] {
    Handle([this] {
      ReadySettle.setEnabled(false);
      link_.Settle(Timer());
    });
  };
  CloseLater.onTimer = [this] {
    CloseLater.setEnabled(false);
    if (depth_ > 0) {
      closeWanted_ = true;
      return;
    }
    Unload();
  };
  CS.onConnect = [this] { Handle([this] { CS_Connect(); }); };
  CS.onConnectionRequest = [this](long id) { Handle([this, id] { CS_ConnectionRequest(id); }); };
  CS.onDataArrival = [this](long n) { Handle([this, n] { CS_DataArrival(n); }); };
  CS.onClose = [this] { Handle([this] { CS_Close(); }); };
  CS.onError = [this](int number, std::string text) {
    Handle([this, number, &text] { CS_Error(number, text); });
  };
}

FileTWindow::~FileTWindow() {
  CS.onConnect = nullptr;
  CS.onConnectionRequest = nullptr;
  CS.onDataArrival = nullptr;
  CS.onClose = nullptr;
  CS.onError = nullptr;
}

template <typename F>
void FileTWindow::Handle(F&& run) {
  ++depth_;
  run();
  if (--depth_ == 0 && closeWanted_) {
    closeWanted_ = false;
    CloseLater.setEnabled(true);
  }
}

void FileTWindow::Form_Load() {
  PC.setCaption("?");
  UpDS();
  BaseCap = Caption();
}

void FileTWindow::Form_Paint() {
  Skin.Refresh();
}

void FileTWindow::Form_MouseDown(int button, int shift, float, float) {
  if (button == kRightButton && shift != 0) Handle([this] { link_.Nudge(); });
}

void FileTWindow::Form_Unload(int&) {
  // Going away with the link still open: the peer learns it at once, without a box here.
  if (CS.State() != TcpSocket::sckClosed && CS.State() != TcpSocket::sckListening) {
    port_.WaitSent();
    port_.Send(kMsgAbort);
    port_.WaitSent();
  }
  Tmm.setEnabled(false);
  ListenLimit.setEnabled(false);
  AnswerLimit.setEnabled(false);
  ReadySettle.setEnabled(false);
  port_.Close();
  file_.Close();
}

void FileTWindow::FS_Change() {
  link_.SetSize(FS.Caption(), Timer());
  UpDS();
}

void FileTWindow::Usr_Change() {
  setCaption(BaseCap + " " + Usr.Caption());
  // The offering side is filled without a command: it waits for the answer, not for ever.
  if (link_.Role() == LinkRole::None && ST.Caption() == kStWaiting) AnswerLimit.setEnabled(true);
}

void FileTWindow::CMD_Change() {
  const std::string command = CMD.Caption();
  if (command.empty()) return;
  AnswerLimit.setEnabled(false);
  link_.path = FL.Caption();
  const int port = TheSettings().TransferPort;
  if (command == "RX") {
    link_.SetRole(LinkRole::Receiver);
    // The name is taken from now on: a second offer of it is saved under another (a clash left
    // anyway is caught when the sender connects).
    link_.HoldPath();
    CS.Close();
    CS.setLocalPort(port);
    if (CS.Listen()) {
      ST.setCaption(kStListening);
      ListenLimit.setEnabled(true);
    } else {
      ST.setCaption(kStClosed);
    }
  } else if (quilm::Left(command, 2) == "RS") {
    link_.SetRole(LinkRole::Sender);
    CS.Close();
    CS.setLocalPort(0);
    CS.setRemotePort(port);
    CS.setRemoteHost(Mid(command, 3));
    CS.Connect();
    ST.setCaption(kStConnecting);
  }
  CMD.setCaption("");
}

void FileTWindow::Cl_Click() {
  Handle([this] { link_.Stop(); });
  closeWanted_ = false;
  CloseLater.setEnabled(false);
  Unload();
}

void FileTWindow::STX_Click() {
  link_.Stop();
}

void FileTWindow::ST_Click() {
  link_.Abort();
}

void FileTWindow::AOT_Click() {
  SetTopMost(AOT.Value() == 1, false);
}

void FileTWindow::PC_Change() {
  // Centred in the bar's own units (the window may still measure in twips when it is first set).
  PC.setLeft((static_cast<int>(BG.ScaleWidth()) - PC.Width()) / 2);
}

void FileTWindow::Tmm_Timer() {
  UpDS();
  link_.Tick();
}

void FileTWindow::UpDS() {
  const int inner = static_cast<int>(BG.ScaleWidth());
  const ProgressShown shown = quilm::UpDS(link_.progress, Timer(), inner);
  if (shown.percent) PC.setCaption(*shown.percent);
  if (shown.barWidth) DrawBar(*shown.barWidth);
  BT.setCaption(shown.bytes);
  KBS.setCaption(shown.rate);
  TRM.setCaption(shown.remaining);
}

void FileTWindow::DrawBar(int width) {
  const float inner = BG.ScaleWidth(), height = BG.ScaleHeight();
  BG.Line(0, 0, static_cast<float>(width), height, kBlue, kFilledBox);
  BG.Line(static_cast<float>(width + 1), 0, inner, height, kWhite, kFilledBox);
}

void FileTWindow::CS_Connect() {
  link_.Connected(Timer());
}

void FileTWindow::CS_ConnectionRequest(long requestId) {
  if (link_.Role() != LinkRole::Receiver || link_.Started()) return;
  ListenLimit.setEnabled(false);
  CS.Close();
  CS.Accept(requestId);
  link_.peerAddress = CS.RemoteHostIP();
  setCaption(BaseCap + " " + Usr.Caption() + ", from " + link_.peerAddress);
  link_.Accepted();
}

void FileTWindow::CS_DataArrival(long) {
  std::string data;
  CS.GetData(data);
  link_.Arrived(data, Timer());
  ReadySettle.setEnabled(link_.HoldsReady());
}

void FileTWindow::CS_Close() {
  link_.PeerClosed();
}

void FileTWindow::CS_Error(int, const std::string& description) {
  if (ST.Caption() == kStConnecting) {
    // The sender could not reach the receiver: said, and the window stays with "Closed.".
    link_.CloseLink();
    Message("Could not connect to the other side.", description);
    return;
  }
  link_.PeerClosed();
}

void FileTWindow::Message(const std::string& text, const std::string& title) {
  // A peer can time these (a failure while the user types): they are asked as his questions are.
  ++raisedUp_;
  AskRaisedByOthers(
      text, vbOKOnly, title,
      [this](int) {
        if (--raisedUp_ > 0 || !std::exchange(closeAfterNotices_, false)) return;
        CloseWindow();
      },
      this);
}

void FileTWindow::AskOpen(const std::string& text, const std::string& path) {
  // The file came from someone else, and the question may come up while the user types: it takes
  // no keys typed for the chat, and an Enter that reaches it all the same never opens the file.
  ++raisedUp_;
  AskRaisedByOthers(
      text, vbYesNo + vbQuestion + vbDefaultButton2, "",
      [this, path](int answer) {
        if (answer == vbYes) OpenReceived(path);
        if (--raisedUp_ > 0 || !std::exchange(closeAfterNotices_, false)) return;
        CloseWindow();
      },
      this);
}

int FileTWindow::AskExisting(const std::string& question) {
  return FileTR()->Ask(question, this);
}

std::string FileTWindow::AskName(const std::string& current) {
  return InputBox("Enter the file name:", "", current);
}

void FileTWindow::OpenReceived(const std::string& path) {
  DiskFile file;
  std::string error, head;
  if (file.Open(path, false, error)) head = file.Read(4);
  file.Close();
  if (OpenFileInDesktop(ReceivedFileTarget(path, head))) return;
  TheMainLink().SetClipboardText(path);
  MsgBox("Failed to launch associated application.  Link was copied to the clipboard instead.");
}

double FileTWindow::Now() {
  return Timer();
}

void FileTWindow::CloseWindow() {
  if (Unloaded()) return;
  if (raisedUp_ > 0) {
    closeAfterNotices_ = true;
    return;
  }
  if (depth_ > 0) {
    closeWanted_ = true;
    return;
  }
  CloseLater.setEnabled(true);
}

}  // namespace quilm
