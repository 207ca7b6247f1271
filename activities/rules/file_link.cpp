#include "activities/rules/file_link.h"

#include <algorithm>
#include <map>

#include "core/strings.h"

namespace quilm {
namespace {

// The longest NUL-led message word ("READY", "START") with both NULs, and some room: a NUL-led
// run longer than this without its second NUL is not a message.
constexpr std::size_t kLongestWord = 16;
// READY's position: enough digits for any size a file can have, and no overflow.
constexpr std::size_t kMostDigits = 18;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The paths receiving ends hold, each with its end.
std::map<std::string, const FileLink*>& HeldPaths() {
  static std::map<std::string, const FileLink*> held;
  return held;
}

}  // namespace

bool PathBeingReceived(const std::string& path) {
  return HeldPaths().count(path) != 0;
}

std::string ExistingFileQuestion(const std::string& path, std::int64_t existing,
                                 const std::string& offeredSize) {
  // The path as it is: upper-cased it would name a file that is not there.
  return "File " + path + " exists.\rExisting file: " + std::to_string(existing) + "b\rReceiving file; " +
         offeredSize + "b\rWhat do you want to do?";
}

FileLink::~FileLink() {
  ReleasePath();
}

void FileLink::SetSize(const std::string& text, double now) {
  sizeText = text;
  // Counted in whole numbers: a size near 10^18 through a double would show another figure.
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  std::size_t digits = 0;
  while (at + digits < text.size() && IsDigit(text[at + digits])) ++digits;
  std::int64_t value = 0;
  if (digits <= kMostDigits)
    for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (text[at + i] - '0');
  progress = TransferProgress{};
  progress.size = value;
  progress.prevTime = now;
}

bool FileLink::HoldPath() {
  auto& held = HeldPaths();
  const auto it = held.find(path);
  if (it != held.end() && it->second != this) return false;
  if (held_ == path) return true;
  ReleasePath();
  held.emplace(path, this);
  held_ = path;
  return true;
}

void FileLink::ReleasePath() {
  if (held_.empty()) return;
  auto& held = HeldPaths();
  const auto it = held.find(held_);
  if (it != held.end() && it->second == this) held.erase(it);
  held_.clear();
}

void FileLink::SendWaited(const std::string& bytes) {
  socket_.WaitSent();
  socket_.Send(bytes);
}

void FileLink::Connected(double now) {
  if (role_ != LinkRole::Sender) return;
  host_.Status(kStConnected);
  std::string error;
  const bool opened = file_.Open(path, false, error);
  fileLength_ = opened ? file_.Length() : 0;
  if (!opened || fileLength_ != progress.size) {
    // A file that is no longer the length offered would reach the peer short (or long): the
    // peer accepted what the offer said, so nothing is sent.
    const std::string text = opened
                                 ? "The file was not sent: it has changed since it was offered (it holds " +
                                       GroupedNumber(fileLength_) + " bytes, the offer said " +
                                       GroupedNumber(progress.size) + ")."
                                 : "Error opening file.\r" + error;
    SendWaited(kMsgAbort);
    file_.Close();
    const unsigned epoch = epoch_;
    host_.Message(text, opened ? "" : error);
    if (epoch != epoch_) return;
    socket_.WaitSent();
    CloseLink();
    return;
  }
  fileOpen_ = true;
  connected_ = true;
  position_ = 0;
  progress.prevTime = now;
  host_.Progress();
  // The clock runs from the connection: a receiver that never asks for the file (silent, or
  // sending what is no transfer) does not hold one of the windows for ever.
  moved_ = false;
  quietTicks_ = 0;
  host_.ProgressTimer(true);
}

void FileLink::Accepted() {
  if (role_ != LinkRole::Receiver) return;
  host_.Status(kStAccepted);
  connected_ = true;
  const unsigned epoch = epoch_;
  std::int64_t start = 1;
  // Until the target is a new file or the user chose what happens to the one there: a rename
  // onto another existing file (or an empty name) asks again, so no file is ever emptied or
  // mixed with received bytes without Replace. A file another transfer is receiving is nobody's
  // to replace or resume: its bytes may not even be on disk yet.
  created_ = false;
  for (;;) {
    if (!HoldPath()) {
      host_.Message("The file " + path + " is being received by another transfer: choose another name.", "");
      if (epoch != epoch_) return;
      const std::string name = Trim(host_.AskName(path));
      if (epoch != epoch_) return;
      if (name.empty()) return Abort();
      path = name;
      continue;
    }
    const std::optional<std::int64_t> existing = file_.Measure(path);
    if (!existing) {
      created_ = true;
      break;
    }
    const int choice = host_.AskExisting(ExistingFileQuestion(path, *existing, sizeText));
    if (epoch != epoch_) return;
    if (choice == 0) {
      std::string error;
      if (!file_.Empty(path, error)) return FailSaving(error);
      start = 1;
      break;
    }
    if (choice == 1) {
      // A longer file is not the start of the one offered: nothing of it can be resumed.
      if (*existing > progress.size)
        return Fail("The file here is longer than the one offered (" + GroupedNumber(*existing) + " of " +
                        GroupedNumber(progress.size) + " bytes): it cannot be resumed.",
                    false);
      start = *existing + 1;
      break;
    }
    if (choice == 2) {
      const std::string name = Trim(host_.AskName(path));
      if (epoch != epoch_) return;
      if (!name.empty()) path = name;
      continue;
    }
    CloseLink();
    return;
  }
  std::string error;
  if (!file_.Open(path, true, error)) return FailSaving(error);
  fileOpen_ = true;
  if (start < 1) start = 1;
  file_.Seek(start - 1);
  SendWaited(kMsgReady + std::to_string(start));
  started_ = true;
  Moved();
  // The transfer's own time starts now, not when the connection came and the user was asked.
  StartTransfer(progress, start - 1, host_.Now());
  host_.Progress();
  // The clock runs from here: a sender that never starts is given up like one that stops.
  host_.ProgressTimer(true);
}

void FileLink::FailSaving(const std::string& error) {
  file_.Close();
  fileOpen_ = false;
  // During a transfer the failure closes the window, with the reason and what came.
  if (xState_ == kTransferring) return Fail("The file could not be saved: " + error + ".");
  const unsigned epoch = epoch_;
  Abort();
  if (epoch_ == epoch + 1) host_.Message("Error saving file.\r" + error, error);
}

void FileLink::Fail(const std::string& reason, bool figures) {
  failure_ = reason;
  failureFigures_ = figures;
  Abort();
}

std::string FileLink::Transferred() const {
  return GroupedNumber(progress.xBytes) + " of " + GroupedNumber(progress.size) + " bytes were transferred.";
}

void FileLink::Tick() {
  if (role_ == LinkRole::None || !(started_ || connected_) || doneSeen_ || moved_) {
    moved_ = false;
    quietTicks_ = 0;
    return;
  }
  if (++quietTicks_ < kStallTicks) return;
  Fail(junk_      ? "What came from the other side for a minute was not a file transfer."
       : started_ ? "Nothing came from the other side for a minute."
                  : "The other side did not start the transfer within a minute.");
}

bool FileLink::HoldsReady() const {
  if (role_ != LinkRole::Sender || started_) return false;
  const std::string_view rest = std::string_view(in_).substr(from_);
  if (rest.substr(0, kMsgReady.size()) != kMsgReady) return false;
  std::size_t digits = 0;
  while (kMsgReady.size() + digits < rest.size() && IsDigit(rest[kMsgReady.size() + digits])) ++digits;
  return kMsgReady.size() + digits == rest.size() && digits < kMostDigits;
}

void FileLink::Settle(double now) {
  if (!HoldsReady()) return;
  const unsigned epoch = epoch_;
  NextMessage(true, now);
  if (epoch == epoch_ && from_ == in_.size()) {
    in_.clear();
    from_ = 0;
  }
}

void FileLink::Arrived(std::string_view bytes, double now) {
  if (role_ == LinkRole::None || bytes.empty()) return;
  in_.append(bytes);
  const unsigned epoch = epoch_;
  while (epoch == epoch_ && NextMessage(false, now)) {
  }
  if (epoch != epoch_) return;  // the link closed and dropped what was left
  // What is left is shorter than one message: the buffer never holds more than a chunk.
  in_.erase(0, from_);
  from_ = 0;
}

bool FileLink::NextMessage(bool settle, double now) {
  const std::string_view rest = std::string_view(in_).substr(from_);
  if (rest.empty()) return false;
  if (rest[0] == '\0') {
    const std::size_t end = rest.find('\0', 1);
    if (end == std::string_view::npos) {
      if (rest.size() <= kLongestWord) return false;
      ++from_;  // not a message: skipped up to the next NUL
      junk_ = true;
      return true;
    }
    std::size_t length = end + 1;
    if (role_ == LinkRole::Sender && rest.substr(0, length) == kMsgReady) {
      std::size_t digits = 0;
      while (length + digits < rest.size() && IsDigit(rest[length + digits]) && digits < kMostDigits)
        ++digits;
      if (length + digits == rest.size() && digits < kMostDigits && !settle) return false;
      std::int64_t position = 0;
      for (std::size_t i = 0; i < digits; ++i) position = position * 10 + (rest[length + i] - '0');
      from_ += length + digits;
      if (!started_) ReadyArrived(position, now);
      return true;
    }
    from_ += length;
    Dispatch(rest.substr(0, length));
    return true;
  }
  if (role_ == LinkRole::Receiver) {
    const std::size_t head = std::min(rest.size(), kChunkHead.size());
    if (rest.substr(0, head) == std::string_view(kChunkHead).substr(0, head)) {
      if (rest.size() < kChunkHead.size()) return false;
      const std::int64_t left = progress.size - progress.xBytes;
      if (left <= 0) {
        // More than was offered: the file stays as offered.
        FailSaving("the other side sent more than it offered");
        return false;
      }
      const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunkBytes));
      if (rest.size() < kChunkHead.size() + n) return false;
      from_ += kChunkHead.size() + n;
      Received(rest.substr(kChunkHead.size(), n));
      return true;
    }
  }
  // Not the start of a message of this end: skipped up to the next NUL.
  const std::size_t next = rest.find('\0');
  from_ += next == std::string_view::npos ? rest.size() : next;
  junk_ = true;
  return true;
}

