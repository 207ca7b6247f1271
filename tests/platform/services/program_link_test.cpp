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
#include <vector>

#include "core/numbers.h"
#include "core/strings.h"
#include "platform/services/link_wire.h"
#include "tests/platform/services/link_peer.h"
#include "tests/support/pump.h"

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

}  // namespace
}  // namespace quilm
