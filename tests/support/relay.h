#pragma once
// A relay between a program and the peer it connects to on 127.0.0.1 that cuts the byte stream
// as the test likes: what reaches the program in one read is then the test's choice, not the
// network's.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "platform/net/tcp_socket.h"

namespace quilm::test {

// Forwards one connection to a port on 127.0.0.1, cutting what passes in each direction into
// pieces that go out one write at a time. A cut gets the bytes waiting and says how many go:
// 0 holds them until more have come (the next piece is then asked for again). `cut` serves both
// directions unless CutReplies gives the target's side a cut of its own.
// `limit` bytes from the connecting side, when set, end both connections there (a vanishing
// peer). HoldRequestsAfter(n) stops passing the target's messages to a file sender once n of them
// went through, so a transfer stands still at a known point for as long as the test likes,
// however fast the machine.
class Relay {
 public:
  using Cut = std::function<std::size_t(std::size_t waiting)>;

  void HoldRequestsAfter(int messages) { requestsLeft_ = messages; }
  // The receiver asked once more than was let through: nothing moves any more.
  bool Holding() const { return !toIn_.empty() && requestsLeft_ == 0; }
  // Lets everything through again, what was held first.
  void Release() {
    requestsLeft_ = -1;
    passIn_ += toIn_;
    toIn_.clear();
    Flush(passIn_, in_, replyCut_);
  }
  // How the bytes from the target are cut on their way to the connecting side.
  void CutReplies(Cut cut) { replyCut_ = std::move(cut); }

  Relay(int targetPort, Cut cut, long limit = -1)
      : target_(targetPort), cut_(std::move(cut)), replyCut_(cut_), limit_(limit) {
    listener_.setLocalPort(0);
    listener_.Listen();
    port_ = listener_.LocalPort();
    listener_.onConnectionRequest = [this](long id) {
      in_.Accept(id);
      out_.Connect("127.0.0.1", target_);
    };
    out_.onConnect = [this] { Flush(toOut_, out_, cut_); };
    in_.onDataArrival = [this](long) {
      std::string data;
      in_.GetData(data);
      if (limit_ >= 0) {
        if (passed_ + static_cast<long>(data.size()) >= limit_) {
          data.resize(static_cast<std::size_t>(limit_ - passed_));
          toOut_ += data;
          Flush(toOut_, out_, cut_);
          in_.Close();
          out_.Close();
          return;
        }
        passed_ += static_cast<long>(data.size());
      }
      toOut_ += data;
      Flush(toOut_, out_, cut_);
    };
    out_.onDataArrival = [this](long) {
      std::string data;
      out_.GetData(data);
      toIn_ += data;
      if (requestsLeft_ >= 0) {
        // The receiver's messages are NUL-led words (READY's digits follow its word): whole
        // ones go through while the count lasts, the rest waits here.
        std::size_t at = 0;
        while (at < toIn_.size() && std::isdigit(static_cast<unsigned char>(toIn_[at]))) ++at;
        while (requestsLeft_ > 0 && at < toIn_.size() && toIn_[at] == '\0') {
          const std::size_t close = toIn_.find('\0', at + 1);
          if (close == std::string::npos) break;
          at = close + 1;
          while (at < toIn_.size() && std::isdigit(static_cast<unsigned char>(toIn_[at]))) ++at;
          --requestsLeft_;
        }
        passIn_ += toIn_.substr(0, at);
        toIn_.erase(0, at);
      } else {
        passIn_ += toIn_;
        toIn_.clear();
      }
      Flush(passIn_, in_, replyCut_);
    };
    in_.onClose = [this] { out_.Close(); };
    out_.onClose = [this] { in_.Close(); };
  }
  int Port() const { return port_; }

 private:
  void Flush(std::string& pending, TcpSocket& to, const Cut& cut) {
    if (to.State() != TcpSocket::sckConnected) return;
    while (!pending.empty()) {
      const std::size_t n = std::min(cut(pending.size()), pending.size());
      if (n == 0) return;
      to.SendData(pending.substr(0, n));
      to.WaitSent(1000);
      pending.erase(0, n);
    }
  }
  int target_;
  Cut cut_;
  Cut replyCut_;
  long limit_;
  long passed_ = 0;
  int requestsLeft_ = -1;
  int port_ = 0;
  TcpSocket listener_, in_, out_;
  // Bytes on their way out to the target; from it, those let through (passIn_) and those held
  // back by HoldRequestsAfter (toIn_).
  std::string toOut_, passIn_, toIn_;
};

}  // namespace quilm::test
