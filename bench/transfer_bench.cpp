// A 64 MB file transfer between two of our transfer windows (the link engine, the socket
// control, the event loop, the transfer's file and the shown window's progress) over 127.0.0.1,
// against a minimal pair written for this benchmark in the same run: a blocking sender and
// receiver on plain sockets speaking the same lock-step messages, each reading or writing its
// file one chunk at a time where the chunk is. Prints the ratio of the rates (goal: at least
// 0.8).
// Ours runs both ends on one event loop in this program, and the pair's sender runs in a process
// of its own, started from this program; the clock starts when that process is up and told to
// begin, and stops when the receiving end has the whole file. A second figure runs our sending
// end in a process of its own too, as between two clients on one machine: each message then
// wakes a process that waits in the event loop, which costs it a poll and a read where the
// blocking pair pays one read.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "activities/file_transfer_window.h"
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

// The window has gone (a failure) or shows the completed transfer, where it stays.
bool Ended(const quilm::FormHolder<quilm::FileTWindow>& window) {
  return !window.Loaded() || window.IfLoaded()->Link().Completed();
}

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
  while (!Ended(receiver) || !Ended(sender)) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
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

// The sending end in a process of its own: this program again, told which end to be.
class SendingProcess {
 public:
  SendingProcess(const char* role, const std::string& from, int port) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationFilePath(),
                   {role, QString::fromStdString(from), QString::number(port)});
    // Up and ready once it says so; the clock starts after that.
    process_.waitForReadyRead(30000);
    process_.readAll();
  }
  ~SendingProcess() {
    process_.closeWriteChannel();
    process_.waitForFinished(30000);
  }
  void Begin() {
    process_.write("go\n");
    process_.waitForBytesWritten(30000);
  }

 private:
  QProcess process_;
};

// The child's side of it: says it is ready and waits to be told to begin.
void ReadyThenWait() {
  std::printf("ready\n");
  std::fflush(stdout);
  char line[8];
  if (!std::fgets(line, sizeof line, stdin)) std::exit(1);
}

double OursTwoProcesses(const std::string& from, const std::string& to, int port) {
  std::filesystem::remove(to);
  quilm::TheSettings().TransferPort = port;
  quilm::FormHolder<quilm::FileTWindow> receiver;
  receiver->FL.setCaption(to);
  receiver->FS.setCaption(std::to_string(kSize));
  receiver->CMD.setCaption("RX");
  receiver->Show();
  SendingProcess sender("--send", from, port);
  const auto start = std::chrono::steady_clock::now();
  sender.Begin();
  while (!Ended(receiver)) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (std::filesystem::file_size(to) != kSize) std::fprintf(stderr, "our transfer came out short\n");
  return seconds;
}

int OurSender(const std::string& from, int port) {
  quilm::TheSettings().TransferPort = port;
  ReadyThenWait();
  quilm::FormHolder<quilm::FileTWindow> sender;
  sender->FL.setCaption(from);
  sender->FS.setCaption(std::to_string(kSize));
  sender->Show();
  sender->CMD.setCaption("RS127.0.0.1");
  while (!Ended(sender)) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return 0;
}

// The minimal pair's sender: knows the lock step and reads exactly the message it expects.
int BareSender(const std::string& from, int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ReadyThenWait();
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 1;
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
  return 0;
}

// The minimal pair's receiver, here, against the sender in its own process.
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
  SendingProcess sender("--send-bare", from, port);
  const auto start = std::chrono::steady_clock::now();
  sender.Begin();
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
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(fd);
  ::close(listener);
  return seconds;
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
  if (argc == 4 && std::string_view(argv[1]) == "--send-bare") return BareSender(argv[2], std::atoi(argv[3]));
  QApplication app(argc, argv);
  Answers answers;
  quilm::SetPrompts(&answers);
  if (argc == 4 && std::string_view(argv[1]) == "--send") {
    const int result = OurSender(argv[2], std::atoi(argv[3]));
    quilm::SetPrompts(nullptr);
    quilm::UnloadAllForms();
    return result;
  }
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
  // The fastest of a few rounds of each, taken in turns, so that all meet the same neighbours.
  double oneLoop = 1e9, base = 1e9, ours = 1e9;
  for (int round = 0; round < 3; ++round) {
    oneLoop = std::min(oneLoop, Ours(from, to, FreePort()));
    base = std::min(base, Baseline(from, to, FreePort()));
    ours = std::min(ours, OursTwoProcesses(from, to, FreePort()));
  }
  quilm::SetPrompts(nullptr);
  quilm::UnloadAllForms();
  std::filesystem::remove_all(dir);
  const double mb = static_cast<double>(kSize) / (1 << 20);
  std::printf(
      "P5 64 MB transfer: ours %.1f MB/s; minimal blocking pair %.1f MB/s; ratio %.2f (goal >= 0.8)\n",
      mb / oneLoop, mb / base, base / oneLoop);
  std::printf("   our sending end in a process of its own: %.1f MB/s; ratio %.2f\n", mb / ours, base / ours);
  return 0;
}
