#pragma once
// The TCP socket control: one connection (or one listener) with numbered states and events
// raised on the event loop, the way the windows of the system expect a socket to behave.
//
// Rules the windows rely on:
// - Events are never raised inside a call to the control; they come from the event loop.
// - Received bytes wait in the control until GetData takes them. Bytes left unread in a
//   DataArrival are offered again, with the new ones, at the next arrival; when the handler
//   took some of them, the rest is offered again on the next pass of the event loop.
// - While the handler takes its bytes in slices, the control reads from the system only as far
//   as a bounded backlog: a flood waits in the system (and slows its sender) rather than in
//   the program. A handler that takes nothing has everything read for it, as before.
// - A DataArrival handler that pumps events (a modal box, a send wait) is not entered again
//   for this socket; what arrives meanwhile is offered once it has returned.
// - Every received byte is offered before Close or Error. A peer's orderly close raises Close;
//   a failure raises Error once and no Close after it; Close called by the program raises
//   nothing.
// - The control may be destroyed from inside any of its own handlers.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/socket_errors.h"

class QObject;
class QSocketNotifier;

namespace quilm {

// For tests, so that a test can close or reuse a control while its lookup is on its way: while
// held, lookups wait before asking; they go one by one in the order they were started, or all
// once the hold ends. The count is of the lookups started whose answer has not yet been handed
// to the event loop (whether anybody is still there to take it or not).
void HoldNameLookupsForTesting(bool hold);
void ReleaseNameLookupForTesting();
int NameLookupsOnTheirWayForTesting();

class TcpSocket {
 public:
  enum StateValue {
    sckClosed = 0,
    sckOpen = 1,
    sckListening = 2,
    sckConnectionPending = 3,
    sckResolvingHost = 4,
    sckHostResolved = 5,
    sckConnecting = 6,
    sckConnected = 7,
    sckClosing = 8,  // the peer has closed; Close finishes it
    sckError = 9,    // a failure was reported; Close finishes it
  };

  TcpSocket();
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Destroys a socket made with new once the event loop is back at the level of this call;
  // for sockets loaded at run time that unload themselves from one of their own handlers.
  void DeleteLater();

  int State() const { return state_; }
  const std::string& RemoteHost() const { return remoteHost_; }
  void setRemoteHost(std::string host) { remoteHost_ = std::move(host); }
  // The peer's address in dotted form, known once connected or accepted.
  const std::string& RemoteHostIP() const { return remoteHostIP_; }
  int RemotePort() const { return remotePort_; }
  void setRemotePort(int port) { remotePort_ = port; }
  // The port to bind before Listen or Connect (0: any free port); after a Listen, Connect or
  // Accept it reads the port actually in use, and keeps it until set again.
  int LocalPort() const { return localPort_; }
  void setLocalPort(int port) { localPort_ = port; }
  // The local address of the connection; while not connected, this machine's first address
  // other than the loopback one (or 127.0.0.1 when it has none).
  std::string LocalIP() const;
  const std::string& Tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  // Bytes received and not yet taken by GetData.
  long BytesReceived() const { return static_cast<long>(inbox_.size()); }
  // What the received bytes' buffer holds room for (it gives back a flood's room once read).
  std::size_t ReceiveCapacity() const { return inbox_.capacity(); }
  // Gives back the room kept for reading: the system-read buffer, and the received bytes' buffer
  // while it holds nothing. The next read takes what it needs again.
  void ReleaseReadRoom();
  // What the system-read buffer holds room for (0 once given back, until the next read).
  std::size_t ReadRoom() const { return readBuffer_.capacity(); }
  // Milliseconds a connection attempt may take before it fails with 10060 (0: no limit of
  // our own; the system's applies).
  int ConnectTimeout() const { return connectTimeoutMs_; }
  void setConnectTimeout(int ms) { connectTimeoutMs_ = ms; }

  // Binds the next Listen or Connect to a local port and address ("" for every address).
  void Bind(int localPort, const std::string& localIP = "");
  // Connects to host:port, or to RemoteHost:RemotePort when they are omitted (and stores them
  // there otherwise). Only from the closed state; returns false without any event otherwise.
  bool Connect(const std::string& host = "", int port = 0);
  // Listens on LocalPort. Only from the closed state; false when the port cannot be had.
  bool Listen();
  // Takes the connection of a ConnectionRequest. Only from the closed state, so a listener
  // closes itself first; a request not accepted by the end of its event is refused.
  bool Accept(long requestId);
  // Ends the connection or the listener at once, raising nothing. Unread bytes are dropped; bytes
  // a connected socket has queued and not yet sent still go out in the background (for half a
  // minute at most), and only then does the connection close.
  void Close();
  // Queues bytes for sending; false (and nothing sent) unless connected.
  bool SendData(const std::string& bytes);
  // Waits at most `ms` milliseconds, running no events, until the queued bytes have gone to the
  // network; true when none are left. SendComplete still follows as an event.
  bool WaitSent(int ms);
  // Takes the waiting bytes (all of them, or at most maxLen), unchanged.
  void GetData(std::string& out, long maxLen = -1);
  // Copies the waiting bytes without taking them.
  void PeekData(std::string& out, long maxLen = -1);