void FileLink::Dispatch(std::string_view message) {
  if (message == kMsgAbort) {
    // Once DONE was handled the transfer is complete; the sender's goodbye changes nothing.
    if (doneSeen_) return;
    xState_ = kPeerAborted;
    CloseLink();
    return;
  }
  if (role_ == LinkRole::Sender) {
    if (message == kMsgData && started_) return RequestArrived();
    if (message == kMsgOk && doneSent_) {
      xState_ = kIdle;
      Moved();
      // The figures and the clock stop where the transfer ended, under the box.
      progress.ended = true;
      host_.Progress();
      host_.ProgressTimer(false);
      host_.Status("File sent.");
      completed_ = true;
      const unsigned epoch = epoch_;
      host_.Message("File sent.", "");
      // The receiver has everything: the link closes quietly, without an abort for the peer.
      // The window stays with its final figures until the user closes it: the box stood over
      // them.
      if (epoch == epoch_) CloseLink();
      host_.Status("File sent.");
      return;
    }
    junk_ = true;
    return;
  }
  if (started_ && message == kMsgStart && xState_ != kTransferring && !doneSeen_) {
    host_.ProgressTimer(true);
    socket_.Send(kMsgData);
    xState_ = kTransferring;
    Moved();
    return;
  }
  if (started_ && message == kMsgDone && !doneSeen_) return DoneArrived();
  junk_ = true;
}

