#include "platform/services/program_link.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/numbers.h"
#include "core/strings.h"
#include "platform/services/link_wire.h"
#include "tests/platform/services/link_peer.h"
#include "tests/support/counting_accept.h"
#include "tests/support/pump.h"
#include "tests/support/syscall_gate.h"

namespace quilm {
namespace {

using test::LinkPeer;

// What a plug-in looks for: boxes of a text-box class holding "?" inside windows whose
// caption begins "Quilm -".
std::vector<std::pair<std::string, int>> IdleClientBoxes() {
  std::vector<std::pair<std::string, int>> found;
  for (const LinkWindowInfo& w : EnumLinkWindows()) {
    if (w.caption.rfind("Quilm -", 0) != 0) continue;
    for (const LinkBoxInfo& b : w.boxes)
      if (InStr(UCase(b.className), "TEXTBOX") > 0 && b.text == "?") found.emplace_back(w.caption, b.handle);
  }
  return found;
}

TEST(ProgramLink, SearchListsEveryProgramsWindowsAndBoxesInAStableOrder) {
  LinkPeer bob("Quilm - bob");
  LinkPeer alice("Quilm - alice");
  ASSERT_TRUE(bob.Ready() && alice.Ready());
  LinkWindow own("Quilm WebCam Plugin", "TestForm");
  std::string ownText = "?";
  const int ownBox = own.AddBox(
      "TestTextBox", [&] { return ownText; }, nullptr);
  ASSERT_NE(ownBox, 0);

  const auto hits = IdleClientBoxes();
  ASSERT_EQ(hits.size(), 2u) << "one idle text box in each client; labels and our own window are not clients";
  EXPECT_TRUE((hits[0].second == bob.Command() && hits[1].second == alice.Command()) ||
              (hits[0].second == alice.Command() && hits[1].second == bob.Command()));
  EXPECT_EQ(IdleClientBoxes(), hits) << "the order does not change between searches";

  const auto all = EnumLinkWindows();
  auto ownInfo =
      std::find_if(all.begin(), all.end(), [&](const LinkWindowInfo& w) { return w.handle == own.Handle(); });
  ASSERT_NE(ownInfo, all.end()) << "the search sees this program's windows too";
  ASSERT_EQ(ownInfo->boxes.size(), 1u);
  EXPECT_EQ(ownInfo->boxes[0].className, "TestTextBox");

  // Texts are read as they are now.
  EXPECT_EQ(SendSetText(bob.Command(), "caption:Quilm - carol"), 1);
  EXPECT_EQ(GetLinkWindowText(bob.Window()), "Quilm - carol");
  EXPECT_EQ(GetLinkWindowText(bob.Command()), "?");
  ownText = "busy";
  EXPECT_EQ(GetLinkWindowText(ownBox), "busy");
  EXPECT_EQ(IdleClientBoxes().size(), 2u);
  own.RemoveBox(ownBox);
  EXPECT_EQ(GetLinkWindowText(ownBox), "");
}

TEST(ProgramLink, SetTextReturnsTheReceivingBoxsResult) {
  LinkPeer peer("Quilm - dave");
  ASSERT_TRUE(peer.Ready());
  for (int value : {0, 1, 2, -1, 123456})
    EXPECT_EQ(SendSetText(peer.Command(), "echo:" + NumText(value)), value);
  EXPECT_EQ(SendSetText(peer.Label(), "anything"), 0) << "a box that takes no text answers 0";
  EXPECT_EQ(SendSetText(peer.Command() + 40, "x"), kLinkSendFailed) << "no such box in a live program";
  EXPECT_EQ(SendSetText(0, "x"), kLinkSendFailed);
  EXPECT_EQ(SendSetText(-5, "x"), kLinkSendFailed);
  EXPECT_EQ(GetLinkWindowText(peer.Command() + 40), "");
}

TEST(ProgramLink, AnswersNestInsideASend) {
  LinkPeer peer("Quilm - erin");
  ASSERT_TRUE(peer.Ready());
  LinkWindow own("Plugin", "TestForm");
  std::vector<std::string> got;
  std::vector<int> nestedResults;
  const int box = own.AddBox(
      "TestTextBox", [] { return std::string("?"); },
      [&](const std::string& text) {
        got.push_back(text);
        // The registration answer "LA" is handled by asking for the room at once, still inside
        // the outer send; the peer answers that inside this one.
        if (text.rfind("LA", 0) == 0) nestedResults.push_back(SendSetText(peer.Command(), "XPR"));
        return text == "answer" ? 42 : 1;
      });

  EXPECT_EQ(SendSetText(peer.Command(), "@" + NumText(box)), 1);
  EXPECT_EQ(got, (std::vector<std::string>{"LAerin", "R", "RMerin"}));
  EXPECT_EQ(nestedResults, std::vector<int>{1});
  // Our box's own result travels back through the peer's send to us.
  EXPECT_EQ(SendSetText(peer.Command(), "relay:answer"), 42);
  EXPECT_EQ(got.back(), "answer");
}

TEST(ProgramLink, APeerThatGoesAwayGivesTheFailureValue) {
  LinkPeer peer("Quilm - frank");
  ASSERT_TRUE(peer.Ready());
  ASSERT_EQ(SendSetText(peer.Command(), "echo:1"), 1);
  const int atLimit = LinkCallsAtLimit();
  EXPECT_EQ(SendSetText(peer.Command(), "exit"), kLinkSendFailed) << "it ended while handling the text";
  EXPECT_EQ(LinkCallsAtLimit(), atLimit)
      << "a peer that has gone is noticed at once, not after the time limit";
  ASSERT_TRUE(peer.WaitFinished());
  EXPECT_EQ(SendSetText(peer.Command(), "echo:1"), kLinkSendFailed);
  EXPECT_EQ(GetLinkWindowText(peer.Window()), "");
  for (const LinkWindowInfo& w : EnumLinkWindows()) EXPECT_NE(w.handle, peer.Window());
}

TEST(ProgramLink, APeerThatStopsAnsweringTimesOut) {
  LinkPeer peer("Quilm - gina");
  ASSERT_TRUE(peer.Ready());
  const int before = LinkTimeout();
  SetLinkTimeout(300);
  const int atLimit = LinkCallsAtLimit();
  EXPECT_EQ(SendSetText(peer.Command(), "hang"), kLinkSendFailed);
  EXPECT_EQ(LinkCallsAtLimit(), atLimit + 1);
  SetLinkTimeout(before);
  EXPECT_TRUE(peer.Running());
}

// The peer answers after the sender gave up and closed: its write to the gone connection fails
// quietly (no SIGPIPE ends it), and it goes on serving.
TEST(ProgramLink, AnAnswerAfterTheSenderGaveUpLeavesThePeerServing) {
  LinkPeer peer("Quilm - hana");
  ASSERT_TRUE(peer.Ready());
  const int before = LinkTimeout();
  SetLinkTimeout(300);
  EXPECT_EQ(SendSetText(peer.Command(), "hang"), kLinkSendFailed);
  SetLinkTimeout(before);
  peer.Resume();
  EXPECT_EQ(SendSetText(peer.Command(), "echo:5"), 5);
  EXPECT_TRUE(peer.Running());
}

// Adds search permission for others on every folder above `path` that lacks it, and puts the
// modes back when it goes.
class OpenForOthers {
 public:
  explicit OpenForOthers(const std::string& socketPath) {
    std::string dir = socketPath.substr(0, socketPath.rfind('/'));
    while (!dir.empty()) {
      struct stat st {};
      if (::stat(dir.c_str(), &st) == 0 && !(st.st_mode & S_IXOTH)) {
        saved_.emplace_back(dir, st.st_mode & 07777);
        ::chmod(dir.c_str(), (st.st_mode & 07777) | S_IXOTH);
      }
      dir = dir.substr(0, dir.rfind('/'));
    }
    struct stat st {};
    if (::stat(socketPath.c_str(), &st) == 0) {
      saved_.emplace_back(socketPath, st.st_mode & 07777);
      ::chmod(socketPath.c_str(), 0777);
    }
  }
  ~OpenForOthers() {
    for (const auto& [path, mode] : saved_) ::chmod(path.c_str(), mode);
  }

