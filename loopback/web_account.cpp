/*
 * Builds the account host's buddy-list body and the version file, and writes web replies in the
 * shape a test sets. Pieces turns a reply into the byte runs to send. WriteWebReply sends those
 * runs, spaced by timers, or feeds filler forever when the shape is endless; a shape with a path
 * touches only replies to that path.
 */
#include "loopback/web_account.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "loopback/service.h"

namespace quilm::loopback {

namespace {

// Items are joined by commas with no blanks; an empty list gives an empty string.
std::string JoinList(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ",") + item;
  return out;
}

}  // namespace

std::string BuddyListBody(const Account& account) {
  // Groups in the order of their first buddy.
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const std::string& entry : account.buddies) {
    const size_t slash = entry.find('/');
    // Only the first slash splits: entries "Work/ann", "bob", "Work/cy" give the lines
    // "Work:ann,cy" then "Friends:bob".
    const std::string group = slash == std::string::npos ? "Friends" : entry.substr(0, slash);
    const std::string name = slash == std::string::npos ? entry : entry.substr(slash + 1);
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == group; });
    if (it == groups.end()) it = groups.insert(groups.end(), {group, {}});
    it->second.push_back(name);
  }
  std::string body = "OK\nBEGIN BUDDYLIST\n";
  for (const auto& [group, names] : groups) body += group + ":" + JoinList(names) + "\n";
  body += "END BUDDYLIST\nBEGIN IGNORELIST\n";
  // The ignore section keeps its BEGIN and END lines even when empty, and the identity line always
  // holds at least the account's ID.
  if (!account.ignored.empty()) body += "Ignored:" + JoinList(account.ignored) + "\n";
  body += "END IGNORELIST\nBEGIN IDENTITIES\n";
  std::vector<std::string> ids{account.id};
  ids.insert(ids.end(), account.aliases.begin(), account.aliases.end());
  body += JoinList(ids) + "\nEND IDENTITIES\n";
  return body;
}

std::string DefaultVersionFile() {
  return "VER:" QUILM_SERVICE_VERSION
         "\r\nNTE:You run the version the loopback chat service knows.\r\nEND\r\n";
}

std::string VersionFilePath(std::string_view folder) {
  return "/" + std::string(folder) + "/ver.Quilm.html";
}

std::vector<std::string> WebReplyShape::Pieces(std::string_view reply) const {
  // Cuts apply to the part that is sent. For a 100-byte reply with cuts {60, 20, 60} and
  // closeAfter 80, the cuts sort to {20, 60, 60} and give [0,20), [20,60), [60,80); the repeated
  // 60 is skipped.
  const std::string_view sent = closeAfter ? reply.substr(0, std::min(*closeAfter, reply.size())) : reply;
  std::vector<size_t> at = cuts;
  std::sort(at.begin(), at.end());
  std::vector<std::string> pieces;
  size_t from = 0;
  for (const size_t cut : at) {
    if (cut <= from || cut >= sent.size()) continue;
    pieces.emplace_back(sent.substr(from, cut - from));
    from = cut;
  }
  // At least one piece always comes back (an empty one for an empty reply), so the caller may take
  // pieces[0].
  if (from < sent.size() || pieces.empty()) pieces.emplace_back(sent.substr(from));
  return pieces;
}

// Writes the pieces one by one (each after the gap), then ends the connection: HTTP/1.0 ends a
// reply with its connection.
void LoopbackService::WriteWebReply(QTcpSocket* socket, const std::string& path, const std::string& reply) {
  const bool shaped = webShape_.path.empty() || webShape_.path == path;
  if (shaped && webShape_.endless) {
    socket->write(reply.data(), static_cast<qint64>(reply.size()));
    // More filler whenever what is queued has gone out, until the client closes.
    static const std::string filler = [] {
      std::string line(63, 'x');
      line += '\n';
      std::string block;
      // 1024 lines of 64 bytes make a 64 KiB block.
      for (int i = 0; i < 1024; ++i) block += line;
      return block;
    }();
    const auto feed = [socket] {
      while (socket->bytesToWrite() < static_cast<qint64>(4 * filler.size()))
        socket->write(filler.data(), static_cast<qint64>(filler.size()));
    };
    // Each bytesWritten tops the queue back up to four blocks; with the socket as context, the
    // connection goes with the socket, and this branch never disconnects.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
    feed();
    return;
  }
  const std::vector<std::string> pieces = shaped ? webShape_.Pieces(reply) : std::vector<std::string>{reply};
  const auto write = [](QTcpSocket* s, const std::string& piece, bool last) {
    s->write(piece.data(), static_cast<qint64>(piece.size()));
    s->flush();
    if (last) s->disconnectFromHost();
  };
  write(socket, pieces[0], pieces.size() == 1);
  // Piece i is scheduled i gaps from now (each gap at least 1 ms), so the pauses come out even;
  // only the last piece disconnects, which Qt does once the written data has gone out.
  for (size_t i = 1; i < pieces.size(); ++i) {
    // Timers owned by the socket: a connection the client dropped takes its pieces along.
    QTimer::singleShot(
        std::max(1, webShape_.gapMs) * static_cast<int>(i), socket,
        [socket, piece = pieces[i], last = i + 1 == pieces.size(), write] { write(socket, piece, last); });
  }
}

}  // namespace quilm::loopback
