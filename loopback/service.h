#pragma once
// The loopback chat service: the chat port (log-in, rooms, talk, private messages, away,
// invitations, whiteboard), the event-room port and the account web host as an HTTP proxy, all
// on 127.0.0.1. Tests drive it through the script interface below; tools/ runs it as a program.
// One thread: everything runs on Qt's event loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loopback/directory.h"
#include "loopback/framing.h"
#include "loopback/web_account.h"
#include "loopback/web_people.h"
#include "loopback/web_rooms.h"

class QObject;
class QString;
class QTcpServer;
class QTcpSocket;

namespace quilm::loopback {

// A chat or event-room connection, numbered from 1 in the order they arrive.
using ConnectionId = int;

struct ServiceOptions {
  // 0 takes any free port; the ports in use are then read back with ChatPort() and so on.
  uint16_t chatPort = 8002;
  uint16_t eventPort = 8004;
  uint16_t webPort = 8080;
  // Host names the web side answers for (a ":port" is ignored); empty: every name.
  std::vector<std::string> webHosts;
  std::string badWords = "darn,heck";
  std::string emotionVerbs = "agree,bow,cheer,grin,hug,laugh,nod,smile,wave,wink";
  // A join to a room the tables do not have creates it; otherwise the join is refused.
  bool createRooms = true;
  // A connection that leaves a packet (or a web request) unfinished this long is closed.
  int incompleteTimeoutMs = 10000;
  // Pause between the pieces of a write that the script splits.
  int splitGapMs = 20;
  // The profile web host the member directory's links name; empty: "127.0.0.1:" + the web port.
  std::string profileHost;
  // The member profiles; empty: "loopback-people.txt" beside the program (missing: none).
  std::string peopleFile;
  // The maker's web space: the folder of the version file and the file itself (nothing: the
  // file is not there).
  std::string versionFolder = "quilm";
  std::optional<std::string> versionFile = DefaultVersionFile();
  // The room directory's data file (catalogue, clubs, live events); empty: the file shipped
  // with the service, "room_catalogue.txt" in the program's folder, when there is one.
  std::string roomDirectoryFile;
  // The club web host named in the club search's results.
  std::string clubHost = "clubs.example.net";
  // The file that keeps the secret log-in cookies are signed with, so that cookies stay valid
  // when the service starts again (made, readable by its owner only, when missing); empty: a
  // new secret for every run.
  std::string cookieKeyFile;
};

class LoopbackService {
 public:
  explicit LoopbackService(ServiceOptions options = {});
  ~LoopbackService();
  LoopbackService(const LoopbackService&) = delete;
  LoopbackService& operator=(const LoopbackService&) = delete;

  // Listens on the three ports of 127.0.0.1; false (and a reason) when one cannot be had.
  bool Start(std::string* error = nullptr);
  // Closes every connection and stops listening.
  void Stop();
  uint16_t ChatPort() const;
  uint16_t EventPort() const;
  uint16_t WebPort() const;

  Directory& Tables() { return directory_; }
  // The room directory pages of the web side (catalogue, private rooms, clubs, live events).
  RoomPages& DirectoryPages() { return roomPages_; }
  void AddAccount(Account account) { directory_.AddAccount(std::move(account)); }
  void AddRoom(Room room) { directory_.AddRoom(std::move(room)); }
  // A log-in cookie for an account ID or alias, as the web side issues it (empty: no such account).
  std::string IssueCookie(std::string_view id);

  // One line per connection, per packet and per web request; never a password or a cookie.
  void SetLog(std::function<void(const std::string&)> sink) { log_ = std::move(sink); }