  std::function<void()> onConnect;
  std::function<void(long requestId)> onConnectionRequest;
  std::function<void(long bytesTotal)> onDataArrival;
  // bytesSent since the previous report; bytesRemaining still queued.
  std::function<void(long bytesSent, long bytesRemaining)> onSendProgress;
  std::function<void()> onSendComplete;
  std::function<void()> onClose;
  std::function<void(int number, std::string description)> onError;

 private:
  enum class Ending { kNone, kClose, kError };

  struct Lookup;
  struct Route;

  void Adopt(int fd);
  void ReadEnds();
  void DropConnection();
  void DropListener();
  void Deliver();
  void FinishConnection(Ending ending, int number, const std::string& description);
  // Starts the lookup of RemoteHost; its answer comes back on the event loop.
  void StartLookup();
  void LookupDone(unsigned generation, Lookup& lookup);
  // Tries the route's addresses in turn until one takes the connection attempt.
  void ConnectNext();
  void ConnectReady(unsigned generation);
  void HandleConnected(unsigned generation);
  void HandleBytesWritten(unsigned generation, long long written);
  // Watches fd_ for reading and writing, both off until needed.
  void WatchDescriptor();
  void ReadReady(unsigned generation);
  void ResumeReading();
  void WriteReady(unsigned generation);
  // Sends from the outbox until it is empty or the system takes no more; the bytes sent.
  std::size_t Flush(int& error);
  // Bytes that went to the system: reported at once from the event loop (`now`), else on it.
  void Sent(long long written, bool now);
  void EndOnFailure(int error);
  // Closes the taken-over descriptor, after sending what waits when `sendRest`.
  void ReleaseDescriptor(bool sendRest);
  void FailLater(int error);
  void HandleNewConnection(unsigned generation);
  void HandleConnectTimeout(unsigned generation);
  // Runs fn on the event loop unless this socket is gone or has moved on to a new connection.
  void Post(std::function<void()> fn);

  std::shared_ptr<bool> alive_;
  QObject* context_ = nullptr;  // owns the notifiers and timers; outlives this object briefly
  unsigned generation_ = 0;     // moves on with every Close, Connect, Listen and Accept

  int state_ = sckClosed;
  std::string remoteHost_;
  std::string remoteHostIP_;
  int remotePort_ = 0;
  int localPort_ = 0;
  std::string bindIP_;
  std::string localIP_;
  std::string tag_;
  int connectTimeoutMs_ = 21000;

  // Bytes in order, taken from the front: received bytes not yet taken, and bytes to send that
  // the system has not taken yet. A reader that takes a flood in small slices must not move
  // everything behind each slice: the bytes taken are only counted off, and the buffer is
  // compacted once they are the larger part.
  class ByteQueue {
   public:
    std::size_t size() const { return bytes_.size() - from_; }
    bool empty() const { return size() == 0; }
    void clear() {
      // A flood's worth of room is given back rather than kept for the next one.
      if (bytes_.capacity() > kKeptCapacity) std::string().swap(bytes_);
      bytes_.clear();
      from_ = 0;
    }
    void release() {
      if (empty()) {
        std::string().swap(bytes_);
        from_ = 0;
      }
    }
    std::size_t capacity() const { return bytes_.capacity(); }
    void append(const char* data, std::size_t n) { bytes_.append(data, n); }
    void peek(std::string& out, std::size_t n) const { out.assign(bytes_, from_, std::min(n, size())); }
    const char* front() const { return bytes_.data() + from_; }
    void drop(std::size_t n) {
      from_ += std::min(n, size());
      if (from_ == bytes_.size()) {
        clear();
      } else if (from_ > bytes_.size() / 2) {
        bytes_.erase(0, from_);
        from_ = 0;
        if (bytes_.capacity() > kKeptCapacity && bytes_.capacity() / 4 > bytes_.size())
          bytes_.shrink_to_fit();
      }
    }
    void take(std::string& out, std::size_t n) {
      peek(out, n);
      drop(out.size());
    }

    static constexpr std::size_t kKeptCapacity = 256 * 1024;

   private:
    std::string bytes_;
    std::size_t from_ = 0;
  };
  ByteQueue inbox_;
  bool readerTakes_ = false;  // the last offer took bytes: reading may wait for the reader
  bool readPaused_ = false;   // the read notifier is off while the backlog is full
  bool unoffered_ = false;    // bytes arrived since the last DataArrival
  unsigned long taken_ = 0;   // counts the GetData calls that took bytes
  bool inDataArrival_ = false;
  bool nextSlicePending_ = false;  // a partial read left the rest for the next pass
  Ending ending_ = Ending::kNone;  // a Close or Error waiting for the data to be offered
  int endNumber_ = 0;
  std::string endDescription_;
  long long unsent_ = 0;          // bytes given to SendData and not reported as sent
  long long sentUnreported_ = 0;  // sent inside a call, reported on the event loop
  bool sentReportPending_ = false;

  // Watches for the answer of the name lookup on its way (it holds the lookup's share), and the
  // addresses of the host once it has answered.
  QSocketNotifier* lookupNote_ = nullptr;
  std::unique_ptr<Route> route_;
  // The listener.
  int listenFd_ = -1;
  QSocketNotifier* listenNote_ = nullptr;

  // The connection (or the connection attempt).
  int fd_ = -1;
  QSocketNotifier* readNote_ = nullptr;
  QSocketNotifier* writeNote_ = nullptr;
  ByteQueue outbox_;
  std::string readBuffer_;
  bool failing_ = false;  // a failure of the connection is on its way to the event loop
};

}  // namespace quilm
