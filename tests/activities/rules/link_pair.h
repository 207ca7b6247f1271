#pragma once
// Two link engines back to back without sockets: what one end sends waits in a queue until the
// test delivers it to the other, cut as the test likes. The files live in a map in memory.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "activities/rules/file_link.h"

namespace quilm::test {

struct MemDisk {
  std::map<std::string, std::string> files;
  std::set<std::string> unopenable;    // open fails ("Permission denied")
  std::set<std::string> full;          // writes fail
  std::set<std::string> failsOnFlush;  // writes are taken, putting them on disk fails
};

class MemFile : public LinkFile {
 public:
  explicit MemFile(MemDisk& disk) : disk_(disk) {}
  std::optional<std::int64_t> Measure(const std::string& path) override {
    auto it = disk_.files.find(path);
    if (it == disk_.files.end() || disk_.unopenable.count(path)) return std::nullopt;
    return static_cast<std::int64_t>(it->second.size());
  }
  bool Open(const std::string& path, bool write, std::string& error) override {
    if (disk_.unopenable.count(path) || (!write && !disk_.files.count(path))) {
      error = "Permission denied";
      return false;
    }
    disk_.files[path];
    open_ = path;
    pos_ = 0;
    ++opens;
    return true;
  }
  bool Empty(const std::string& path, std::string&) override {
    disk_.files[path].clear();
    return true;
  }
  void Remove(const std::string& path) override { disk_.files.erase(path); }
  std::int64_t Length() override { return static_cast<std::int64_t>(Data().size()); }
  void Seek(std::int64_t offset) override { pos_ = static_cast<std::size_t>(offset); }
  std::string Read(std::size_t n) override {
    if (!open_ || pos_ >= Data().size()) return "";
    std::string out = Data().substr(pos_, n);
    pos_ += out.size();
    return out;
  }
  bool Write(std::string_view bytes) override {
    if (!open_ || disk_.full.count(*open_)) return false;
    std::string& d = Data();
    if (d.size() < pos_ + bytes.size()) d.resize(pos_ + bytes.size());
    d.replace(pos_, bytes.size(), bytes);
    pos_ += bytes.size();
    return true;
  }
  bool Flush() override { return !open_ || (!disk_.full.count(*open_) && !disk_.failsOnFlush.count(*open_)); }
  void Close() override { open_.reset(); }
  bool IsOpen() const { return open_.has_value(); }
  int opens = 0;

 private:
  std::string& Data() { return disk_.files[*open_]; }
  MemDisk& disk_;
  std::optional<std::string> open_;
  std::size_t pos_ = 0;
};

class QueueSocket : public LinkSocket {
 public:
  bool IsOpen() const override { return open; }
  void Send(const std::string& bytes) override {
    if (!open) return;
    sent.push_back(bytes);
    outbox += bytes;
  }
  void WaitSent() override {}
  void Close() override {
    if (open) closes++;
    open = false;
  }
  bool open = true;
  int closes = 0;
  std::vector<std::string> sent;  // one entry per message sent
  std::string outbox;             // sent and not yet delivered
};

// The window's side: records what it is told and answers from a script.
class RecordingHost : public LinkHost {
 public:
  void Status(const std::string& text) override { status = text; }
  void Progress() override { ++progressUpdates; }
  void ProgressTimer(bool on) override { timer = on; }
  void Message(const std::string& text, const std::string& title) override {
    messages.push_back(text);
    titles.push_back(title);
  }
  void AskOpen(const std::string& text, const std::string& path) override {
    messages.push_back(text);
    if (openAnswer) opened.push_back(path);
  }
  int AskExisting(const std::string& question) override {
    questions.push_back(question);
    if (whileAsked) whileAsked();
    if (existingAnswers.empty()) return 3;
    const int a = existingAnswers.front();
    existingAnswers.pop_front();
    return a;
  }
  std::string AskName(const std::string&) override {
    if (names.empty()) return "";
    std::string n = names.front();
    names.pop_front();
    return n;
  }
  void CloseWindow() override { ++closed; }
  double Now() override { return now; }

