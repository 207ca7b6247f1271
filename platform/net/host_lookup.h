#pragma once
// A host name looked up without holding the event loop: the system's resolver runs on a thread
// of its own, and the answer comes back on the event loop. At most two such threads run at once;
// a lookup whose object has gone before its turn is never started, so that a flood of names
// each dropped for the next one costs no thread of its own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace quilm {

class HostLookup {
 public:
  // The host's addresses, written out ("192.168.1.1", "::1"); none when the lookup failed.
  using Done = std::function<void(const std::vector<std::string>& addresses)>;
  // Starts looking `host` up; `done` runs from the event loop, never from within this call,
  // and never after this object has gone.
  HostLookup(const std::string& host, Done done);
  ~HostLookup();
  // Waits at most `ms` milliseconds for the answer, for a caller that cannot go back to the event
  // loop first; when it comes, `done` runs within this call. True when it came.
  bool Wait(int ms);
  HostLookup(const HostLookup&) = delete;
  HostLookup& operator=(const HostLookup&) = delete;

  struct Shared;

 private:
  void Answered();
  std::shared_ptr<Shared> shared_;
  QSocketNotifier* note_ = nullptr;
  Done done_;
};

// Tests answer lookups from a table of their own in place of the system's resolver (nothing: no
// such host; an empty function: the system's resolver again). Answers still come from the event
// loop.
using HostAnswers = std::function<std::optional<std::vector<std::string>>(const std::string& host)>;
void SetHostAnswersForTesting(HostAnswers answers);

}  // namespace quilm
