// A chat server run by someone else: its log-in reply may only change the letter case of the
// alias sent, a reply in the middle of the session logs nobody in again, a log-in it never
// answers ends after a while, and nothing typed goes out as talk before the room is joined.
#include <QTcpServer>
#include <QTcpSocket>

#include "loopback/framing.h"
#include "tests/mainwin/session_fixture.h"
#include "tests/support/keys.h"
#include "web/account_window.h"

namespace quilm::test {
namespace {

using loopback::kSvcJoin;
using loopback::kSvcLogin;
using loopback::kSvcTalk;

// A chat server of the test's own: it takes one connection, reads what the client sends with the
// service side's strict reader, and writes only what the test tells it to.
class HandMadeServer {
 public:
  HandMadeServer() { EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0)); }
  int Port() const { return server_.serverPort(); }
  bool Accept() {
    if (!PumpUntil([&] { return server_.hasPendingConnections(); })) return false;
    peer_ = server_.nextPendingConnection();
    return true;
  }
  bool WaitFor(uint8_t service, int n = 1) {
    return PumpUntil([&] { return Count(service) >= n; });
  }
  int Count(uint8_t service) {
    Read();
    int n = 0;
    for (const loopback::Packet& p : got_) n += p.service == service ? 1 : 0;
    return n;
  }
  const std::vector<loopback::Packet>& Got() {
    Read();
    return got_;
  }
  void Write(const std::string& bytes) { peer_->write(bytes.data(), static_cast<qint64>(bytes.size())); }
  bool WaitClosed() {
    return PumpUntil([&] {
      Read();
      return peer_->state() == QAbstractSocket::UnconnectedState;
    });
  }

 private:
  void Read() {
    if (!peer_) return;
    const QByteArray bytes = peer_->readAll();
    reader_.Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    loopback::Packet p;
    while (reader_.Next(p) == loopback::PacketReader::Result::kPacket) got_.push_back(p);
  }
  QTcpServer server_;
  QTcpSocket* peer_ = nullptr;
  loopback::PacketReader reader_;
  std::vector<loopback::Packet> got_;
};

class ChatServerTest : public SessionTest {
 protected:
  // The log-on dialog's "Log On" as it leaves the session: alias "demo", the test's server.
  void ConnectAsDemo() {
    Session& s = TheSession();
    s.LogonID = s.OwnID = "demo";
    s.LoginCookie = "cookie";
    s.RoomName = "Lobby";
    s.ChatHost = "127.0.0.1";
    s.ChatPort = server_.Port();
    q_->ConnectChat();
    ASSERT_TRUE(server_.Accept());
    ASSERT_TRUE(server_.WaitFor(kSvcLogin));
    EXPECT_EQ(loopback::Fields(server_.Got()[0].body, loopback::kListSep)[0], "demo");
  }
  // The user name the account window is opened with from the log-on dialog's
  // "Change/Update account", as the user sees it there.
  static std::string AccountNameIn(LogonWindow& logon) {
    std::string name;
    Script().AnswerModal([&name](Form& form) {
      auto& account = static_cast<GetAcctWindow&>(form);
      name = account.User.Text();
      account.Hide();
    });
    EXPECT_TRUE(Click(logon.ChAc));
    return name;
  }
  // Types a line into the input line as the user does and presses Enter.
  void TypeLine(const std::string& line) {
    ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_End));
    TypeKeys(line);
    ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_Return));
  }

  HandMadeServer server_;  // outlives the window, which is unloaded in TearDown
};

struct ReplyCase {
  const char* name;
  const char* replied;  // the ID the server's log-in reply names (the alias sent is "demo")
  bool accepted;
};

class LogInReplyTest : public ChatServerTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(LogInReplyTest, TheChatIdMayChangeOnlyItsLetterCaseAndTheAccountKeepsWhatWasTyped) {
  const ReplyCase& row = GetParam();
  ConnectAsDemo();
  std::string alias, account;
  if (!row.accepted) {
    // The log-in ends: the log-on dialog comes up for the user to choose again.
    Script().AnswerModal([&](Form& form) {
      auto& logon = static_cast<LogonWindow&>(form);
      alias = logon.Names.Text();
      account = AccountNameIn(logon);
      Click(logon.Qt);
    });
  }
  server_.Write(loopback::LoginReply(loopback::WireEncode(row.replied), "darn", ""));
  if (row.accepted) {
    ASSERT_TRUE(server_.WaitFor(kSvcJoin));
    EXPECT_EQ(TheSession().OwnID, row.replied);
    EXPECT_EQ(q_->Caption(), MainCaption(row.replied));
    Script().AnswerModal([&](Form& form) {
      auto& logon = static_cast<LogonWindow&>(form);
      alias = logon.Names.Text();
      account = AccountNameIn(logon);
      Click(logon.Qt);
    });
    Logon()->Show(vbModal, q_);
  } else {
    ASSERT_TRUE(server_.WaitClosed());
    ASSERT_TRUE(PumpUntil([&] { return Script().Pending() == 0; }));
    EXPECT_TRUE(Shows("answered the log-in as \"" + std::string(row.replied) + "\", not as \"demo\""))
        << Shown();
    EXPECT_EQ(server_.Count(kSvcJoin), 0);
    EXPECT_EQ(TheSession().OwnID, "demo");
    EXPECT_EQ(TheSession().ReconnLeft, 0);
  }
  // The account is the one typed, whatever the chat server calls the user.
  EXPECT_EQ(alias, "demo");
  EXPECT_EQ(account, "demo");
  EXPECT_EQ(TheSession().LogonID, "demo");
  for (int i = 0; i < Logon()->Names.ListCount(); ++i) EXPECT_EQ(Logon()->Names.List(i), "demo");
}