  std::string status;
  int progressUpdates = 0;
  bool timer = false;
  std::vector<std::string> messages, titles, questions, opened;
  std::deque<int> existingAnswers;
  std::function<void()> whileAsked;  // runs while the existing-file question is open
  std::deque<std::string> names;
  bool openAnswer = false;
  int closed = 0;
  double now = 0;
};

inline std::string Bytes(std::size_t n, unsigned stream = 1) {
  std::mt19937 gen(stream);
  std::string s(n, '\0');
  // Full of NULs and "DATA", so that file bytes that look like messages are caught.
  for (auto& c : s) c = static_cast<char>(gen() % 5 == 0 ? 0 : gen());
  for (std::size_t at = 7; at + 6 < n; at += 997) s.replace(at, 6, std::string("\0XD\0DA", 6));
  return s;
}

inline const char* kCompleted = "File tranfer completed!\rDo you want to run/open the file?";

// The first line of each message: the box's own text, without the lines that give the reason
// and the figures.
inline std::vector<std::string> Heads(const std::vector<std::string>& messages) {
  std::vector<std::string> heads;
  for (const std::string& m : messages) heads.push_back(m.substr(0, m.find('\r')));
  return heads;
}

// One end: the engine with its socket, file and window.
struct LinkEnd {
  explicit LinkEnd(MemDisk& disk) : file(disk), link(socket, file, host) {}
  QueueSocket socket;
  MemFile file;
  RecordingHost host;
  FileLink link;
};

// A sender of `path` and a receiver into `target`, not yet connected.
struct LinkPair {
  LinkPair() : sender(disk), receiver(disk) {}
  void Prepare(const std::string& path, const std::string& target) {
    const std::string size = std::to_string(disk.files[path].size());
    sender.link.SetRole(LinkRole::Sender);
    sender.link.path = path;
    sender.link.SetSize(size, 0);
    receiver.link.SetRole(LinkRole::Receiver);
    receiver.link.path = target;
    receiver.link.SetSize(size, 0);
  }
  void Connect() {
    sender.link.Connected(0);
    receiver.link.Accepted();
  }
  // Moves bytes until nothing moves; `cut` says how many bytes of a queue go at once. A READY
  // held at the end of what arrived is settled once nothing else is moving, and a closed end's
  // close reaches the other once its bytes have.
  void Run(const std::function<std::size_t(std::size_t)>& cut, long limit = 100'000'000) {
    while (limit-- > 0) {
      if (Move(receiver, sender, cut) || Move(sender, receiver, cut)) continue;
      if (sender.link.HoldsReady()) {
        sender.link.Settle(0);
        continue;
      }
      if (!sender.socket.open && receiver.socket.open) {
        receiver.link.PeerClosed();
        continue;
      }
      if (!receiver.socket.open && sender.socket.open) {
        sender.link.PeerClosed();
        continue;
      }
      return;
    }
  }
  // One step each way, whole, with a held READY taken as it stands.
  void Step() {
    auto whole = [](std::size_t n) { return n; };
    Move(receiver, sender, whole);
    sender.link.Settle(0);
    Move(sender, receiver, whole);
  }
  void RunWhole() {
    Run([](std::size_t n) { return n; });
  }
  static bool Move(LinkEnd& from, LinkEnd& to, const std::function<std::size_t(std::size_t)>& cut) {
    if (from.socket.outbox.empty()) return false;
    if (!to.socket.open) {
      from.socket.outbox.clear();
      return true;
    }
    const std::size_t n =
        std::max<std::size_t>(1, std::min(cut(from.socket.outbox.size()), from.socket.outbox.size()));
    const std::string piece = from.socket.outbox.substr(0, n);
    from.socket.outbox.erase(0, n);
    to.link.Arrived(piece, 0);
    return true;
  }
  MemDisk disk;
  LinkEnd sender;
  LinkEnd receiver;
};

}  // namespace quilm::test
