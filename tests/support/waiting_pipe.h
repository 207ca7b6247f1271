#pragma once
// A named pipe put where the program looks for a file, with a writer waiting on it. Each reader
// that opens it as an ordinary open does (waiting for a writer) gets `bytes` (a real picture,
// say) and then the end of the file: a program that wrongly reads the pipe goes on with them
// rather than hanging the test, and Opened() tells that it did.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

namespace quilm::test {

class WaitingPipe {
 public:
  // `bytes` must fit the pipe's buffer (64 kB), so that the writer never waits on a reader.
  WaitingPipe(std::filesystem::path path, std::string bytes)
      : path_(std::move(path)), bytes_(std::move(bytes)) {
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    if (!made_) return;
    // A reader that gives up before the end must not end the test with it.
    std::signal(SIGPIPE, SIG_IGN);
    writer_ = std::thread([this] {
      while (!stopping_) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 && errno == EINTR) continue;
        if (fd < 0) return;
        if (stopping_) {
          ::close(fd);
          return;
        }
        opened_ = true;
        for (std::size_t done = 0; done < bytes_.size();) {
          const ssize_t n = ::write(fd, bytes_.data() + done, bytes_.size() - done);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;
          done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        // The next reader is served once this one has let go: opened again at once, the pipe
        // would go on feeding this one and never give it the end.
        for (int probe;
             !stopping_ && (probe = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0;) {
          ::close(probe);
          std::this_thread::yield();
        }
      }
    });
  }
  ~WaitingPipe() {
    if (!made_) return;
    // A writer still waiting is let go by a reader of our own, which it does not count.
    stopping_ = true;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer_.join();
    if (fd >= 0) ::close(fd);
    ::unlink(path_.c_str());
  }
  WaitingPipe(const WaitingPipe&) = delete;
  WaitingPipe& operator=(const WaitingPipe&) = delete;

  bool Made() const { return made_; }
  // Whether anybody but the destructor opened the pipe to read.
  bool Opened() const { return opened_; }

 private:
  std::filesystem::path path_;
  std::string bytes_;
  bool made_ = false;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> opened_{false};
  std::thread writer_;
};

}  // namespace quilm::test
