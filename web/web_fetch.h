#pragma once
// One fetch from a web host on a window's own socket. Every web window's socket handlers call
// it for the steps they all share, so that the target (the host directly, or the proxy), the
// request, the reply's buffer and its cap, stopping, and the texts of a fetch that could not go
// on are the same in every window; what a window does with the reply stays its own.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/tcp_socket.h"

namespace quilm {

// The most of one reply a fetch takes in: a host that sends more (or never stops) ends the
// fetch with kReplyTooLong, through the window's error handler.
inline constexpr std::size_t kMaxWebReply = std::size_t{1} << 20;
inline constexpr std::string_view kReplyTooLong =
    "The host's reply was too long (more than 1 MiB): it was not read.";
// The error number of a fetch that ended without a socket error (refused request, reply too long).
inline constexpr int kFetchEnded = 0;

// Where a fetch connects: the host itself, or the proxy while the proxy option is on; the
// version check always goes to the host.
enum class WebRoute { kProxyOption, kDirect };

// Whether the reply is kept for the window to read at the end (account, version, profile,
// buddy editing, room creation) or handed over chunk by chunk (room lists, clubs, events,
// member search), which keeps no more than the reader's own line.
enum class WebReply { kCollect, kStream };

// Whether a reply must begin with an HTTP status line ("HTTP/x.y NNN"): one that does not, or
// a redirect, ends the fetch through the window's error handler (kReplyNotHttp,
// RedirectNotFollowed). The version check also reads a file that a web space sends bare.
enum class WebStatus { kRequired, kOptional };

class WebFetch {
 public:
  using ErrorHandler = std::function<void(int number, const std::string& description)>;

  // `socket` is the window's socket; `onError` is the window's error handler, which a request
  // that is not sent or a reply past the cap reaches the way a socket error does.
  WebFetch(TcpSocket& socket, WebReply mode, ErrorHandler onError, WebStatus status = WebStatus::kRequired);

  // Starts a fetch from the web host `host` ("name" or "name:port", the form of the web host
  // settings): a fetch under way ends without any event, the socket takes a fresh local port,
  // keeps `host` in its Tag and connects to the host or, by `route`, to the proxy.
  void Start(const std::string& host, WebRoute route = WebRoute::kProxyOption);
  // Connects again to the same target for the next request of a chain (the next page, the
  // second request); the reply starts empty.
  void Again();
  // Ends the fetch at once: the socket closes (no event follows) and the reply is dropped.
  void Cancel();

  // The web host the fetch was started for: the host the request names, also through the proxy.
  const std::string& Host() const { return socket_.Tag(); }

  // Builds the request with HTTPHdr for the fetch's host and sends it. A request that cannot be
  // built (a line break in a value) is not sent: the fetch ends through the error handler with
  // kRequestRefused, and the answer is false.
  bool Send(std::string_view start, std::string_view body, bool withCookie);
  // Sends a request built by the window ("" when it could not be built, handled as above).
  bool SendRequest(const std::string& request);

  // Takes the bytes waiting on the socket: kept when the fetch collects, and returned. Past the
  // cap the socket is closed, the fetch ends through the error handler with kReplyTooLong and
  // nothing is returned; so is nothing for a fetch that has ended. The first bytes are held
  // back (an empty text is returned) until the status line is whole; a reply refused for it
  // ends the fetch the same way.
  std::optional<std::string> Receive();

  // The collected reply; taking it empties it.
  const std::string& Reply() const { return reply_; }
  std::string TakeReply();
  // The collected reply up to its last line end: what a fetch broken by an error may read,
  // since its unfinished last line is no line.
  std::string TakeWholeLines();

 private:
  void Fail(std::string_view description);
  // A new reply: nothing of it received yet.
  void Restart();

  TcpSocket& socket_;
  WebReply mode_;
  ErrorHandler onError_;
  std::string reply_;
  std::size_t received_ = 0;  // bytes of the current reply, kept or not
  WebStatus status_;
  std::string head_;  // the reply's start while its status line is not whole
  bool statusRead_ = false;
  bool ended_ = false;  // the cap or a refused request ended the fetch
};

}  // namespace quilm
