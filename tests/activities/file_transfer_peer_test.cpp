// A transfer window against a peer that does not keep to the link over real sockets on
// 127.0.0.1: a receiver that never asks for the file or asks past its end, a sender that sends
// what is no transfer or a size near 10^18; and what the window says and leaves on disk then.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include "core/clock.h"
#include "platform/text_box.h"
#include "tests/activities/transfer_fixture.h"
#include "tests/support/activation.h"
#include "tests/support/keys.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

// A receiving end the test writes for: it takes the sender's connection and does what `start`
// says with it, and keeps what the sender sends.
class ScriptedReceiver {
 public:
  ScriptedReceiver(int port, std::function<void(TcpSocket&)> start) : start_(std::move(start)) {
    listener_.setLocalPort(port);
    listener_.Listen();
    listener_.onConnectionRequest = [this](long id) {
      socket_.Accept(id);
      listener_.Close();
      start_(socket_);
    };
    socket_.onDataArrival = [this](long) {
      std::string data;
      socket_.GetData(data);
      heard_ += data;
    };
  }
  const std::string& Heard() const { return heard_; }

 private:
  std::function<void(TcpSocket&)> start_;
  TcpSocket listener_, socket_;
  std::string heard_;
};

// Bytes that hold no message of the link: NULs, words and text, never a NUL-led word.
std::string Garbage(std::size_t n) {
  std::string s = "GET / HTTP/1.1\r\n";
  while (s.size() < n) s += std::string("\0\0", 2) + "xDATAy " + std::to_string(s.size());
  return s.substr(0, n);
}

// Counts the bytes that reach a window's socket, its own handler still taking them.
long& CountArrivals(FileTWindow& w) {
  auto counted = std::make_shared<long>(0);
  auto original = w.CS.onDataArrival;
  w.CS.onDataArrival = [counted, original](long n) {
    *counted += n;
    original(n);
  };
  return *counted;
}

TEST_F(TransferTest, ASenderGivesUpOnAReceiverThatNeverStarts) {
  WriteFile(From("f.bin"), Content(5000, 7));
  const std::string garbage = Garbage(42 * 1024);
  struct Row {
    const char* name;
    std::function<void(TcpSocket&)> start;
    std::size_t sends;  // bytes the receiver sends
    std::string told;
  };
  const Row rows[] = {
      {"silent", [](TcpSocket&) {}, 0,
       "Tranfer failed!\rThe other side did not start the transfer within a minute."},
      {"garbage", [&](TcpSocket& s) { s.SendData(garbage); }, garbage.size(),
       "Tranfer failed!\rWhat came from the other side for a minute was not a file transfer."},
      {"closes at once", [](TcpSocket& s) { s.Close(); }, 0,
       "Tranfer failed!\rThe other side closed the connection before the transfer started."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedReceiver peer(listenPort_, row.start);
    Script().AnswerMsgBox(vbOK);
    FileTWindow& s = *sender_;
    long& bytes = CountArrivals(s);
    Send("f.bin");
    if (row.told.find("closed") == std::string::npos) {
      // Connected, and what the receiver sent has been taken: the minute runs, on a fast clock.
      ASSERT_TRUE(PumpUntil([&] {
        return s.ST.Caption() == "Connection established." && bytes == static_cast<long>(row.sends);
      }));
      EXPECT_TRUE(s.Tmm.Enabled());
      s.Tmm.setInterval(1);
    }
    ASSERT_TRUE(PumpUntil([&] { return !sender_.Loaded(); }));
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].prompt, row.told);
    // The receiver heard an ordinary abort, and no file byte.
    if (row.told.find("closed") == std::string::npos) {
      ASSERT_TRUE(PumpUntil([&] { return peer.Heard() == kMsgAbort; }));
    }
    Script().Reset();
  }
}

