// The main window's MainLink: commands go into the box CMD, packets out on CS, lines into the
// chat display; sounds go to the one wave device, links to the desktop's URL opener.
#include "mainwin/main_link.h"

#include "mainwin/full_screen_window.h"
#include "mainwin/quilm.h"
#include "platform/prompts.h"
#include "platform/services/sound_device.h"
#include "platform/services/url_opener.h"
#include "platform/system.h"
#include "prefs/raw_data_window.h"
#include "render/transcript.h"

namespace quilm {

int QuilmLink::MainRight() const {
  return window_.Left() + window_.Width();
}

void QuilmLink::Command(const std::string& command) {
  window_.CMD.setText(command);
}

void QuilmLink::SendPacket(const std::string& body, const std::string& kind) {
  window_.SendPkt(body, kind);
}

void QuilmLink::ConnectChat() {
  window_.ConnectChat();
}

bool QuilmLink::ChatOpen() const {
  return window_.CS.State() == TcpSocket::sckConnected;
}

void QuilmLink::WaitAck() {
  window_.WaitAck();
}

std::string QuilmLink::StyleOut(const std::string& text) {
  window_.ReadFmt();  // the format bar's boxes as they stand
  return FmtOut(text, window_.Fmt);
}

void QuilmLink::ShowLine(const std::string& displayText) {
  AddChat(displayText + "\r\n");
}

std::string QuilmLink::StatusText() const {
  return window_.ST.Caption();
}

void QuilmLink::SetStatusText(const std::string& text) {
  window_.ST.setCaption(text);
  hintForm_ = FormRaisingHintEvent();
  hintText_ = text;
}

void QuilmLink::FormHidden(Form& form) {
  if (&form != hintForm_) return;
  hintForm_ = nullptr;
  if (&form != &window_ && window_.ST.Caption() == hintText_) window_.ST.setCaption("");
}

RichTextBox* QuilmLink::ScratchBox() {
  return &window_.TmTX;
}

RichTextBox* QuilmLink::TranscriptBox() {
  return &window_.TXT;
}

RichTextBox* QuilmLink::FullViewBox() {
  if (!window_.FSV.Checked()) return nullptr;
  QMFullWindow* full = QMFull().IfLoaded();
  return full ? &full->CHT : nullptr;
}

ListBox* QuilmLink::LinkList() {
  return &window_.URLs;
}

bool QuilmLink::RawVisible() {
  const DispRawWindow* raw = DispRaw().IfLoaded();
  return raw && raw->Visible();
}

void QuilmLink::RawAppend(const std::string& text) {
  // Nothing is kept while the window is closed: opening it later starts empty.
  if (RawVisible()) DispRaw()->Append(text);
}

bool QuilmLink::PlayFile(const std::string& path) {
  return SoundDevice::Instance().Play(path);
}

void QuilmLink::Beep() {
  SoundDevice::Instance().Beep();
}

bool QuilmLink::OpenAddress(const std::string& address) {
  // A "file://" address is one of the program's own documents (its help page), which the link
  // rules admit only from the program folder and only of a kind that is shown, never run.
  constexpr std::string_view kFile = "file://";
  if (address.starts_with(kFile)) return OpenFileInDesktop(address.substr(kFile.size()));
  return OpenUrlInDesktop(address);
}

void QuilmLink::SurfTo(const std::string& address) {
  window_.ShowWindowNamed("WebSurf");
  window_.WriteLabel("WebSurf.CMD", "*" + address);
}

void QuilmLink::SetClipboardText(const std::string& text) {
  ClipboardClear();
  ClipboardSetText(text);
}

void QuilmLink::ShowMessage(const std::string& text) {
  // The lines in front of the message are shown before it.
  ChatBatch::Flush();
  MsgBox(text);
}

void QuilmLink::TypeIntoInput(const std::string& text) {
  window_.IPt.setSelText(text);
}

std::string QuilmLink::FontListChoice() const {
  return window_.Fnt.ListIndex() > 0 ? window_.Fnt.Text() : std::string();
}

void QuilmLink::ShowLinkMenu() {
  window_.TURL_Click();
  window_.PopupMenu(window_.TURL);
}

}  // namespace quilm
