#pragma once
// The direct file-transfer link between two clients: one file goes from the sending end to the
// receiving end in lock step (the receiver asks, the sender answers with one chunk of at most
// 1,024 bytes). The messages carry no length, and TCP may cut or join them, so each end frames
// what arrives by its role: a NUL-led message ends at its second NUL, READY at the end of its
// digits, a chunk after min(1,024, offered size - received) bytes. Each end handles only the
// messages of its role, so a receiver never serves its own file and a sender never takes a
// DONE for a success.
//
// The engine is plain code over three small interfaces (the socket, the file and the window that
// hosts the link), so both ends run in tests back to back without windows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "activities/rules/transfer_progress.h"

namespace quilm {

inline constexpr std::size_t kChunkBytes = 1024;

// The link's messages as they go over the wire.
inline const std::string kMsgStart{"\0START\0", 7};
inline const std::string kMsgData{"\0DATA\0", 6};
inline const std::string kMsgDone{"\0DONE\0", 6};
inline const std::string kMsgOk{"\0OK\0", 4};
inline const std::string kMsgAbort{"\0XD\0", 4};
inline const std::string kMsgReady{"\0READY\0", 7};
inline const std::string kChunkHead{"DATA"};

class LinkSocket {
 public:
  virtual ~LinkSocket() = default;
  virtual bool IsOpen() const = 0;
  // One message, whole; a send on a closed link is lost.
  virtual void Send(const std::string& bytes) = 0;
  // Waits, about 3 seconds at most, until what was sent has gone to the network.
  virtual void WaitSent() = 0;
  virtual void Close() = 0;
};

class LinkFile {
 public:
  virtual ~LinkFile() = default;
  // The length of an existing file that can be read; nothing otherwise.
  virtual std::optional<std::int64_t> Measure(const std::string& path) = 0;
  // Opens the transfer's file: for reading (the sender) or for reading and writing without
  // emptying it (the receiver; a missing file is made, never executable). On failure `error`
  // holds the system's description.
  virtual bool Open(const std::string& path, bool write, std::string& error) = 0;
  // Empties an existing file (the user chose Replace).
  virtual bool Empty(const std::string& path, std::string& error) = 0;
  // Deletes a file the transfer made and left empty.
  virtual void Remove(const std::string& path) = 0;
  virtual std::int64_t Length() = 0;
  // Positions at a byte counted from 0.
  virtual void Seek(std::int64_t offset) = 0;
  // Reads up to n bytes at the position and moves past them.
  virtual std::string Read(std::size_t n) = 0;
  // Writes at the position and moves past them; false when not all were written (a file that
  // writes behind may tell at a later write or at Flush).
  virtual bool Write(std::string_view bytes) = 0;
  // Puts everything written on disk; false when some of it could not be written.
  virtual bool Flush() = 0;
  virtual void Close() = 0;
};

// What the window hosting the link does for it.
class LinkHost {
 public:
  virtual ~LinkHost() = default;
  virtual void Status(const std::string& text) = 0;
  virtual void Progress() = 0;  // the progress update
  virtual void ProgressTimer(bool on) = 0;
  // A notice: the link goes on while it is read.
  virtual void Message(const std::string& text, const std::string& title) = 0;
  // Asks whether to run/open the received file at `path`; a Yes, whenever it comes, opens it.
  // The link goes on meanwhile.
  virtual void AskOpen(const std::string& text, const std::string& path) = 0;
  // The "File already exists" question: 0 Replace, 1 Resume, 2 Rename, 3 Cancel.
  virtual int AskExisting(const std::string& question) = 0;
  // "Enter the file name:"; "" when cancelled.
  virtual std::string AskName(const std::string& current) = 0;
  // The window goes once the handler that asks it has returned.
  virtual void CloseWindow() = 0;
  // The time of day now, in seconds (the time a question took counts in nothing else).
  virtual double Now() = 0;
};

enum class LinkRole { None, Receiver, Sender };

// The texts the link shows.
inline constexpr const char* kStListening = "Listening...";
inline constexpr const char* kStConnecting = "Connecting...";
inline constexpr const char* kStConnected = "Connection established.";
inline constexpr const char* kStAccepted = "Connection established.  Listening";
inline constexpr const char* kStSending = "Sending file...";
inline constexpr const char* kStReceiving = "Receiving file...";
inline constexpr const char* kStClosed = "Closed.";

// The question of the "File already exists" dialog.
std::string ExistingFileQuestion(const std::string& path, std::int64_t existing,
                                 const std::string& offeredSize);

// Ticks of the progress timer (one a second) without a message of the transfer after which a
// transfer is given up: a peer that stops answering, or a receiver that never asks for the file
// once connected, never holds a window for ever.
inline constexpr int kStallTicks = 60;

// Whether a receiving end holds `path`: two transfers never fill one file.
bool PathBeingReceived(const std::string& path);

class FileLink {
 public:
  // XState: 0 idle, -1 transferring, 1 the peer aborted, 2 the user stopped.
  enum { kIdle = 0, kTransferring = -1, kPeerAborted = 1, kUserStopped = 2 };

