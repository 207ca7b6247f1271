#include "web/web_fetch.h"

#include <utility>

#include "web/rules/http.h"

namespace quilm {

WebFetch::WebFetch(TcpSocket& socket, WebReply mode, ErrorHandler onError)
    : socket_(socket), mode_(mode), onError_(std::move(onError)) {}

void WebFetch::Start(const std::string& host, WebRoute route) {
  socket_.Close();
  reply_.clear();
  received_ = 0;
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
  reply_.clear();
  received_ = 0;
  ended_ = false;
  socket_.setLocalPort(0);
  socket_.Connect();
}

void WebFetch::Cancel() {
  socket_.Close();
  reply_.clear();
  received_ = 0;
}

bool WebFetch::Send(std::string_view start, std::string_view body, bool withCookie) {
  return SendRequest(HTTPHdr(start, body, Host(), withCookie));
}

bool WebFetch::SendRequest(const std::string& request) {
  reply_.clear();
  received_ = 0;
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
  if (data.size() > kMaxWebReply - received_) {
    Fail(kReplyTooLong);
    return std::nullopt;
  }
  received_ += data.size();
  if (mode_ == WebReply::kCollect) reply_ += data;
  return data;
}

std::string WebFetch::TakeReply() {
  return std::exchange(reply_, std::string());
}

std::string WebFetch::TakeWholeLines() {
  std::string whole = TakeReply();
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
