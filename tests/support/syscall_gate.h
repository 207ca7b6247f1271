#pragma once
// Holds a program the test starts still at a moment the test chooses, by the kernel's own means:
// a system call filter (seccomp) the program inherits, under which its calls of the chosen kinds
// wait for this test's answer before they run as they would (or fail as the system fails them,
// when the test says so). Nothing in the program is replaced; only the moments are the test's.
#include <QProcess>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quilm::test {

// The calls a gate can hold.
enum class GatedCall {
  kPoll,     // poll or ppoll: an event loop looks for events, or waits for them
  kListen,   // listen: a socket starts taking connections
  kThread,   // clone of a new thread (the C library is told clone3 does not exist, and uses clone)
  kConnect,  // connect: a socket connects to a server
};

// A call of the program, as the gate saw it arrive.
struct HeldCall {
  GatedCall call = GatedCall::kPoll;
  long long thread = 0;  // the calling thread (the process's own number for its main thread)
  long long waitMs = 0;  // kPoll: how long it would wait for events (-1: as long as it takes)
  std::string address;   // kConnect: a local socket's path ("@" first for an abstract name)
};

class SyscallGate {
 public:
  // Put on `process` before it starts; the calls of the kinds named wait for the gate.
  SyscallGate(QProcess& process, std::vector<GatedCall> calls);
  // Lets every call go, as they come, until the program has ended (end it first).
  ~SyscallGate();
  SyscallGate(const SyscallGate&) = delete;
  SyscallGate& operator=(const SyscallGate&) = delete;

  // Once the program has started: false when the gate could not be put on it.
  bool Armed();
  // Waits until a call arrives for which `wanted` holds (calls before it go on at once) and keeps
  // the calling thread in it; false when none came within the limit. Once only.
  bool HoldWhen(std::function<bool(const HeldCall&)> wanted, int timeoutMs = 60000);
  const HeldCall& Held() const { return held_; }
  // Every call of the kinds named, in the order they came (held or not).
  std::vector<HeldCall> Seen();
  // Lets the held call go on; from now on every call goes on at once.
  void Release();
  // Fails the held call with the system's error `error`, as the system would fail it (EAGAIN
  // for a thread over the user's limit of processes); from now on every call goes on at once.
  void Refuse(int error);
  // Fails the held call and every later call of its kind with `error`, as the system fails every
  // new thread once the user's limit of processes is reached; calls of other kinds go on.
  void RefuseEvery(int error);

 private:
  void Serve();
  void Answer(std::uint64_t id, int error);
  void Let(int error, bool later);

  int pair_[2] = {-1, -1};  // carries the filter's listener from the program to the test
  int listener_ = -1;
  std::vector<unsigned char> filter_;  // the filter program, built before the program starts
  std::thread server_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<bool(const HeldCall&)> wanted_;
  bool holding_ = false;
  bool released_ = false;
  int refuseLater_ = 0;  // the error every later call of the held kind fails with (0: none)
  bool stop_ = false;
  bool ended_ = false;  // no thread of the program is left
  std::uint64_t heldId_ = 0;
  HeldCall held_;
  std::vector<HeldCall> seen_;
};

// From now on the system refuses every new thread of this process, whichever of its threads asks,
// with `error` (EAGAIN at the user's limit of processes). It cannot be undone: for a process of
// the test's own, such as a death test's. False when the refusal could not be put in place.
bool RefuseNewThreadsHere(int error);

}  // namespace quilm::test