  FileLink(LinkSocket& socket, LinkFile& file, LinkHost& host) : socket_(socket), file_(file), host_(host) {}
  ~FileLink();
  FileLink(const FileLink&) = delete;
  FileLink& operator=(const FileLink&) = delete;

  std::string path;            // FL; the receiving side may change it
  std::string sizeText = "0";  // FS as the offer gave it
  // Where the receiving end's connection came from. Whoever connects first is taken for the
  // sender (the offer carries nothing that proves who it is): the user is shown the address.
  std::string peerAddress;
  TransferProgress progress;  // XBytes, PrevBytes, PrevTime and the averages
  std::int64_t Size() const { return progress.size; }
  // Sets FS (its leading digits; anything longer than 18 digits is no size); the progress
  // starts over.
  void SetSize(const std::string& text, double now);
  // Marks `path` as being received by this end until its link closes; false when another
  // receiving end holds it.
  bool HoldPath();

  LinkRole Role() const { return role_; }
  void SetRole(LinkRole role) { role_ = role; }
  int XState() const { return xState_; }
  bool Started() const { return started_; }
  // The whole file arrived (this end heard or sent the last word of it): the window only shows
  // the final figures from then on.
  bool Completed() const { return completed_; }

  // The sending end has connected.
  void Connected(double now);
  // The receiving end has accepted a connection.
  void Accepted();
  // Bytes from the peer, cut anyhow.
  void Arrived(std::string_view bytes, double now);
  // A READY whose digits end where the received bytes end waits for more digits; when nothing
  // more came for a moment the window calls Settle and it is taken as it stands.
  bool HoldsReady() const;
  void Settle(double now);
  // The peer closed the connection or it failed.
  void PeerClosed();

  void Stop();   // Stop!, and the first half of Close
  void Abort();  // a click on the status text
  void Nudge();  // asks the sender again for the next chunk (receiving end only)
  void CloseLink();
  // A tick of the progress timer: a transfer that has not moved for kStallTicks ticks since the
  // connection or its last message is given up with a message.
  void Tick();

 private:
  // One message taken from the front of the buffer; false when more bytes are needed.
  bool NextMessage(bool settle, double now);
  void Dispatch(std::string_view message);
  void Received(std::string_view chunk);
  void SendWaited(const std::string& bytes);
  void ReadyArrived(std::int64_t position, double now);
  void RequestArrived();
  void DoneArrived();
  void FailSaving(const std::string& error);
  void ReleasePath();
  // A message of the transfer was handled: what came before it counts no more.
  void Moved() {
    moved_ = true;
    junk_ = false;
  }
  // Ends the transfer as failed, the peer told, with `reason` in the message.
  void Fail(const std::string& reason, bool figures = true);
  // "2,048 of 5,000 bytes were transferred."
  std::string Transferred() const;

  LinkSocket& socket_;
  LinkFile& file_;
  LinkHost& host_;
  LinkRole role_ = LinkRole::None;
  int xState_ = kIdle;
  unsigned epoch_ = 0;  // moves on at every close of the link
  bool fileOpen_ = false;
  bool started_ = false;    // READY sent (receiver) or handled (sender)
  bool doneSent_ = false;   // the sender answered DONE
  bool doneSeen_ = false;   // the receiver handled DONE
  bool completed_ = false;  // the sender heard OK, or the receiver has the whole file on disk
  bool connected_ = false;  // connected, the sender's file open: the transfer may start
  bool created_ = false;    // the receiver made the file: an empty one goes at a failure
  bool moved_ = false;      // a message of the transfer was handled since the last tick
  bool junk_ = false;       // bytes that are no message of this end came since the last message
  std::string held_;        // the path this end holds as being received
  int quietTicks_ = 0;
  std::string failure_;         // why the transfer failed, for the message at the close
  bool failureFigures_ = true;  // the message adds how much was transferred
  std::int64_t fileLength_ = 0;
  std::int64_t position_ = 0;  // the sender's next byte, from 0
  std::string in_;             // received bytes not yet taken
  std::size_t from_ = 0;       // where the untaken bytes start in in_
};

}  // namespace quilm