  // --- Script interface ---
  // Called when a chat or event-room connection arrives, before its first byte is read.
  std::function<void(ConnectionId)> onConnected;
  std::vector<ConnectionId> Connections() const;  // open ones
  bool IsOpen(ConnectionId id) const;
  bool IsEventConnection(ConnectionId id) const;
  // The open chat connection logged in under `chatId` (any case), or 0.
  ConnectionId FindClient(std::string_view chatId) const;
  std::string ChatIdOf(ConnectionId id) const;
  std::string RoomOf(ConnectionId id) const;
  std::string EventIdOf(ConnectionId id) const;  // of an event-room connection after its hello
  // Writes any bytes to a connection (through its split and delay settings).
  bool Inject(ConnectionId id, std::string_view bytes);
  bool CloseConnection(ConnectionId id);
  // The next bytes written to the connection are cut at these offsets (counted from the first
  // byte written after this call); each piece goes out on its own.
  void SplitWrites(ConnectionId id, std::vector<size_t> offsets);
  // Everything written to the connection from now on waits `ms` milliseconds (0: no delay).
  void DelayReplies(ConnectionId id, int ms);
  // Web connections open now (a request being read or a reply being written).
  size_t WebConnections() const { return webClients_.size(); }
  // The version file served from now on (nothing: not there).
  void SetVersionFile(std::optional<std::string> content) { options_.versionFile = std::move(content); }
  // The shape of every web reply from now on (a default shape: whole, at once).
  void ShapeWebReplies(WebReplyShape shape) { webShape_ = std::move(shape); }
  // Every packet the connection has sent, in order (kept after it closed; the first 10000).
  std::vector<Packet> Received(ConnectionId id) const;
  // Web requests as they arrived, up to their empty line (the first 1000).
  const std::vector<std::string>& WebRequests() const { return webRequests_; }
  // The next reply to a web request for `path` is written, but the connection stays open until
  // ResetHeldWebReplies ends it with a reset (a broken connection as the client sees it). A reply
  // shape for the path with closeAfter writes only that many bytes before the hold.
  void HoldNextWebReply(std::string path) { holdPaths_.push_back(std::move(path)); }
  int HeldWebReplies() const { return static_cast<int>(held_.size()); }
  void ResetHeldWebReplies();
  std::string ProfileHost() const;

 private:
  struct Connection;
  struct WebClient;

  Connection* Find(ConnectionId id) const;
  void Log(const std::string& line) const;
  // Takes the cookie secret from the file, or makes one and keeps it there.
  void UseCookieKeyFile(const QString& path);
  void OnChatConnection();
  void OnEventConnection();
  void OnWebConnection();
  void Accept(QTcpSocket* socket, bool event);
  void OnReadable(ConnectionId id);
  void OnIncompleteTimeout(ConnectionId id);
  void Drop(ConnectionId id, const std::string& why);
  void CloseAfterOutput(Connection& c, const std::string& why);
  void Send(Connection& c, std::string bytes, bool isPacket = true);
  void Pump(ConnectionId id);
  void Handle(Connection& c, const Packet& p);
  void Fail(Connection& c, uint8_t service, uint16_t status);
  void HandleLogin(Connection& c, const Packet& p);
  void HandleJoin(Connection& c, const std::string& wireRoom, uint8_t service);
  void HandleLine(Connection& c, const Packet& p);
  void HandlePM(Connection& c, const Packet& p);
  void HandleAway(Connection& c, const Packet& p);
  void HandleCommand(Connection& c, const Packet& p);
  void HandleGraffiti(Connection& c, const Packet& p);
  void LeaveRoom(Connection& c);
  void Logout(Connection& c);
  // Tells the users whose buddy `c` is that it came or went; on line, `c` also hears which of
  // its own buddies are on line.
  void TellBuddies(const Connection& c, bool online);
  // Tells each chat connection of the account which of its buddies are on line (a client that
  // fetched its buddy list again starts them all off line).
  void TellOnlineBuddies(const std::string& accountId);
  void TellAddedBuddy(const std::string& owner, const std::string& buddy);
  std::vector<Connection*> Members(const std::string& room) const;
  std::string Label(const Connection& c) const;
  void OnWebReadable(QTcpSocket* socket);
  void LoadProfiles();
  void WriteWebReply(QTcpSocket* socket, const std::string& path, const std::string& reply);

  ServiceOptions options_;
  Directory directory_;
  RoomPages roomPages_;
  std::function<void(const std::string&)> log_;
  std::unique_ptr<QTcpServer> chatServer_, eventServer_, webServer_;
  std::map<ConnectionId, std::unique_ptr<Connection>> connections_;
  std::map<QTcpSocket*, std::unique_ptr<WebClient>> webClients_;
  std::vector<MemberProfile> profiles_;
  std::vector<std::string> webRequests_;
  std::vector<std::string> holdPaths_;
  std::vector<QTcpSocket*> held_;
  WebReplyShape webShape_;
  ConnectionId nextId_ = 1;
  uint64_t joinSequence_ = 0;
  // The receiver of the socket signals that are handled on a later pass of the event loop.
  std::unique_ptr<QObject> context_;
};

}  // namespace quilm::loopback
