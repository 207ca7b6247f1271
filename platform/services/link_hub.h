#pragma once
// Inner workings of the inter-program link, shared by the window registry and DDE. Not for
// use outside platform/services.
#include <sys/un.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/link_wire.h"

class QEventLoop;
class QSocketNotifier;

namespace quilm::link {

// One socket to another program (or from it), carrying requests, replies and notices.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // Takes over the descriptor of an accepted (or connected) local socket, non-blocking.
  static std::shared_ptr<Connection> Adopt(int fd);
  // Connects to the program `pid` of this user; null when it is gone or not ours.
  static std::shared_ptr<Connection> ConnectTo(int pid);
  ~Connection();

  // Sends a request and waits for its reply, serving this program's own requests meanwhile.
  // nullopt when the connection ended or the time ran out.
  std::optional<Frame> Call(Op op, std::vector<std::string> fields, int timeoutMs);
  void Reply(const Frame& request, std::vector<std::string> fields);
  void Notice(Op op, std::vector<std::string> fields);
  void Close();
  bool IsOpen() const { return !closed_; }

  // Requests and notices are handed over from the event loop, one by one, never from inside
  // the socket's own read, so that a handler may wait for other programs in turn.
  std::function<void(const Frame&)> onRequest;
  std::function<void(const Frame&)> onNotice;
  // Once, when the connection has ended (either side).
  std::function<void()> onClosed;

 private:
  explicit Connection(int fd);
  void Wire();
  void ReadAvailable();
  // Queues bytes and sends what the system takes now; the rest goes when there is room.
  void Write(const std::string& bytes);
  void Flush();
  // Lets go of the descriptor, after sending what waits when `sendRest`.
  void Release(bool sendRest);
  void Ended();
  void Defer(std::function<void(Connection&)> work);

  int fd_;
  QSocketNotifier* readNote_ = nullptr;
  QSocketNotifier* writeNote_ = nullptr;
  std::string outbox_;
  FrameReader reader_;
  std::uint32_t nextId_ = 1;
  std::map<std::uint32_t, std::optional<Frame>> replies_;
  std::map<std::uint32_t, QEventLoop*> waiters_;
  bool closed_ = false;
  bool endQueued_ = false;
};

// A DDE source as the hub sees it.
class Endpoint {
 public:
  virtual ~Endpoint() = default;
  virtual std::string EndpointName() const = 0;
  // Answers the open request on `conn`; when it accepts, it takes over the connection.
  virtual void Open(const std::shared_ptr<Connection>& conn, const Frame& request) = 0;
};

struct Box {
  int handle = 0;
  std::string className;
  std::function<std::string()> getText;
  std::function<int(const std::string&)> setText;
};
struct Window {
  int handle = 0;
  std::string caption;
  std::function<std::string()> captionOf;  // when set, the caption as it is now
  std::string className;
  std::vector<Box> boxes;

  std::string Caption() const { return captionOf ? captionOf() : caption; }
};

class Hub {
 public:
  static Hub& Get();

  // Starts serving this program on the link (once); false when the link folder is unusable.
  bool EnsureServing();
  std::string Folder();
  int OwnPid() const;
  int PidOfHandle(int handle) const { return handle >> 8; }
  // This user's other programs, by process number.
  std::vector<int> PeerPids();

  int NewHandle();
  void FreeHandle(int handle);
  Window* FindWindow(int handle);
  // The window or box with this handle in this program.
  bool FindLocal(int handle, Window** window, Box** box);
  ProgramInfo OwnInfo();
  int LocalSetText(int handle, const std::string& text);
  std::optional<std::string> LocalGetText(int handle);

  std::vector<Window> windows;
  std::vector<Endpoint*> endpoints;
  int timeoutMs = 5000;

  // Keeps a connection alive until it ends.
  void Keep(const std::shared_ptr<Connection>& conn);
  void Forget(const std::shared_ptr<Connection>& conn);
  void Shutdown();

 private:
  Hub() = default;
  void Accept();
  void HandleRequest(const std::shared_ptr<Connection>& conn, const Frame& frame);

  int serverFd_ = -1;
  QSocketNotifier* serverNote_ = nullptr;
  std::string serverPath_;
  bool triedServing_ = false;
  std::string folder_;
  bool folderChecked_ = false;
  std::set<int> usedSlots_;
  std::set<std::shared_ptr<Connection>> kept_;
};

// DDE names ("application|topic") compare without regard to ASCII case.
bool LinkNameEquals(std::string_view a, std::string_view b);

// True when the peer on this socket descriptor runs as the same user as this program.
bool PeerIsSameUser(long long descriptor);

// The address of a local socket at `path`; nothing when the path is too long for one.
std::optional<sockaddr_un> LocalAddress(const std::string& path);
// Connects `fd` to the socket at `address`, going on after a signal; the system's error, or 0.
int ConnectLocal(int fd, const sockaddr_un& address);

// How many calls so far ended at their time limit, the other program still there but silent.
int CallsAtLimit();

}  // namespace quilm::link
