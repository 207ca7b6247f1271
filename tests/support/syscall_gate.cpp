/*
 * Builds seccomp filters that turn the chosen system calls into user notifications, puts them on a
 * started program through QProcess's child modifier, and answers the notified calls from a server
 * thread. The child sends the filter's listener descriptor back over a Unix socket pair, and Armed
 * receives it and starts Serve. Serve records each call in seen_ and leaves the first call that
 * wanted_ accepts unanswered. The first of Release, Refuse or RefuseEvery answers that held call
 * through Let, and later calls then continue or, for the held kind, fail with refuseLater_. mutex_
 * guards the flags shared by the test thread and the server, and changed_ wakes HoldWhen and the
 * destructor.
 */
#include "tests/support/syscall_gate.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <string>

namespace quilm::test {
namespace {

constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;

sock_filter Stmt(std::uint16_t code, std::uint32_t k) {
  return BPF_STMT(code, k);
}
sock_filter Jump(std::uint16_t code, std::uint32_t k, std::uint8_t yes, std::uint8_t no) {
  return BPF_JUMP(code, k, yes, no);
}

// Calls of another architecture's numbering (none here) are let through unseen.
void CheckArch(std::vector<sock_filter>& f) {
  f.push_back(Stmt(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  // Matching architecture skips the allow; any other architecture falls onto it and returns ALLOW.
  f.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
  f.push_back(Stmt(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  // From here the accumulator holds the call number, which every later comparison of a caller
  // tests.
  f.push_back(Stmt(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
}

std::vector<unsigned char> Bytes(const std::vector<sock_filter>& f) {
  const auto* begin = reinterpret_cast<const unsigned char*>(f.data());
  // The kernel takes the instructions as raw bytes, 8 per sock_filter, so 10 instructions give 80
  // bytes.
  return {begin, begin + f.size() * sizeof(sock_filter)};
}

// In the started program, before it runs (only calls a forked child may make), or in a test's own
// process.
int InstallFilter(const std::vector<unsigned char>& bytes, unsigned flags) {
  sock_fprog program{static_cast<unsigned short>(bytes.size() / sizeof(sock_filter)),
                     reinterpret_cast<sock_filter*>(const_cast<unsigned char*>(bytes.data()))};
  // The kernel refuses an unprivileged filter unless no_new_privs is set first.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
  // With NEW_LISTENER this returns the listener descriptor; with TSYNC it returns 0 only when
  // every thread took the filter.
  return static_cast<int>(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &program));
}

int SendDescriptor(int over, int fd) {
  // One data byte is sent, because the descriptor has to ride with at least one byte on a stream
  // socket.
  char byte = 0;
  iovec io{&byte, 1};
  alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = space;
  message.msg_controllen = sizeof space;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
  // MSG_NOSIGNAL makes a closed peer an EPIPE failure instead of a SIGPIPE in the child.
  return ::sendmsg(over, &message, MSG_NOSIGNAL) == 1 ? 0 : -1;
}

int ReceiveDescriptor(int from, int timeoutMs) {
  pollfd ready{from, POLLIN, 0};
  // A timeout, an error or the peer's hang-up without data all end in -1.
  if (::poll(&ready, 1, timeoutMs) != 1) return -1;
  char byte = 0;
  iovec io{&byte, 1};
  alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = space;
  message.msg_controllen = sizeof space;
  // CLOEXEC keeps the listener out of programs the test starts later.
  if (::recvmsg(from, &message, MSG_CMSG_CLOEXEC) != 1) return -1;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  if (!header || header->cmsg_type != SCM_RIGHTS) return -1;
  int fd = -1;
  std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
  return fd;
}

// How long a ppoll would wait: its limit is a pointer into the program, read while the call
// waits (and trusted only if the call is still the one waiting).
long long PpollWait(int listener, const seccomp_notif& call) {
  // A null timeout pointer means ppoll waits indefinitely, reported as -1.
  if (call.data.args[2] == 0) return -1;
  timespec limit{};
  const std::string memory = "/proc/" + std::to_string(call.pid) + "/mem";
  const int fd = ::open(memory.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const ssize_t n = ::pread(fd, &limit, sizeof limit, static_cast<off_t>(call.data.args[2]));
  ::close(fd);
  std::uint64_t id = call.id;
  // ID_VALID after the read confirms the call still waits, so the memory read belonged to that
  // thread and not to a reused pid.
  if (n != static_cast<ssize_t>(sizeof limit) || ::ioctl(listener, SECCOMP_IOCTL_NOTIF_ID_VALID, &id) != 0)
    return -1;
  // Rounds up to whole milliseconds: {1 s, 1500000 ns} gives 1000 + 1 + 1 = 1002.
  return static_cast<long long>(limit.tv_sec) * 1000 + limit.tv_nsec / 1000000 +
         (limit.tv_nsec % 1000000 != 0 ? 1 : 0);
}

// The path of the local socket a connect names, read while the call waits.
std::string ConnectAddress(int listener, const seccomp_notif& call) {
  sockaddr_un address{};
  // args[2] is the address length, capped at the size of sockaddr_un.
  const auto length = std::min<std::size_t>(call.data.args[2], sizeof address);
  const std::string memory = "/proc/" + std::to_string(call.pid) + "/mem";
  const int fd = ::open(memory.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t n = ::pread(fd, &address, length, static_cast<off_t>(call.data.args[1]));
  ::close(fd);
  std::uint64_t id = call.id;
  // At least one byte past sun_family must have been read, and only AF_UNIX addresses give a path.
  if (n <= static_cast<ssize_t>(offsetof(sockaddr_un, sun_path)) || address.sun_family != AF_UNIX ||
      ::ioctl(listener, SECCOMP_IOCTL_NOTIF_ID_VALID, &id) != 0)
    return {};
  std::string path(address.sun_path, static_cast<std::size_t>(n) - offsetof(sockaddr_un, sun_path));
  // An abstract name starts with NUL and keeps all its bytes, shown with '@'. A filesystem path is
  // cut at its first NUL, so "/tmp/s\0" gives "/tmp/s".
  if (!path.empty() && path[0] == '\0') {
    path[0] = '@';
  } else {
    path = path.c_str();
  }
  return path;
}

// clone3 takes its flags in memory, which a filter cannot read; clone takes them in a register.
// The C library makes its threads with clone when clone3 is said not to exist. What a new thread
// meets is `verdict`.
void OnNewThread(std::vector<sock_filter>& f, std::uint32_t verdict) {
  // clone3 falls through to the ENOSYS return; any other number skips it.
  f.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1));
  f.push_back(Stmt(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
  // A number that is not clone skips the next three instructions.
  f.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 3));
  // The accumulator now holds the flags, not the call number, so this block must come after every
  // number comparison. Without CLONE_THREAD the jump lands on whatever follows the verdict.
  f.push_back(Stmt(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
  f.push_back(Jump(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1));
  f.push_back(Stmt(BPF_RET | BPF_K, verdict));
}

}  // namespace

bool RefuseNewThreadsHere(int error) {
  std::vector<sock_filter> f;
  CheckArch(f);
  // The error is masked to the data bits so it cannot change the action.
  OnNewThread(f, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA));
  f.push_back(Stmt(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  // TSYNC puts the filter on every existing thread of this process.
  return InstallFilter(Bytes(f), SECCOMP_FILTER_FLAG_TSYNC) == 0;
}

SyscallGate::SyscallGate(QProcess& process, std::vector<GatedCall> calls) {
  std::vector<sock_filter> f;
  CheckArch(f);
  std::vector<long> numbers;
  bool threads = false;
  for (GatedCall call : calls) {
    if (call == GatedCall::kPoll) numbers.insert(numbers.end(), {SYS_poll, SYS_ppoll});
    if (call == GatedCall::kListen) numbers.push_back(SYS_listen);
    if (call == GatedCall::kConnect) numbers.push_back(SYS_connect);
    threads = threads || call == GatedCall::kThread;
  }
  for (long nr : numbers) {
    // A match falls onto USER_NOTIF; anything else skips over it to the next comparison.
    f.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 1));
    f.push_back(Stmt(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
  }
  // The thread check comes last because it replaces the call number in the accumulator.
  if (threads) OnNewThread(f, SECCOMP_RET_USER_NOTIF);
  f.push_back(Stmt(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  filter_ = Bytes(f);
  // Without the pair, no modifier is set: the program runs without the filter and Armed returns
  // false.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair_) != 0) return;
  // Runs in the forked child before exec, using only the prebuilt filter_ and pair_, and the
  // exec'd program inherits the filter.
  process.setChildProcessModifier([this] {
    const int listener = InstallFilter(filter_, SECCOMP_FILTER_FLAG_NEW_LISTENER);
    if (listener >= 0) {
      SendDescriptor(pair_[1], listener);
      ::close(listener);
    }
    ::close(pair_[1]);
  });
}

SyscallGate::~SyscallGate() {
  // Answers any held call first, so the program can go on to its end.
  Release();
  if (server_.joinable()) {
    // Calls must be answered as long as the program runs (unanswered, they would fail): the
    // server goes on until the program has ended, which the test sees to.
    std::unique_lock lock(mutex_);
    // Waits at most 30 s for the program to end. stop_ is then set in any case, so the join cannot
    // hang.
    changed_.wait_for(lock, std::chrono::seconds(30), [this] { return ended_; });
    stop_ = true;
    lock.unlock();
    server_.join();
  }
  for (int fd : {pair_[0], pair_[1], listener_})
    if (fd >= 0) ::close(fd);
}

bool SyscallGate::Armed() {
  if (listener_ >= 0) return true;
  if (pair_[0] < 0) return false;
  ::close(pair_[1]);
  pair_[1] = -1;
  listener_ = ReceiveDescriptor(pair_[0], 10000);
  if (listener_ < 0) return false;
  server_ = std::thread([this] { Serve(); });
  return true;
}

void SyscallGate::Serve() {
  seccomp_notif_sizes sizes{};
  // The kernel may write a larger notification than the compiled struct, so the buffer takes the
  // larger size.
  if (::syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &sizes) != 0) return;
  std::vector<unsigned char> buffer(std::max<std::size_t>(sizes.seccomp_notif, sizeof(seccomp_notif)));
  for (;;) {
    {
      const std::lock_guard lock(mutex_);
      // stop_ is checked once per 50 ms poll, which bounds how long the join in the destructor
      // takes.
      if (stop_) return;
    }
    pollfd ready{listener_, POLLIN, 0};
    if (::poll(&ready, 1, 50) != 1) continue;
    // Every thread that used the filter has ended.
    if (ready.revents & (POLLHUP | POLLERR)) {
      const std::lock_guard lock(mutex_);
      ended_ = true;
      changed_.notify_all();
      return;
    }
    // NOTIF_RECV rejects a buffer that is not zeroed.
    std::fill(buffer.begin(), buffer.end(), 0);
    auto& call = *reinterpret_cast<seccomp_notif*>(buffer.data());
    if (::ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) continue;  // gone meanwhile
    HeldCall seen;
    seen.thread = call.pid;
    if (call.data.nr == SYS_listen) {
      seen.call = GatedCall::kListen;
    } else if (call.data.nr == SYS_clone) {
      seen.call = GatedCall::kThread;
    } else if (call.data.nr == SYS_connect) {
      seen.call = GatedCall::kConnect;
      seen.address = ConnectAddress(listener_, call);
    } else {
      seen.call = GatedCall::kPoll;
      seen.waitMs =
          call.data.nr == SYS_poll ? static_cast<int>(call.data.args[2]) : PpollWait(listener_, call);
    }
    int error = 0;
    {
      const std::lock_guard lock(mutex_);
      seen_.push_back(seen);
      // Only one call is ever held, only before any release, and only once wanted_ is set.
      // continue leaves it unanswered, so its thread stays blocked in the kernel.
      if (!released_ && !holding_ && wanted_ && wanted_(seen)) {
        holding_ = true;
        heldId_ = call.id;
        held_ = seen;
        changed_.notify_all();
        continue;
      }
      // refuseLater_ is 0 after Release or Refuse, so those calls continue.
      if (released_ && seen.call == held_.call) error = refuseLater_;
    }
    Answer(call.id, error);
  }
}

// 0: the call runs as it would; otherwise it fails with that error.
void SyscallGate::Answer(std::uint64_t id, int error) {
  seccomp_notif_resp answer{};
  answer.id = id;
  if (error == 0)
    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
  else
    answer.error = -error;
  // A call that was interrupted (a signal) or whose thread has gone is no longer waiting.
  ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, &answer);
}

bool SyscallGate::HoldWhen(std::function<bool(const HeldCall&)> wanted, int timeoutMs) {
  if (!Armed()) return false;
  std::unique_lock lock(mutex_);
  // Calls that arrive before wanted_ is set are answered at once.
  wanted_ = std::move(wanted);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return holding_; });
}

std::vector<HeldCall> SyscallGate::Seen() {
  const std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, since the server keeps appending.
  return seen_;
}

void SyscallGate::Release() {
  Let(0, false);
}

void SyscallGate::Refuse(int error) {
  Let(error, false);
}

void SyscallGate::RefuseEvery(int error) {
  Let(error, true);
}

void SyscallGate::Let(int error, bool later) {
  std::uint64_t id = 0;
  {
    const std::lock_guard lock(mutex_);
    // Only the first of Release, Refuse and RefuseEvery takes effect.
    if (released_) return;
    released_ = true;
    if (later) refuseLater_ = error;
    // With nothing held, only the flags change.
    if (!holding_) return;
    id = heldId_;
  }
  // The answer is sent outside the lock, as Serve does.
  Answer(id, error);
}

}  // namespace quilm::test
