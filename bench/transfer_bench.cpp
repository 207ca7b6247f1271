// A 64 MB file transfer between two of our transfer windows (the link engine, the socket
// control, the event loop, the transfer's file and the shown window's progress) over 127.0.0.1,
// against a minimal pair written for this benchmark in the same run: a blocking sender and
// receiver on plain sockets speaking the same lock-step messages, each reading or writing its
// file one chunk at a time where the chunk is. Prints the ratio of the rates (goal: at least
// 0.8).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "activities/file_t.h"
#include "core/shared_state.h"
#include "platform/prompts.h"

namespace {

constexpr std::size_t kSize = 64u << 20;

// Every box answered at once: No to opening the file, OK to the rest.
class Answers : public quilm::PromptService {
 public:
  int MessageBox(const std::string&, int style, const std::string&) override {
    return (style & 7) == quilm::vbYesNo ? quilm::vbNo : quilm::vbOK;
  }
  std::optional<std::string> Input(const std::string&, const std::string&, const std::string&,
                                   bool) override {
    return std::nullopt;
  }
  std::optional<long> ChooseColor(long, quilm::Form*) override { return std::nullopt; }
  std::string ChooseFile(bool, const quilm::FileChoice&, quilm::Form*) override { return ""; }
  void RunModal(quilm::Form& form, quilm::Form*) override { form.Hide(); }
  void PopupMenu(quilm::Form&, quilm::Menu&) override {}
};

double Ours(const std::string& from, const std::string& to, int port) {
  std::filesystem::remove(to);
  quilm::TheSettings().TransferPort = port;
  quilm::FormHolder<quilm::FileTWindow> receiver, sender;
  const auto start = std::chrono::steady_clock::now();
  receiver->FL.setCaption(to);
  receiver->FS.setCaption(std::to_string(kSize));
  receiver->CMD.setCaption("RX");
  receiver->Show();
  sender->FL.setCaption(from);
  sender->FS.setCaption(std::to_string(kSize));
  sender->Show();
  sender->CMD.setCaption("RS127.0.0.1");
  while (receiver.Loaded() || sender.Loaded()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (std::filesystem::file_size(to) != kSize) std::fprintf(stderr, "our transfer came out short\n");
  return seconds;
}

bool SendAll(int fd, std::string_view bytes) {
  std::size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + put, bytes.size() - put, 0);
    if (n <= 0) return false;
    put += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadExact(int fd, char* out, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::recv(fd, out + got, n - got, 0);
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

// The minimal pair: each side knows the lock step and reads exactly the message it expects.
double Baseline(const std::string& from, const std::string& to, int port) {
  std::filesystem::remove(to);
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listener, 1);
  const auto start = std::chrono::steady_clock::now();
  std::thread senderThread([&] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    const int file = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    char ready[8];
    ReadExact(fd, ready, 8);  // READY 1
    SendAll(fd, quilm::kMsgStart);
    char request[6];
    std::string chunk(1028, '\0');
    std::memcpy(chunk.data(), "DATA", 4);
    off_t at = 0;
    for (;;) {
      if (!ReadExact(fd, request, 6)) break;
      const ssize_t n = ::pread(file, chunk.data() + 4, 1024, at);
      if (n <= 0) {
        SendAll(fd, quilm::kMsgDone);
        char ok[4];
        ReadExact(fd, ok, 4);
        break;
      }
      at += n;
      if (!SendAll(fd, std::string_view(chunk).substr(0, 4 + static_cast<std::size_t>(n)))) break;
    }
    ::close(file);
    ::close(fd);
  });
  const int fd = ::accept(listener, nullptr, nullptr);
  const int file = ::open(to.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  SendAll(fd, quilm::kMsgReady + "1");
  char start7[7];
  ReadExact(fd, start7, 7);
  std::size_t left = kSize;
  std::string chunk(1028, '\0');
  for (;;) {
    SendAll(fd, quilm::kMsgData);
    if (left == 0) {
      char done[6];
      ReadExact(fd, done, 6);
      SendAll(fd, quilm::kMsgOk);
      break;
    }
    const std::size_t n = std::min<std::size_t>(1024, left);
    ReadExact(fd, chunk.data(), 4 + n);
    if (::pwrite(file, chunk.data() + 4, n, static_cast<off_t>(kSize - left)) != static_cast<ssize_t>(n))
      break;
    left -= n;
  }
  ::close(file);
  senderThread.join();
  ::close(fd);
  ::close(listener);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Answers answers;
  quilm::SetPrompts(&answers);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("transfer-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string from = (dir / "from.bin").string(), to = (dir / "to.bin").string();
  {
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 % 251);
    std::ofstream out(from, std::ios::binary);
    for (std::size_t i = 0; i < kSize / block.size(); ++i) out << block;
  }
  // The fastest of a few rounds of each, taken in turns, so that both meet the same neighbours.
  double ours = 1e9, base = 1e9;
  for (int round = 0; round < 3; ++round) {
    ours = std::min(ours, Ours(from, to, FreePort()));
    base = std::min(base, Baseline(from, to, FreePort()));
  }
  quilm::SetPrompts(nullptr);
  quilm::UnloadAllForms();
  std::filesystem::remove_all(dir);
  const double mb = static_cast<double>(kSize) / (1 << 20);
  std::printf(
      "P5 64 MB transfer: ours %.1f MB/s; minimal blocking pair %.1f MB/s; ratio %.2f (goal >= 0.8)\n",
      mb / ours, mb / base, base / ours);
  return 0;
}