void FileLink::ReadyArrived(std::int64_t position, double now) {
  if (!fileOpen_) return;
  if (position < 1) position = 1;
  // A resume behind the end: the other side holds more than this file has, so what it holds is
  // not this file, and nothing sent would make it so.
  if (position > fileLength_ + 1)
    return Fail("The other side asked for the file from byte " + GroupedNumber(position) +
                    ", past its end (" + GroupedNumber(fileLength_) +
                    " bytes): what it holds is not this file.",
                false);
  started_ = true;
  Moved();
  position_ = position - 1;
  file_.Seek(position_);
  SendWaited(kMsgStart);
  StartTransfer(progress, position - 1, now);
  host_.ProgressTimer(true);
  xState_ = kTransferring;
}

void FileLink::RequestArrived() {
  Moved();
  const std::int64_t left = fileLength_ - position_;
  const std::size_t want = left > 0 ? static_cast<std::size_t>(std::min<std::int64_t>(left, kChunkBytes)) : 0;
  std::string chunk;
  if (want > 0) chunk = file_.Read(want);
  // A short chunk would make the receiver take the next message for file bytes.
  if (chunk.size() < want) return Fail("The file could not be read to its end.");
  position_ += static_cast<std::int64_t>(chunk.size());
  progress.xBytes += static_cast<std::int64_t>(chunk.size());
  host_.Status(kStSending);
  if (!chunk.empty()) {
    SendWaited(kChunkHead + chunk);
    return;
  }
  xState_ = kIdle;
  doneSent_ = true;
  SendWaited(kMsgDone);
}