TEST_F(TransferTest, AResumePastTheOfferedSizeIsAFailure) {
  const std::string content = Content(5000, 8);
  WriteFile(From("f.bin"), content);
  {
    SCOPED_TRACE("the file here is longer");
    const std::string longer = Content(10'000, 9);
    WriteFile(To("f.bin"), longer);
    Script().AnswerModal([](Form& form) { Click(static_cast<FileTRWindow&>(form).OP[1]); });  // Resume
    Script().AnswerMsgBox(vbOK);
    Script().AnswerMsgBox(vbOK);
    Listen("f.bin", content.size());
    Send("f.bin");
    ASSERT_TRUE(PumpUntil([&] { return BothGone(); }));
    ASSERT_EQ(Script().Asked().size(), 3u);
    EXPECT_EQ(
        Script().Asked()[1].prompt,
        "Tranfer failed!\rThe file here is longer than the one offered (10,000 of 5,000 bytes): it cannot "
        "be resumed.");
    EXPECT_EQ(Script().Asked()[2].prompt, "Other side closed connection.");
    EXPECT_FALSE(Asked(kCompletedQuestion));
    EXPECT_TRUE(ReadFile(To("f.bin")) == longer);
    Script().Reset();
  }
  {
    SCOPED_TRACE("the receiver asks past the end");
    ScriptedReceiver peer(listenPort_, [](TcpSocket& s) { s.SendData(kMsgReady + "10001"); });
    Script().AnswerMsgBox(vbOK);
    Send("f.bin");
    ASSERT_TRUE(PumpUntil([&] { return !sender_.Loaded(); }));
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(
        Script().Asked()[0].prompt,
        "Tranfer failed!\rThe other side asked for the file from byte 10,001, past its end (5,000 bytes): "
        "what it holds is not this file.");
    ASSERT_TRUE(PumpUntil([&] { return peer.Heard() == kMsgAbort; }));
  }
}

// The time at the existing file's question, and the samples of the progress clock, count in
// nothing: the last figure is the bytes this transfer moved over the time it took.
TEST_F(TransferTest, TheLastRateIsTheTransfersOwnBytesOverItsOwnTime) {
  double now = 1000;
  SetClockForTests([&now] { return now; });
  const std::string content = Content(400'000, 10);
  WriteFile(From("big.bin"), content);
  WriteFile(To("big.bin"), content.substr(0, 100'000));
  // READY passes, the first request is held: nothing moves until the test lets it.
  Relay relay(listenPort_, [](std::size_t n) { return n; });
  relay.HoldRequestsAfter(1);
  Script().AnswerModal([&now](Form& form) {
    now += 100;  // the user takes a while over the question
    Click(static_cast<FileTRWindow&>(form).OP[1]);
  });
  // 300,000 bytes in 2 seconds.
  Script().AnswerMsgBox(vbNo, [&] { EXPECT_EQ(receiver_->KBS.Caption(), "146.5 Kb/s"); });
  Script().AnswerMsgBox(vbOK, [&] { EXPECT_EQ(sender_->KBS.Caption(), "146.5 Kb/s"); });
  Listen("big.bin", content.size());
  Send("big.bin", relay.Port());
  ASSERT_TRUE(PumpUntil([&] { return relay.Holding(); }));
  now += 2;
  // The progress clocks sample the standstill, fast, before the whole file moves at once.
  receiver_->Tmm.setInterval(1);
  sender_->Tmm.setInterval(1);
  ASSERT_TRUE(PumpTimerTicks(1, 10));
  relay.Release();
  ASSERT_TRUE(PumpUntil([&] { return BothEnded() && Asked("File sent."); }));
  EXPECT_TRUE(ReadFile(To("big.bin")) == content);
  SetClockForTests({});
}

// The question comes up while the user may be typing: the Enter that ends a chat line, pressed
// in the real box as it opens, answers nothing, and nothing is opened.
TEST_F(TransferTest, AnEnterMeantForTheChatNeverOpensAReceivedFile) {
  std::vector<std::string> entered;
  Script().PressEnterInRealBoxes(entered);
  Script().AnswerMsgBox(vbNo);
  Listen("r.sh", 4);
  ScriptedSender peer(listenPort_, {kMsgStart, "DATA#!sh", kMsgDone});
  ASSERT_TRUE(PumpUntil([&] { return Ended(receiver_) && !Script().Asked().empty(); }));
  EXPECT_EQ(Script().Asked()[0].prompt, kCompletedQuestion);
  EXPECT_EQ(Script().Asked()[0].style & vbRaisedByOthers, vbRaisedByOthers);
  EXPECT_EQ(entered, std::vector<std::string>{"?"});
}

// Whatever program connects first while the window listens delivers the file (nothing proves
// the sender): the window and the question whether to open the file say where it came from.
TEST_F(TransferTest, TheWindowAndTheOpenQuestionSayWhereTheFileCameFrom) {
  Script().AnswerMsgBox(vbNo,
                        [&] { EXPECT_EQ(receiver_->Caption(), "File Transfer: alice, from 127.0.0.2"); });
  Listen("r.txt", 4);
  ScriptedSender peer(listenPort_, {kMsgStart, "DATAabcd", kMsgDone}, "127.0.0.2");
  ASSERT_TRUE(PumpUntil([&] { return Ended(receiver_) && !Script().Asked().empty(); }));
  ASSERT_EQ(Script().Asked().size(), 1u);
  // The window stays with the file's figures, and says where it came from.
  ASSERT_TRUE(receiver_.Loaded());
  EXPECT_EQ(receiver_->Caption(), "File Transfer: alice, from 127.0.0.2");
  EXPECT_EQ(
      Script().Asked()[0].prompt,
      "File tranfer completed!\rIt came from the address 127.0.0.2.\rDo you want to run/open the file?");
  EXPECT_EQ(ReadFile(To("r.txt")), "abcd");
}

// Any program may connect to the port a receiving window listens on, and time its failure to the
// user's typing: the failure is someone else's notice. The keys typed for the chat stay there, a
// space does not press its OK, and the window stays with its state until the notice is read.
TEST_F(TransferTest, AFailureAPeerTimesTakesNoKeysTypedForTheChat) {
  FormHolder<Form> chat;
  TextBox line(*chat);
  line.Move(0, 0, 3000, 300);
  Script().ShowRealBoxes(true);
  Script().AnswerMsgBoxLater();
  Listen("t.bin", 100);
  ASSERT_TRUE(ShowActivated(*chat));
  ASSERT_TRUE(FocusOn(line));
  {
    TcpSocket peer;
    peer.Connect("127.0.0.1", listenPort_);
    ASSERT_TRUE(PumpUntil([&] { return peer.State() == TcpSocket::sckConnected; }));
    peer.SendData(kMsgStart);
    peer.WaitSent(1000);
    peer.Close();
  }
  ASSERT_TRUE(PumpUntil([&] { return Script().RaisedBox() != nullptr; }));
  QMessageBox* box = Script().RaisedBox();
  EXPECT_EQ(box->text().toStdString().rfind("Tranfer failed!", 0), 0u) << box->text().toStdString();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == chat->Widget(); }));
  TypeKeys("abc ");
  // Keys that reach the box all the same go on to the line.
  QTest::keyClick(box, ' ');
  EXPECT_EQ(line.Text(), "abc  ");
  EXPECT_TRUE(Script().RaisedUp());
  // The window's own timers get their turns meanwhile: it stays all the same.
  ASSERT_TRUE(PumpTimerTicks(20, 5));
  ASSERT_TRUE(receiver_.Loaded());
  EXPECT_TRUE(receiver_->Visible());
  EXPECT_EQ(receiver_->ST.Caption(), kStClosed);
  // Read and closed: the window goes with it.
  QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  EXPECT_TRUE(PumpUntil([&] { return !receiver_.Loaded(); }));
}

TEST_F(TransferTest, WhatAPeerSendsIsToldAsWhatItIs) {
  {
    SCOPED_TRACE("a size near 10^18, then nothing");
    Script().AnswerMsgBox(vbOK);
    Listen("h.bin", 999'999'999'999'999'999);
    ScriptedSender peer(listenPort_, {kMsgStart, kMsgDone});
    ASSERT_TRUE(PumpUntil([&] { return !receiver_.Loaded(); }));
    EXPECT_EQ(Script().Asked()[0].prompt,
              "Tranfer failed!\rThe transfer ended early: 0 of 999,999,999,999,999,999 bytes.");
    // The failed transfer made the file and put nothing in it: it is not left behind.
    EXPECT_FALSE(std::filesystem::exists(To("h.bin")));
    Script().Reset();
  }
  {
    SCOPED_TRACE("42 KB that are no transfer");
    const std::string garbage = Garbage(42 * 1024);
    Script().AnswerMsgBox(vbOK);
    FileTWindow& r = Listen("g.bin", 5000);
    long& bytes = CountArrivals(r);
    ScriptedSender peer(listenPort_, {kMsgStart, garbage});
    ASSERT_TRUE(PumpUntil(
        [&] { return peer.Done() && bytes == static_cast<long>(kMsgStart.size() + garbage.size()); }));
    r.Tmm.setInterval(1);
    ASSERT_TRUE(PumpUntil([&] { return !receiver_.Loaded(); }));
    EXPECT_EQ(
        Script().Asked()[0].prompt,
        "Tranfer failed!\rWhat came from the other side for a minute was not a file transfer.\r0 of 5,000 "
        "bytes were transferred.");
    EXPECT_FALSE(std::filesystem::exists(To("g.bin")));
    Script().Reset();
  }
  {
    SCOPED_TRACE("a named pipe where the file goes");
    ASSERT_EQ(::mkfifo(To("p.bin").c_str(), 0600), 0);
    Script().AnswerMsgBox(vbOK);
    Listen("p.bin", 10);
    ScriptedSender peer(listenPort_, {});
    ASSERT_TRUE(PumpUntil([&] { return !Script().Asked().empty(); }));
    EXPECT_EQ(Script().Asked()[0].prompt, "Error saving file.\rNot a regular file");
    // Left as it was.
    struct stat st {};
    ASSERT_EQ(::stat(To("p.bin").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  }
}

}  // namespace
}  // namespace quilm::test
