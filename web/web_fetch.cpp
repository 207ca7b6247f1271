/*
 * Runs one HTTP fetch on a window's socket. Start or Again resets the per-reply state and
 * connects, Send or SendRequest sends the request, and Receive takes each chunk under the byte
 * cap, holding bytes back until the status line is judged. Fail ends the fetch through the
 * window's error handler, and the ended flag then makes Receive drop anything still arriving.
 */
#include "web/web_fetch.h"

#include <utility>

#include "web/rules/http.h"

namespace quilm {

WebFetch::WebFetch(TcpSocket& socket, WebReply mode, ErrorHandler onError, WebStatus status)
    : socket_(socket), mode_(mode), onError_(std::move(onError)), status_(status) {
  Restart();
}

void WebFetch::Restart() {
  reply_.clear();
  received_ = 0;
  head_.clear();
  // With kOptional the status line counts as already read, so the first bytes go straight into the
  // reply.
  statusRead_ = status_ == WebStatus::kOptional;
}

void WebFetch::Start(const std::string& host, WebRoute route) {
  socket_.Close();
  Restart();
  ended_ = false;
  // A fresh local port, and no target of an earlier fetch left behind.
  socket_.setLocalPort(0);
  socket_.setRemotePort(0);
  socket_.setRemoteHost("");
  socket_.setTag(host);
  const WebTarget target = route == WebRoute::kDirect ? WebHostPort(host) : WebConnectTarget(host);
  socket_.setRemotePort(target.port);
  socket_.setRemoteHost(target.host);
  socket_.Connect();
}

void WebFetch::Again() {
  socket_.Close();
  Restart();
  ended_ = false;
  socket_.setLocalPort(0);
  socket_.Connect();
}

void WebFetch::Cancel() {
  socket_.Close();
  Restart();
}

bool WebFetch::Send(std::string_view start, std::string_view body, bool withCookie) {
  return SendRequest(HTTPHdr(start, body, Host(), withCookie));
}

bool WebFetch::SendRequest(const std::string& request) {
  // Each request starts with an empty reply and zero count, so nothing from an earlier request is
  // mixed in.
  Restart();
  if (request.empty()) {
    Fail(kRequestRefused);
    return false;
  }
  socket_.SendData(request);
  return true;
}

std::optional<std::string> WebFetch::Receive() {
  std::string data;
  socket_.GetData(data);
  if (ended_) return std::nullopt;
  // Compared by subtraction so received_ plus the chunk cannot overflow; received_ never passes
  // kMaxWebReply, so the difference stays non-negative.
  if (data.size() > kMaxWebReply - received_) {
    Fail(kReplyTooLong);
    return std::nullopt;
  }
  received_ += data.size();
  if (!statusRead_) {
    head_ += data;
    int code = 0;
    const StatusLine status = JudgeStatusLine(head_, &code);
    if (status == StatusLine::kIncomplete) return std::string();
    if (status == StatusLine::kNotHttp || status == StatusLine::kRedirect) {
      Fail(status == StatusLine::kNotHttp ? std::string(kReplyNotHttp) : RedirectNotFollowed(code));
      return std::nullopt;
    }
    statusRead_ = true;
    // The held-back start, this chunk included, becomes the data, so no byte before the judged
    // status line is lost.
    data = std::exchange(head_, std::string());
  }
  if (mode_ == WebReply::kCollect) reply_ += data;
  return data;
}

std::string WebFetch::TakeReply() {
  return std::exchange(reply_, std::string());
}

std::string WebFetch::TakeWholeLines() {
  std::string whole = TakeReply();
  // For example, "a\nb" keeps "a\n", and a reply with no line end gives "".
  const size_t lf = whole.rfind('\n');
  whole.resize(lf == std::string::npos ? 0 : lf + 1);
  return whole;
}

void WebFetch::Fail(std::string_view description) {
  // Closed first: the window's handler may show a box, and nothing more is read meanwhile.
  ended_ = true;
  socket_.Close();
  reply_.clear();
  if (onError_) onError_(kFetchEnded, std::string(description));
}

}  // namespace quilm