void FileLink::Received(std::string_view chunk) {
  if (!fileOpen_) return;
  if (!file_.Write(chunk)) return FailSaving("a write failed");
  Moved();
  progress.xBytes += static_cast<std::int64_t>(chunk.size());
  SendWaited(kMsgData);
  host_.Status(kStReceiving);
}

void FileLink::DoneArrived() {
  Moved();
  // Fewer bytes than offered is not a file to open: what came stays for a resume. A file that
  // was already whole (a resume from its end) is complete as it is.
  if (progress.xBytes < progress.size)
    return Fail("The transfer ended early: " + GroupedNumber(progress.xBytes) + " of " +
                    GroupedNumber(progress.size) + " bytes.",
                false);
  // The sender hears OK only once every byte is in the file.
  if (!file_.Flush()) return FailSaving("a write failed");
  doneSeen_ = true;
  xState_ = kIdle;
  SendWaited(kMsgOk);
  socket_.WaitSent();
  // Everything is on disk before the user may open it.
  file_.Close();
  fileOpen_ = false;
  progress.ended = true;
  host_.Progress();
  host_.ProgressTimer(false);
  host_.Status("File received.");
  completed_ = true;
  const unsigned epoch = epoch_;
  const std::string from = peerAddress.empty() ? "" : "It came from the address " + peerAddress + ".\r";
  host_.AskOpen("File tranfer completed!\r" + from + "Do you want to run/open the file?", path);
  // As at the sending end, the window stays with the final figures the question stood over.
  if (epoch == epoch_) CloseLink();
  host_.Status("File received.");
}

void FileLink::PeerClosed() {
  // A close is no answer: a window is never left at "Closed." without learning that the other
  // side went before the transfer started or before it said the file arrived.
  if (role_ != LinkRole::None && xState_ == kIdle && failure_.empty() && !doneSeen_ && !completed_) {
    if (started_ ? role_ == LinkRole::Receiver : connected_)
      failure_ = "The other side closed the connection before the transfer started.";
    else if (doneSent_)
      failure_ = "The other side closed the connection without saying that the file arrived.";
    failureFigures_ = true;
  }
  CloseLink();
}

void FileLink::Stop() {
  // A transfer that completed has nothing left to stop: its window keeps saying so.
  if (completed_) return;
  SendWaited(kMsgAbort);
  socket_.WaitSent();
  if (xState_ == kTransferring) xState_ = kUserStopped;
  CloseLink();
}

void FileLink::Abort() {
  if (completed_) return;
  SendWaited(kMsgAbort);
  socket_.WaitSent();
  CloseLink();
}

void FileLink::Nudge() {
  if (role_ != LinkRole::Receiver || xState_ != kTransferring) return;
  // With part of a chunk waiting, the answer to a second request would be read as its rest.
  if (from_ < in_.size()) return;
  SendWaited(kMsgData);
}

void FileLink::CloseLink() {
  ++epoch_;
  // A closed link takes nothing more from the peer.
  role_ = LinkRole::None;
  socket_.Close();
  if (fileOpen_) file_.Close();
  fileOpen_ = false;
  // A file this transfer made and never put a byte in is not left behind.
  if (created_ && !doneSeen_ && file_.Measure(path) == std::optional<std::int64_t>(0)) file_.Remove(path);
  created_ = false;
  ReleasePath();
  in_.clear();
  from_ = 0;
  host_.Status(kStClosed);
  const int state = xState_;
  xState_ = kIdle;
  const std::string reason = std::move(failure_);
  const bool figures = started_ && (reason.empty() || failureFigures_);
  failure_.clear();
  quietTicks_ = 0;
  // The figures show where the transfer ended, and stay there.
  progress.ended = started_;
  if (started_) host_.Progress();
  host_.ProgressTimer(false);
  std::string text = !reason.empty() || state == kTransferring ? "Tranfer failed!"
                     : state == kPeerAborted                   ? "Other side closed connection."
                     : state == kUserStopped                   ? "You canceled the transfer"
                                                               : "";
  if (text.empty()) return;
  if (!reason.empty()) text += "\r" + reason;
  if (figures) text += "\r" + Transferred();
  host_.Message(text, "");
  host_.CloseWindow();
}

}  // namespace quilm
