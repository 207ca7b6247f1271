// The version window (Update): the version check against the version file.
#include "web/version_window.h"

#include "core/shared_state.h"
#include "core/strings.h"
#include "markup/tags.h"
#include "platform/logo.h"
#include "platform/placement.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "render/media.h"
#include "render/transcript.h"
#include "render/transcript_box.h"
#include "web/logon_dialog.h"
#include "web/rules/http.h"
#include "web/rules/version_file.h"

#ifndef QUILM_VERSION
#define QUILM_VERSION "0.0.0"
#endif

namespace quilm {

namespace {
constexpr const char* kTitle = "Quilm";
}  // namespace

UpdateWindow::UpdateWindow()
    : LGO(*this),
      FRM0(*this, "Your version:"),
      LMV(FRM0, "Number:"),
      LMD(FRM0, "Date/Time:"),
      LMS(FRM0, "Size (bytes):"),
      MV(FRM0),
      MD(FRM0),
      MS(FRM0),
      FRM1(*this, "Latest version:"),
      LLV(FRM1, "Number:"),
      LLD(FRM1, "Date/Time:"),
      LLS(FRM1, "Size (bytes):"),
      LV(FRM1),
      LD(FRM1),
      LS(FRM1),
      MSG(*this),
      DLN(*this),
      GO(*this, "OK"),
      CMD(*this),
      fetch_(
          CS, WebReply::kCollect, [this](int, const std::string& description) { CS_Error(description); },
          WebStatus::kOptional) {
  setCaption("Quilm Latest");
  setBorderStyle(vbFixedDialog);
  setMaxButton(false);
  setStartUpPosition(vbStartUpOwner);
  Move(Left(), Top(), 6600, 5400);

  LGO.setBorderStyle(0);
  LGO.Move(120, 60, 6360, 480);
  FRM0.Move(120, 600, 3120, 1140);
  FRM1.Move(3360, 600, 3120, 1140);
  int top = 240;
  for (auto [label, value, label2, value2] :
       {std::tuple{&LMV, &MV, &LLV, &LV}, std::tuple{&LMD, &MD, &LLD, &LD},
        std::tuple{&LMS, &MS, &LLS, &LS}}) {
    label->Move(90, top, 1290, 255);
    value->Move(1410, top, 1650, 255);
    label2->Move(90, top, 1290, 255);
    value2->Move(1410, top, 1650, 255);
    top += 270;
  }
  MSG.Move(120, 1860, 6360, 2280);
  DLN.Move(120, 4230, 6360, 255);
  DLN.setAlignment(2);
  DLN.setForeColor(0xFF0000);
  DLN.setFontUnderline(true);
  DLN.setMousePointer(vbUpArrow);
  DLN.setToolTipText("Click to update Quilm");
  GO.Move(2580, 4560, 1440, 375);
  GO.setDefault(true);
  CMD.setVisible(false);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { DrawLogo(); };
  // A window closed while its check is on its way ends the check: nothing it would have said
  // comes after the window is gone.
  onUnload = [this](int&) { CS.Close(); };
  LGO.onDblClick = [this] { LGO_DblClick(); };
  DLN.onClick = [this] { DLN_Click(); };
  MSG.onMouseMove = [this](int, int, float x, float y) { MSG_MouseMove(x, y); };
  MSG.onClick = [this] { MSG_Click(); };
  GO.onClick = [this] { Unload(); };
  CS.onConnect = [this] { CS_Connect(); };
  CS.onDataArrival = [this](long) { CS_DataArrival(); };
  CS.onClose = [this] { CS_Close(); };
  CS.onError = [this](int, std::string description) { CS_Error(description); };
}

void UpdateWindow::DrawLogo() {
  if (logoDrawn_ || !Visible()) return;
  logoDrawn_ = true;
  // The about box's logo, drawn to this box's size.
  LGO.setPicture(ProgramLogo(LGO.Width() / 15, LGO.Height() / 15));
}

void UpdateWindow::Form_Load() {
  MV.setCaption(QUILM_VERSION);
  const ProgramFileFacts own = ProgramFile();
  MD.setCaption(FormatDateTime({own.year, own.month, own.day, own.hour, own.minute}));
  MS.setCaption(std::to_string(own.size));
  LGO_DblClick();
}

void UpdateWindow::LGO_DblClick() {
  ++run_;
  LV.setCaption("");
  LS.setCaption("");
  LD.setCaption("");
  MSG.setText("");
  DLN.setCaption("");
  RecvText.clear();
  failed_ = false;
  // The maker's web space is always reached directly, whatever the proxy option says.
  fetch_.Start(TheSettings().VersionHost, WebRoute::kDirect);
}

void UpdateWindow::CS_Connect() {
  RecvText.clear();
  fetch_.Send("GET /" + TheSettings().VersionFolder + "/ver.Quilm.html", "", false);
}

void UpdateWindow::CS_DataArrival() {
  fetch_.Receive();
}

int UpdateWindow::Say(const std::string& text, int style) {
  // The check's boxes are this window's: they open over it, and it is in front again after them,
  // whichever window the user turned to while the check ran.
  const BoxesBelongTo mine(*this);
  const int answer = MsgBox(text, style, kTitle);
  if (!Unloaded() && Visible()) SetFocus();
  return answer;
}

void UpdateWindow::CS_Error(const std::string& description) {
  ShownMeansVisible();
  if (CMD.Caption().empty()) Say(std::string("Error:") + kCrLf + description, vbOKOnly);
  if (Unloaded()) return;
  // A check that failed has learnt nothing about the latest version: it ends with the error.
  failed_ = true;
  CS_Close();
}

VersionFile UpdateWindow::ReadD(const std::string& inpp) {
  VersionFile file = ParseVersionFile(inpp);
  if (file.link) DLN.setCaption(*file.link);
  if (!file.servers.empty()) Logon()->ApplyServerList(file.servers);
  if (file.version) LV.setCaption(*file.version);
  if (file.date) LD.setCaption(ShowDate(*file.date));
  if (file.size) LS.setCaption(*file.size);
  for (const std::string& note : file.notes) Render(note, MSG, MSG);
  if (file.message) UpdMsg = *file.message;
  for (const std::string& line : file.chatLines) AddChat(line);
  // The notes are shown again once they are all rendered.
  MSG.setVisible(true);
  return file;
}

void UpdateWindow::ShownMeansVisible() {
  // A window the user has before him reports as a visible check, however it came to be shown.
  if (Visible() && !CMD.Caption().empty()) CMD.setCaption("");
}

void UpdateWindow::CS_Close() {
  // The file is read up to its size cap; the rest is not looked at.
  RecvText = fetch_.TakeReply();
  if (RecvText.size() > kMaxVersionFile) RecvText.resize(kMaxVersionFile);
  CS.Close();
  ShownMeansVisible();
  const unsigned run = run_;
  const VersionFile file = ReadD(RecvText);
  // A reply that names no version (no file there, an empty or unreadable one) has learnt nothing
  // about the latest version either: the check ends with that, as a failed connection does.
  if (const std::string problem = failed_ ? std::string() : VersionReplyProblem(RecvText, file);
      !problem.empty()) {
    failed_ = true;
    if (CMD.Caption().empty()) {
      Say(std::string("Error:") + kCrLf + problem, vbOKOnly);
      if (run != run_ || Unloaded()) return;
    }
  }
  const std::string extra = UpdMsg.empty() ? std::string() : kCrLf + UpdMsg;
  const bool newer = IsNewerVersion({MV.Caption(), MD.Caption(), MS.Caption()},
                                    {LV.Caption(), LD.Caption(), LS.Caption()}) &&
                     (Visible() || (TheSettings().OptA & kCheckUpdatesOnStartup) != 0) && !failed_;
  if (newer) {
    const int answer =
        Say(std::string(kNewerVersion) + extra + kCrLf + kChooseDownload, vbOKCancel | vbInformation);
    // A check started while the box was open has taken over.
    if (run != run_ || Unloaded()) return;
    if (answer == vbOK) {
      if (!Visible()) Show(vbModal);
      return;
    }
  } else if (CMD.Caption().empty() && !failed_) {
    Say(kUpToDate + extra, vbOKOnly);
    if (run != run_ || Unloaded()) return;
  }
  RecvText.clear();
  if (!CMD.Caption().empty()) Unload();
}

void UpdateWindow::DLN_Click() {
  const std::string link = DLN.Caption();
  // The address comes from the network: only a web or ftp address is opened.
  if (IsVersionLinkOpenable(link)) OpenURL(link);
}

void UpdateWindow::MSG_MouseMove(float x, float y) {
  mouseURL_.clear();
  long end = 0;
  const std::string word = WordAt(MSG, x, y, end);
  if (const int at = FindURL(word, 0); at > 0) mouseURL_ = Mid(word, at);
  MSG.setMousePointer(mouseURL_.empty() ? vbDefault : vbUpArrow);
}

void UpdateWindow::MSG_Click() {
  if (!mouseURL_.empty() && IsVersionLinkOpenable(mouseURL_)) OpenURL(mouseURL_);
}

FormHolder<UpdateWindow>& Update() {
  static FormHolder<UpdateWindow> holder;
  return holder;
}

void StartSilentVersionCheck() {
  UpdateWindow& window = *Update();
  window.CMD.setCaption("*");
}

void ShowVersionCheck(Form* owner) {
  const bool loaded = Update().IfLoaded() != nullptr;
  UpdateWindow& window = *Update();
  // Asked for by the user: whatever check is under way now reports as a visible one.
  window.CMD.setCaption("");
  if (loaded && window.CS.State() == TcpSocket::sckClosed) window.LGO_DblClick();
  window.Show(vbModeless, owner);
}

}  // namespace quilm