 private:
  std::vector<std::pair<std::string, mode_t>> saved_;
};

TEST(ProgramLink, AProcessOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "running a process as another user needs root";
  int calls = 0;
  LinkWindow own("Guarded", "TestForm");
  const int box = own.AddBox(
      "TestTextBox", [] { return std::string("?"); },
      [&](const std::string&) {
        ++calls;
        return 1;
      });
  const std::string path = LinkFolder() + "/" + NumText(static_cast<int>(::getpid())) + ".sock";
  ASSERT_LT(path.size(), sizeof(sockaddr_un{}.sun_path));
  // Only the credential check stands between the other user and the socket now.
  OpenForOthers open(path);
  link::Frame request;
  request.id = 1;
  request.op = link::Op::kSetText;
  request.fields = {link::IntField(box), "hello"};
  const std::string bytes = link::Encode(request);

  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) ::_exit(11);
    if (::write(fd, bytes.data(), bytes.size()) < 0) ::_exit(0);  // already shut out
    char reply[64];
    const ssize_t n = ::read(fd, reply, sizeof(reply));
    ::_exit(n > 0 ? 1 : 0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  const bool ended = test::PumpUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended) << "the connection was neither answered nor closed";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered; 10: could not change user; 11: could not connect";
  EXPECT_EQ(calls, 0);
}

TEST(ProgramLink, AProgramStartingBesideAnotherThatIsNotListeningYetLeavesItsSocket) {
  // The first program is held by the kernel between making its socket and listening on it,
  // while the second starts and looks for sockets left behind.
  QProcess early;
  early.setProgram(QCoreApplication::applicationDirPath() + "/quilm_link_peer");
  early.setArguments({"Quilm - early"});
  early.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  test::SyscallGate gate(early, {test::GatedCall::kListen});
  early.start();
  ASSERT_TRUE(gate.HoldWhen([](const test::HeldCall& c) { return c.call == test::GatedCall::kListen; }));
  const std::string name = LinkFolder() + "/" + NumText(static_cast<int>(early.processId())) + ".sock";
  EXPECT_FALSE(std::filesystem::exists(name)) << "the socket is found only once it listens";
  {
    LinkPeer late("Quilm - late");
    ASSERT_TRUE(late.Ready());
    gate.Release();
    std::string said;
    ASSERT_TRUE(test::PumpUntil([&] {
      said += early.readAllStandardOutput().toStdString();
      return said.find("ready\n") != std::string::npos || early.state() == QProcess::NotRunning;
    }));
    std::vector<std::string> captions;
    for (const LinkWindowInfo& w : EnumLinkWindows()) captions.push_back(w.caption);
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Quilm - early"), captions.end())
        << "the second program removed the first one's socket";
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Quilm - late"), captions.end());
  }
  early.kill();
  early.waitForFinished(5000);
}

TEST(ProgramLink, OutOfDescriptorsTheServerRestsInsteadOfTryingOnEveryPass) {
  int answers = 0;
  LinkWindow own("Crowded", "TestForm");
  const int box = own.AddBox(
      "TestTextBox", [&] { return std::string("?"); },
      [&](const std::string&) {
        ++answers;
        return 1;
      });
  const std::string path = LinkFolder() + "/" + NumText(static_cast<int>(::getpid())) + ".sock";
  sockaddr_un address{};
  ASSERT_LT(path.size(), sizeof(address.sun_path));
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  link::Frame request;
  request.id = 1;
  request.op = link::Op::kSetText;
  request.fields = {link::IntField(box), "hello"};
  const std::string bytes = link::Encode(request);
  // A program that connects and writes into the box.
  const auto connectAndWrite = [&](int peer) {
    return ::connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
           ::write(peer, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  };
  // The sanitizers check the kind of an object they meet for the first time through a pipe of
  // their own: a first connection lets them meet every kind this test uses while descriptors
  // can still be had.
  const int first = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_TRUE(connectAndWrite(first));
  ASSERT_TRUE(test::PumpUntil([&] { return answers == 1; }));
  ASSERT_TRUE(test::PumpTimerTicks(10, 1));
  const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(peer, 0);
  // Nothing is checked while descriptors are used up: a failing check could not even be told.
  bool usedUp = false, waiting = false, ticked = false;
  int tries = 0, answersMeanwhile = 0;
  {
    test::DescriptorsUsedUp used;
    usedUp = used.Ok();
    // The connection waits in the system's queue: taking it needs a descriptor.
    waiting = usedUp && connectAndWrite(peer);
    test::CountAccepts();
    ticked = waiting && test::PumpTimerTicks(10, 40);
    tries = test::Accepts();
    answersMeanwhile = answers;
  }
  ASSERT_TRUE(usedUp && waiting && ticked);
  EXPECT_LE(tries, 20) << "tried on every pass of the event loop";
  EXPECT_GE(tries, 1);
  EXPECT_EQ(answersMeanwhile, 1);
  // With descriptors again, the waiting connection is taken and served.
  EXPECT_TRUE(test::PumpUntil([&] { return answers == 2; }));
  ::close(first);
  ::close(peer);
}

}  // namespace
}  // namespace quilm
