// The file-transfer link engine where a transfer stops: a resume past the end, a peer that
// stops moving or sends what is no transfer, two receivers of one name, and sizes near 10^18.
#include <gtest/gtest.h>

#include "tests/activities/rules/link_pair.h"

namespace quilm::test {
namespace {

// A resume from just behind the end has nothing left to send and is complete; one further on
// means the other side holds more than the file: a failure, the other side told.
TEST(FileLinkEnd, AReadyPastTheEndIsAFailure) {
  struct Row {
    const char* position;
    std::vector<std::string> sent, messages;
  };
  const Row rows[] = {
      {"11", {kMsgStart, kMsgDone}, {"File sent."}},
      {"12",
       {kMsgAbort},
       {"Tranfer failed!\rThe other side asked for the file from byte 12, past its end (10 bytes): what it "
        "holds "
        "is not this file."}},
      {"5000", {kMsgAbort}, {}},
      {"99999999999999999", {kMsgAbort}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.position);
    MemDisk disk;
    disk.files["/f"] = "abcdefghij";
    LinkEnd end(disk);
    end.link.SetRole(LinkRole::Sender);
    end.link.path = "/f";
    end.link.SetSize("10", 0);
    end.link.Connected(0);
    end.link.Arrived(kMsgReady + row.position + kMsgData, 0);
    end.link.Arrived(kMsgOk, 0);
    EXPECT_EQ(end.socket.sent, row.sent);
    if (!row.messages.empty()) {
      EXPECT_EQ(end.host.messages, row.messages);
    } else {
      EXPECT_EQ(Heads(end.host.messages), std::vector<std::string>{"Tranfer failed!"});
    }
    EXPECT_EQ(end.host.closed, row.position == std::string("11") ? 0 : 1);
    EXPECT_LE(end.link.progress.xBytes, 10);
  }
}

// Counted in ticks of the progress timer, one a second.
TEST(FileLinkPair, ATransferThatStopsMovingIsGivenUp) {
  struct Row {
    const char* name;
    int steps;            // lock steps before the peer stops
    bool senderStops;     // else the receiver stops asking
    std::string garbage;  // what the stopped peer sends from then on, every tick
    const char* reason;
  };
  const std::string junk = "GET / HTTP/1.0\r\n" + std::string(40, '\0') + "\x01\x02";
  const Row rows[] = {
      {"the sender never starts", 0, true, "", "\rNothing came from the other side for a minute.\r"},
      {"the sender stops answering", 3, true, "", "\rNothing came from the other side for a minute.\r"},
      {"the sender sends what is no transfer", 3, true, junk,
       "\rWhat came from the other side for a minute was not a file transfer.\r"},
      {"the receiver stops asking", 3, false, "", "\rNothing came from the other side for a minute.\r"},
      // The minute runs from the connection: the receiver never asks for the file.
      {"the receiver never starts", -1, false, "",
       "\rThe other side did not start the transfer within a minute."},
      {"the receiver sends what is no transfer", -1, false, junk,
       "\rWhat came from the other side for a minute was not a file transfer."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LinkPair p;
    p.disk.files["/a/f"] = Bytes(8000);
    p.Prepare("/a/f", "/b/f");
    if (row.steps < 0) {
      p.sender.link.Connected(0);
    } else {
      p.Connect();
    }
    if (row.steps == 0) p.receiver.socket.outbox.clear();  // READY never reaches the sender
    for (int i = 0; i < row.steps; ++i) p.Step();
    LinkEnd& waiting = row.senderStops ? p.receiver : p.sender;
    LinkEnd& stopped = row.senderStops ? p.sender : p.receiver;
    stopped.socket.outbox.clear();
    EXPECT_TRUE(waiting.host.timer);
    // The tick that finds the last movement, then a minute of quiet; or a minute from the
    // connection.
    for (int i = row.steps < 0 ? 1 : 0; i < kStallTicks; ++i) {
      waiting.link.Arrived(row.garbage, 0);
      waiting.link.Tick();
    }
    EXPECT_TRUE(waiting.host.messages.empty());
    waiting.link.Tick();
    ASSERT_EQ(waiting.host.messages.size(), 1u);
    EXPECT_EQ(Heads(waiting.host.messages), std::vector<std::string>{"Tranfer failed!"});
    EXPECT_NE(waiting.host.messages[0].find(row.reason), std::string::npos) << waiting.host.messages[0];
    // The figures come with a transfer that started.
    EXPECT_EQ(waiting.host.messages[0].find(" of 8,000 bytes were transferred.") != std::string::npos,
              row.steps >= 0);
    EXPECT_EQ(waiting.socket.sent.back(), kMsgAbort);
    EXPECT_EQ(waiting.host.closed, 1);
    EXPECT_FALSE(waiting.host.timer);
  }
  // A transfer that moves between ticks, and a sender whose peer's user chooses what happens to
  // an existing file within the minute, are never given up.
  LinkPair p;
  p.disk.files["/a/f"] = Bytes(8000);
  p.disk.files["/b/f"] = "old";
  p.Prepare("/a/f", "/b/f");
  p.sender.link.Connected(0);
  for (int i = 1; i < kStallTicks; ++i) p.sender.link.Tick();
  p.receiver.host.existingAnswers = {0};
  p.receiver.link.Accepted();
  p.Step();
  for (int i = 0; i < 20; ++i) {
    for (int t = 1; t < kStallTicks; ++t) {
      p.sender.link.Tick();
      p.receiver.link.Tick();
    }
    p.Step();
  }
  p.RunWhole();
  EXPECT_EQ(p.receiver.host.messages, std::vector<std::string>{kCompleted});
  EXPECT_EQ(p.sender.host.messages, std::vector<std::string>{"File sent."});
}

// A chunk shorter than its place in the file says (a lying or broken sender) is never completed
// by the answer to a second request: no message of the link is written into the file.
TEST(FileLinkEnd, NudgeNeverAsksWhilePartOfAChunkWaits) {
  MemDisk disk;
  LinkEnd end(disk);
  end.link.SetRole(LinkRole::Receiver);
  end.link.path = "/f";
  end.link.SetSize("3000", 0);
  end.link.Accepted();
  end.link.Arrived(kMsgStart + kChunkHead + std::string(1024, 'a') + kChunkHead + std::string(500, 'b'), 0);
  const std::size_t sent = end.socket.sent.size();
  end.link.Nudge();
  EXPECT_EQ(end.socket.sent.size(), sent);
  end.link.Arrived(kMsgDone, 0);
  EXPECT_EQ(disk.files["/f"], std::string(1024, 'a'));
  for (int i = 0; i <= kStallTicks; ++i) end.link.Tick();
  EXPECT_EQ(Heads(end.host.messages), std::vector<std::string>{"Tranfer failed!"});
  EXPECT_EQ(disk.files["/f"], std::string(1024, 'a'));
}

// A name one receiving end holds is nobody else's: a second receiver of it asks for another
// name (and gives up without one), and the name is free again once the first link closes.
TEST(FileLinkPair, TwoReceiversNeverFillOneFile) {
  LinkPair first;
  first.disk.files["/a/f"] = Bytes(5000);
  first.Prepare("/a/f", "/b/f");
  first.Connect();
  first.Step();
  ASSERT_TRUE(PathBeingReceived("/b/f"));
  for (const std::deque<std::string>& names : {std::deque<std::string>{}, {"/b/f", "/b/g"}}) {
    MemDisk disk;
    LinkEnd second(disk);
    second.link.SetRole(LinkRole::Receiver);
    second.link.path = "/b/f";
    second.link.SetSize("5000", 0);
    second.host.names = names;
    second.link.Accepted();
    // Told, never asked about the file the first end is filling.
    EXPECT_TRUE(second.host.questions.empty());
    ASSERT_FALSE(second.host.messages.empty());
    EXPECT_EQ(second.host.messages[0],
              "The file /b/f is being received by another transfer: choose another name.");
    if (names.empty()) {
      EXPECT_EQ(second.socket.sent, std::vector<std::string>{kMsgAbort});
    } else {
      EXPECT_EQ(second.host.messages.size(), 2u);  // asked again for the same name
      EXPECT_EQ(second.link.path, "/b/g");
      EXPECT_EQ(second.socket.sent, std::vector<std::string>{kMsgReady + "1"});
      EXPECT_TRUE(PathBeingReceived("/b/g"));
    }
  }
  EXPECT_FALSE(PathBeingReceived("/b/g"));  // its end is gone
  first.RunWhole();
  EXPECT_EQ(first.receiver.host.messages, std::vector<std::string>{kCompleted});
  EXPECT_FALSE(PathBeingReceived("/b/f"));
}

TEST(FileLinkEnd, OffersOver4GiBKeepTheirSize) {
  MemDisk disk;
  LinkEnd end(disk);
  end.link.SetSize("5000000000", 0);
  EXPECT_EQ(end.link.Size(), 5'000'000'000);
  // Whole numbers: a double would make the first 10^18.
  end.link.SetSize("999999999999999999", 0);
  EXPECT_EQ(end.link.Size(), 999'999'999'999'999'999);
  end.link.SetSize("9999999999999999999", 0);  // more than a file can hold: no size
  EXPECT_EQ(end.link.Size(), 0);
}

// A close is no answer: an end whose peer goes before the transfer started, or before it said
// that the file arrived, says so instead of standing at "Closed.". The file made for it and
// left empty is not left behind.
TEST(FileLinkPair, APeerThatGoesEarlyIsToldOf) {
  struct Row {
    const char* name;
    int steps;          // lock steps before the peer goes
    bool receiverGoes;  // else the sender
    const char* told;
  };
  const Row rows[] = {
      {"the receiver, before READY", -1, true,
       "The other side closed the connection before the transfer started."},
      {"the sender, after READY", 0, false,
       "The other side closed the connection before the transfer started."},
      {"the sender, while the receiver's user is asked about the file there", -3, false,
       "The other side closed the connection before the transfer started."},
      {"the receiver, after DONE and before OK", -2, true,
       "The other side closed the connection without saying that the file arrived."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LinkPair p;
    p.disk.files["/a/f"] = "abc";
    p.Prepare("/a/f", "/b/f");
    if (row.steps == -3) {
      p.disk.files["/b/f"] = "old";
      p.receiver.host.existingAnswers = {0};  // Replace, too late
      p.receiver.host.whileAsked = [&p] { p.receiver.link.PeerClosed(); };
    }
    if (row.steps == -1) {
      p.sender.link.Connected(0);
    } else {
      p.Connect();
    }
    if (row.steps == -3) {
      EXPECT_EQ(p.disk.files["/b/f"], "old");
    }
    if (row.steps == -2) {
      // READY, START, a request, the chunk, a request: the sender answers DONE.
      p.Step();
      p.Step();
      p.Step();
      p.receiver.socket.outbox.clear();
      ASSERT_EQ(p.sender.socket.sent.back(), kMsgDone);
    }
    LinkEnd& waiting = row.receiverGoes ? p.sender : p.receiver;
    waiting.socket.outbox.clear();
    if (row.steps != -3) waiting.link.PeerClosed();
    ASSERT_EQ(waiting.host.messages.size(), 1u);
    EXPECT_NE(waiting.host.messages[0].find(row.told), std::string::npos) << waiting.host.messages[0];
    EXPECT_EQ(waiting.host.closed, 1);
  }
  EXPECT_EQ(PathBeingReceived("/b/f"), false);
}

TEST(FileLinkPair, AFailedStartLeavesNoEmptyFileAndKeepsOneThatWasThere) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed);
    LinkPair p;
    p.disk.files["/a/f"] = "abc";
    if (existed) p.disk.files["/b/f"] = "";
    p.Prepare("/a/f", "/b/f");
    p.receiver.host.existingAnswers = {1};  // Resume from its start
    p.Connect();
    p.sender.link.Stop();
    p.RunWhole();
    EXPECT_EQ(p.disk.files.count("/b/f"), existed ? 1u : 0u);
  }
}

}  // namespace
}  // namespace quilm::test
