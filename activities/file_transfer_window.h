#pragma once
// The file-transfer window: one end of a direct transfer between two clients, with the file,
// its size, the bytes transferred, the rate, the time left, a percentage bar and a status line.
// Other code fills its labels FL (path), FS (size), Usr (peer) and CMD ("RX": receive by
// listening, "RS" + address: send by connecting) and shows it; the link itself is the engine of
// activities/rules/file_link.h, driven by the socket CS.
//
// The window never goes away inside one of its own handlers: a close asked for by the link
// waits until the outermost handler of the window has returned.
#include <string>

#include "activities/disk_file.h"
#include "activities/rules/file_link.h"
#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/net/tcp_socket.h"
#include "platform/picture_box.h"
#include "platform/timer.h"
#include "render/controls/skinned.h"

namespace quilm {

inline constexpr const char* kFileTCaption = "File Transfer:";

class FileTWindow : public Form, private LinkHost {
 public:
  FileTWindow();
  ~FileTWindow() override;

  ControlArray<Label>
      LBL;   // 1 "File:"; in the frame 0 "Bytes transferred:", 2 "Transfer rate:", 3 "Time Remaining:"
  Label FL;  // the file's full path
  Label FS;  // its size in bytes
  CommandButton Cl;   // "Close"
  CommandButton STX;  // "Stop!"
  Frame FRM;          // "Status:"
  Label BT, KBS, TRM;
  PictureBox BG;    // the bar
  Label PC;         // the percentage, over the bar
  Label ST;         // the status; a click aborts
  CheckBox AOT;     // "Always on top"
  Label Usr;        // the peer, hidden
  Label CMD;        // the link command, hidden
  class Timer Tmm;  // 1 s: the progress
  TcpSocket CS;
  Skinned Skin;

  // Not of the window's design: the give-up of a listening window and of an offer nobody
  // answers, the moment a READY gets to finish its digits, and the deferred close.
  class Timer ListenLimit;
  class Timer AnswerLimit;
  class Timer ReadySettle;
  class Timer CloseLater;

  FileLink& Link() { return link_; }
  // Whether a notice or question of the window waits for the user.
  bool Asking() const { return raisedUp_ > 0; }

  void Form_Load();
  void Form_Paint();
  void Form_MouseDown(int button, int shift, float x, float y);
  void Form_Unload(int& cancel);
  void FS_Change();
  void Usr_Change();
  void CMD_Change();
  void Cl_Click();
  void STX_Click();
  void ST_Click();
  void AOT_Click();
  void PC_Change();
  void Tmm_Timer();
  void UpDS();

  void CS_Connect();
  void CS_ConnectionRequest(long requestId);
  void CS_DataArrival(long bytesTotal);
  void CS_Close();
  void CS_Error(int number, const std::string& description);

  // How long a receiving window listens for the sender (milliseconds).
  static constexpr int kListenMs = 60'000;
  // How long an offer waits for the other user's answer: time to read the question and pick
  // a folder (milliseconds).
  static constexpr int kAnswerMs = 180'000;

 private:
  class Port : public LinkSocket {
   public:
    explicit Port(TcpSocket& socket) : socket_(socket) {}
    bool IsOpen() const override { return socket_.State() != TcpSocket::sckClosed; }
    void Send(const std::string& bytes) override { socket_.SendData(bytes); }
    void WaitSent() override {
      if (IsOpen()) socket_.WaitSent(3000);
    }
    void Close() override;

   private:
    TcpSocket& socket_;
  };

  // LinkHost
  void Status(const std::string& text) override { ST.setCaption(text); }
  void Progress() override { UpDS(); }
  void ProgressTimer(bool on) override { Tmm.setEnabled(on); }
  // Raised by others as much as an offer is: they wait in the program's queue and take no keys
  // typed for the chat.
  void Message(const std::string& text, const std::string& title) override;
  void AskOpen(const std::string& text, const std::string& path) override;
  int AskExisting(const std::string& question) override;
  std::string AskName(const std::string& current) override;
  // A close waits for the window's notices and questions: they stand over its final state.
  void CloseWindow() override;
  void OpenReceived(const std::string& path);
  double Now() override;

  // Runs a handler of the window; a close asked for inside waits for the outermost one.
  template <typename F>
  void Handle(F&& run);
  void DrawBar(int width);

  std::string BaseCap;
  Port port_;
  DiskFile file_;
  FileLink link_;
  int depth_ = 0;
  bool closeWanted_ = false;
  int raisedUp_ = 0;  // its notices and questions still waiting for the user
  bool closeAfterNotices_ = false;
};

}  // namespace quilm
