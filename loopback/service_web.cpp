// The loopback service's web side: the account, version, room directory and people pages,
// directly and as an HTTP proxy, with the script's shaped and held replies.
#include <sys/socket.h>
#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTimer>

#include "core/strings.h"
#include "loopback/service_parts.h"
#include "loopback/web.h"
#include "loopback/web_surf_pages.h"

namespace quilm::loopback {

using namespace service_parts;

// --- The web side ------------------------------------------------------------------------

void LoopbackService::OnWebConnection() {
  // Takes every pending connection on each signal. Clearing the parent leaves deletion to the
  // disconnected handler below, through deleteLater.
  while (QTcpSocket* socket = webServer_->nextPendingConnection()) {
    socket->setParent(nullptr);
    auto w = std::make_unique<WebClient>();
    w->timer = std::make_unique<QTimer>();
    w->timer->setSingleShot(true);
    // The timer aborts a request that has not parsed completely within incompleteTimeoutMs;
    // OnWebReadable stops it once the request is whole.
    QObject::connect(w->timer.get(), &QTimer::timeout, [this, socket] {
      Log("web: request from " + Peer(*socket) + " unfinished; closed");
      socket->abort();
    });
    w->timer->start(options_.incompleteTimeoutMs);
    webClients_[socket] = std::move(w);
    QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { OnWebReadable(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
      const auto it = webClients_.find(socket);
      if (it == webClients_.end()) return;
      // The timer may be the caller (an unfinished request aborted): it goes later.
      it->second->timer.release()->deleteLater();
      webClients_.erase(it);
      // Removing the socket from held_ keeps ResetHeldWebReplies away from deleted sockets.
      // Disconnecting the signals stops any lambda from running on it again.
      std::erase(held_, socket);
      socket->disconnect();
      socket->deleteLater();
    });
  }
}

void LoopbackService::OnWebReadable(QTcpSocket* socket) {
  const auto it = webClients_.find(socket);
  if (it == webClients_.end()) return;
  WebClient& w = *it->second;
  // Data is read before the answered check, so bytes that arrive after the answer are drained and
  // dropped.
  const QByteArray data = socket->readAll();
  if (w.answered) return;
  w.buffer.append(data.constData(), static_cast<size_t>(data.size()));
  HttpRequest request;
  const HttpParse parsed = ParseHttpRequest(w.buffer, request);
  if (parsed == HttpParse::kNeedMore) return;
  // Each connection is answered once; anything it sends later is ignored.
  w.answered = true;
  w.timer->stop();
  std::string reply;
  if (parsed == HttpParse::kBad) {
    Log("web: bad request from " + Peer(*socket));
    reply = HttpReply(400, "Bad Request", {}, "Bad request.\r\n");
  } else if (!options_.webHosts.empty() &&
             std::none_of(options_.webHosts.begin(), options_.webHosts.end(), [&](const std::string& h) {
               return EqualsCI(h.substr(0, h.find(':')), request.host);
             })) {
    Log("web: " + request.method + " " + Printable(request.host) + request.path + ": host not served");
    reply = HttpReply(502, "Bad Gateway", {}, "This proxy does not reach that host.\r\n");
  } else if (request.path == VersionFilePath(options_.versionFolder)) {
    Log("web: " + request.method + " " + Printable(request.host) + request.path +
        (options_.versionFile ? ": version file" : ": no version file"));
    reply = options_.versionFile ? HttpReply(200, "OK", {}, *options_.versionFile)
                                 : HttpReply(404, "Not Found", {}, "Not found.\r\n");
  } else if (auto surf = AnswerSurfPage(request)) {
    Log("web: " + surf->logLine);
    reply = surf->reply;
  } else if (auto page = roomPages_.Answer(request, directory_, {[this](const std::string& room) {
                                             return static_cast<int>(Members(room).size());
                                           }})) {
    Log("web: " + Printable(page->logLine));
    reply = page->reply;
  } else {
    const auto online = [this](std::string_view id) { return FindClient(id) != 0; };
    const std::optional<WebAnswer> people =
        AnswerPeopleRequest(request, profiles_, directory_, online, ProfileHost());
    const WebAnswer answer = people ? *people : AnswerAccountRequest(request, directory_, RandomToken);
    Log("web: " + Printable(answer.logLine));
    reply = answer.reply;
    // After a buddy edit, the owner is told right away if the new buddy is logged in.
    const AddedBuddy added = BuddyAdded(request, answer, directory_);
    if (!added.buddy.empty()) TellAddedBuddy(added.owner, added.buddy);
    // A client that reads its buddy list again starts every buddy off line; once it has read
    // the reply, its chat connection says again who is on line.
    if (request.path == "/config/get_buddylist") {
      if (const Account* owner = directory_.CookieOwner(LoginCookieFromHeader(request.Header("Cookie")))) {
        QTimer::singleShot(kBuddyRecountMs, context_.get(),
                           [this, id = owner->id] { TellOnlineBuddies(id); });
      }
    }
  }
  // Only the first 1000 requests are kept, as raw buffers, bad ones included.
  if (webRequests_.size() < 1000) webRequests_.push_back(w.buffer);
  const auto hold = std::find(holdPaths_.begin(), holdPaths_.end(), request.path);
  // Each hold path works once and is removed when used. When closeAfter applies, only that many
  // bytes are written: a 300-byte reply with closeAfter 10 sends 10. The socket stays open in
  // held_.
  if (parsed == HttpParse::kOk && hold != holdPaths_.end()) {
    holdPaths_.erase(hold);
    const bool cut = webShape_.closeAfter && (webShape_.path.empty() || webShape_.path == request.path);
    const size_t length = cut ? std::min(*webShape_.closeAfter, reply.size()) : reply.size();
    socket->write(reply.data(), static_cast<qint64>(length));
    held_.push_back(socket);
    Log("web: reply to " + Printable(request.path) + " held open");
    return;
  }
  // Bad requests pass an empty path, so no path-specific shaping applies to them.
  WriteWebReply(socket, parsed == HttpParse::kOk ? request.path : std::string(), reply);
}

std::string LoopbackService::ProfileHost() const {
  // Without a configured host, profiles point to the local web port.
  return options_.profileHost.empty() ? "127.0.0.1:" + std::to_string(WebPort()) : options_.profileHost;
}

void LoopbackService::LoadProfiles() {
  // By default the file sits next to the executable.
  const std::string path =
      options_.peopleFile.empty()
          ? (QCoreApplication::applicationDirPath() + "/loopback-people.txt").toStdString()
          : options_.peopleFile;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    Log("no member profiles (" + path + " cannot be read)");
    // An unreadable file clears the old profiles, so none from an earlier load linger.
    profiles_.clear();
    return;
  }
  const QByteArray data = file.readAll();
  profiles_ = ParseProfiles(std::string_view(data.constData(), static_cast<size_t>(data.size())));
  Log(std::to_string(profiles_.size()) + " member profiles");
}

void LoopbackService::ResetHeldWebReplies() {
  // The abort raises the disconnect handler, which takes the socket off the list.
  const std::vector<QTcpSocket*> held = held_;
  held_.clear();
  for (QTcpSocket* socket : held) {
    // Skips sockets that were already disconnected and removed.
    if (webClients_.find(socket) == webClients_.end()) continue;
    socket->flush();
    // Linger off: the close sends a reset instead of the orderly end.
    const linger abortive{1, 0};
    ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                 sizeof abortive);
    socket->abort();
  }
}

}  // namespace quilm::loopback
