#include "platform/net/host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/net/descriptor.h"

namespace quilm {

struct HostLookup::Shared {
  std::mutex mutex;
  int wake = -1;  // written once the answer is in
  bool done = false;
  std::vector<std::string> addresses;

  ~Shared() {
    if (wake >= 0) ::close(wake);
  }
  void Answer(std::vector<std::string> found) {
    std::lock_guard<std::mutex> lock(mutex);
    addresses = std::move(found);
    done = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
  }
};

namespace {

std::vector<std::string> Resolve(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::vector<std::string> out;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return out;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* bytes = nullptr;
    if (a->ai_family == AF_INET && a->ai_addr)
      bytes = &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
    else if (a->ai_family == AF_INET6 && a->ai_addr)
      bytes = &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr;
    if (bytes && ::inet_ntop(a->ai_family, bytes, text, sizeof text)) out.emplace_back(text);
  }
  ::freeaddrinfo(found);
  return out;
}

// The lookups waiting for a thread, and the threads at work on them.
struct Queue {
  static constexpr int kMaxThreads = 2;
  std::mutex mutex;
  std::deque<std::pair<std::weak_ptr<HostLookup::Shared>, std::string>> waiting;
  int threads = 0;
};

Queue& TheQueue() {
  static auto* queue = new Queue;  // threads may still be at work when the program's statics go
  return *queue;
}

HostAnswers& TestAnswers() {
  static HostAnswers answers;
  return answers;
}

void Work() {
  Queue& queue = TheQueue();
  for (;;) {
    std::weak_ptr<HostLookup::Shared> lookup;
    std::string host;
    {
      std::lock_guard<std::mutex> lock(queue.mutex);
      if (queue.waiting.empty()) {
        --queue.threads;
        return;
      }
      lookup = std::move(queue.waiting.front().first);
      host = std::move(queue.waiting.front().second);
      queue.waiting.pop_front();
    }
    if (lookup.expired()) continue;  // dropped before its turn
    std::vector<std::string> addresses = Resolve(host);
    if (const auto shared = lookup.lock()) shared->Answer(std::move(addresses));
  }
}

// Puts a lookup in line, dropping those whose objects have gone, and starts a thread when fewer
// than the most are at work.
void Enqueue(const std::shared_ptr<HostLookup::Shared>& shared, const std::string& host) {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  std::erase_if(queue.waiting, [](const auto& entry) { return entry.first.expired(); });
  queue.waiting.emplace_back(shared, host);
  if (queue.threads >= Queue::kMaxThreads) return;
  try {
    std::thread(Work).detach();
    ++queue.threads;
  } catch (const std::system_error&) {
    // No thread now: the lookup waits for one that is at work, or fails when none is.
    if (queue.threads == 0) {
      queue.waiting.pop_back();
      shared->Answer({});
    }
  }
}

}  // namespace

HostLookup::HostLookup(const std::string& host, Done done)
    : shared_(std::shared_ptr<Shared>(new Shared)), done_(std::move(done)) {
  // Not made with make_shared: a dropped lookup still waiting in line then keeps only the
  // small count block, not the whole answer.
  shared_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (shared_->wake < 0) {
    done_ = nullptr;  // no way to hear the answer: the lookup never ends
    return;
  }
  note_ = new QSocketNotifier(shared_->wake, QSocketNotifier::Read);
  QObject::connect(note_, &QSocketNotifier::activated, note_, [this] { Answered(); });
  if (TestAnswers()) {
    shared_->Answer(TestAnswers()(host).value_or(std::vector<std::string>{}));
    return;
  }
  Enqueue(shared_, host);
}

HostLookup::~HostLookup() {
  ReleaseNotifiers({&note_});
}

void HostLookup::Answered() {
  std::vector<std::string> addresses;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (!shared_->done) return;
    addresses = std::move(shared_->addresses);
  }
  ReleaseNotifiers({&note_});
  // The handler may drop this object: nothing of it is used after the call.
  const Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(addresses);
}

bool HostLookup::Wait(int ms) {
  if (!done_) return false;
  pollfd wake{shared_->wake, POLLIN, 0};
  if (::poll(&wake, 1, ms) <= 0) return false;
  Answered();
  return true;
}

void SetHostAnswersForTesting(HostAnswers answers) {
  TestAnswers() = std::move(answers);
}

}  // namespace quilm