INSTANTIATE_TEST_SUITE_P(Replies, LogInReplyTest,
                         ::testing::Values(ReplyCase{"Same", "demo", true},
                                           ReplyCase{"OtherCase", "DeMo", true},
                                           ReplyCase{"OtherName", "Hostile Room", false},
                                           ReplyCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatServerTest, ALogInReplyInTheSessionLogsNobodyInAgain) {
  const ConnectionId id = LogIn();
  ASSERT_EQ(Sent(id, SvcJoin), 1);
  for (const char* replied : {"alice", "Hostile Room", "ALICE", "alice", "x", "alice"})
    service_->Inject(id, loopback::LoginReply(replied, "darn", "a,b,c,d,e"));
  service_->Inject(id, loopback::Notice(0x25, "after the replies"));
  ASSERT_TRUE(PumpUntil([&] { return Shows("after the replies"); }));
  Flush(id);
  EXPECT_EQ(Sent(id, SvcJoin), 1);
  EXPECT_EQ(TheSession().OwnID, "alice");
  EXPECT_EQ(q_->Caption(), MainCaption("alice"));
  EXPECT_FALSE(Shows("answered the log-in"));
  EXPECT_TRUE(service_->IsOpen(id));
}

// A server that takes the connection and never answers the log-in.
TEST_F(ChatServerTest, AnUnansweredLogInEndsAndTheTypedLineWaitsInTheInputLine) {
  ConnectAsDemo();
  ASSERT_TRUE(Shows("Sending login information..."));
  TypeLine("hello room");
  EXPECT_EQ(q_->IPt.Text(), "hello room");
  EXPECT_EQ(q_->ST.Caption(), kLineWaitsForRoom);

  bool dialog = false;
  Script().AnswerModal([&](Form& form) {
    dialog = true;
    Click(static_cast<LogonWindow&>(form).Qt);
  });
  // The test's own pace for the wait's ticks: the wait is counted in them, not in time.
  q_->LogInWait.setInterval(1);
  ASSERT_TRUE(PumpUntil([&] { return dialog; }));
  EXPECT_TRUE(Shows("did not answer the log-in in 60 seconds"));
  ASSERT_TRUE(server_.WaitClosed());
  EXPECT_EQ(server_.Count(kSvcTalk), 0);
  EXPECT_EQ(server_.Got().size(), 1u);  // the log-in alone
  EXPECT_EQ(q_->IPt.Text(), "hello room");
}

// Between the log-in reply and the join's, talk still has no room; a command goes out, and once
// in the room the line the user kept goes as it is.
TEST_F(ChatServerTest, TalkWaitsForTheJoinsAnswer) {
  ConnectAsDemo();
  server_.Write(loopback::LoginReply("demo", "darn", "smile,wave"));
  ASSERT_TRUE(server_.WaitFor(kSvcJoin));
  TypeLine("hello room");
  EXPECT_EQ(q_->IPt.Text(), "hello room");
  // A command the user types is his to send; talk made by one still waits for the room.
  q_->IPt.setText("");
  TypeLine("/join Den");
  ASSERT_TRUE(server_.WaitFor(loopback::kSvcCommand));
  TypeLine("/smile");
  EXPECT_TRUE(Shows(kLineNotSent));
  // The log-in is answered: its wait is over.
  q_->LogInWait.setInterval(1);
  ASSERT_TRUE(PumpTimerTicks(1, 100));
  EXPECT_FALSE(Shows("did not answer"));

  server_.Write(loopback::JoinReply({"Lobby", "topic", "abcd", "", ""}, {loopback::UserItem("demo", "0")}));
  ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to Lobby!"); }));
  TypeLine("hello room");
  ASSERT_TRUE(server_.WaitFor(kSvcTalk));
  EXPECT_EQ(q_->IPt.Text(), "");
  EXPECT_NE(server_.Got().back().body.find("hello room"), std::string::npos);
  EXPECT_EQ(server_.Count(loopback::kSvcEmotion), 0);
}

// Users entering cost the same however many are in the room: the user list is drawn once for a
// read, not once for each change, and a full list takes no more and says so once.
TEST_F(ChatServerTest, ManyUsersEnteringDrawTheListOnceForEachRead) {
  const ConnectionId id = LogIn();
  const loopback::RoomFields lobby{"Lobby", "", "", "", ""};
  std::string enters;
  const int kUsers = 400;
  for (int i = 0; i < kUsers; ++i)
    enters += loopback::EnterNotice(lobby, loopback::UserItem("user" + std::to_string(1000 + i), "0"));
  const long before = q_->Users.Drawings();
  // One write of some 20 KB: the client takes it in a few reads (one a piece of 1 KB at the
  // most would still be under 40), where a drawing for each change would be over 400.
  service_->Inject(id, enters);
  ASSERT_TRUE(PumpUntil([&] { return Shows("user" + std::to_string(1000 + kUsers - 1) + " enters."); }));
  EXPECT_LT(q_->Users.Drawings() - before, kUsers / 10) << "for " << enters.size() << " bytes";
  EXPECT_EQ(q_->Users.ListCount(), 256);
  EXPECT_EQ(CountShown("The user list is full: it shows 256 users"), 1);
  // The list as drawn holds its rows: the user first, then the others in order.
  EXPECT_EQ(q_->Users.List(0), "alice");
  EXPECT_EQ(q_->Users.List(1), "user1000");
}

}  // namespace
}  // namespace quilm::test
