// The file-transfer link engine: two ends back to back with the byte stream cut every way, one
// row per message and failure, resuming and the existing-file choices.
#include <gtest/gtest.h>

#include <random>

#include "tests/activities/rules/link_pair.h"

namespace quilm::test {
namespace {

struct Cut {
  const char* name;
  std::function<std::size_t(std::size_t)> cut;
};

std::vector<Cut> Cuts() {
  auto gen = std::make_shared<std::mt19937>(7);
  return {{"whole", [](std::size_t n) { return n; }},
          {"one byte at a time", [](std::size_t) { return std::size_t{1}; }},
          {"random cuts", [gen](std::size_t n) { return 1 + (*gen)() % n; }}};
}

TEST(FileLinkPair, EverySizeArrivesWholeHoweverTheStreamIsCut) {
  for (const Cut& cut : Cuts()) {
    for (std::size_t size : {0u, 1u, 1023u, 1024u, 1025u, 2048u, 70'000u}) {
      SCOPED_TRACE(std::string(cut.name) + ", " + std::to_string(size) + " bytes");
      LinkPair p;
      const std::string content = Bytes(size);
      p.disk.files["/a/file.bin"] = content;
      p.Prepare("/a/file.bin", "/b/file.bin");
      p.Connect();
      p.Run(cut.cut);
      EXPECT_TRUE(p.disk.files["/b/file.bin"] == content);
      EXPECT_EQ(p.receiver.host.messages, std::vector<std::string>{kCompleted});
      EXPECT_EQ(p.sender.host.messages, std::vector<std::string>{"File sent."});
      // Both windows stay with the last word, over the final figures the boxes stood over.
      EXPECT_EQ(p.sender.host.closed, 0);
      EXPECT_EQ(p.receiver.host.closed, 0);
      EXPECT_EQ(p.sender.host.status, "File sent.");
      EXPECT_EQ(p.receiver.host.status, "File received.");
      EXPECT_TRUE(p.sender.link.Completed() && p.receiver.link.Completed());
      // READY, START, then one request per chunk and one for DONE, then OK; no abort anywhere.
      const std::size_t chunks = (size + 1023) / 1024;
      EXPECT_EQ(p.receiver.socket.sent.size(), 1 + chunks + 1 + 1);
      EXPECT_EQ(p.sender.socket.sent.size(), 1 + chunks + 1);
      for (const auto* end : {&p.sender, &p.receiver})
        for (const std::string& m : end->socket.sent) EXPECT_NE(m, kMsgAbort);
      EXPECT_EQ(p.receiver.link.progress.xBytes, static_cast<std::int64_t>(size));
    }
  }
}

TEST(FileLinkPair, MessagesOfAStepArriveJoinedOrSplit) {
  // The first chunk request and START; a READY whose digits come one read after another.
  LinkPair p;
  p.disk.files["/a/f"] = Bytes(5000);
  p.disk.files["/b/f"] = Bytes(1001).substr(0, 1000);
  p.disk.files["/b/f"] = p.disk.files["/a/f"].substr(0, 1000);
  p.Prepare("/a/f", "/b/f");
  p.receiver.host.existingAnswers = {1};
  p.Connect();
  ASSERT_EQ(p.receiver.socket.outbox, kMsgReady + "1001");
  // "\0READY\01" then "0", "0", "1": the held digits wait for the rest.
  p.sender.link.Arrived(p.receiver.socket.outbox.substr(0, 8), 0);
  EXPECT_TRUE(p.sender.link.HoldsReady());
  for (int i = 8; i < 11; ++i)
    p.sender.link.Arrived(p.receiver.socket.outbox.substr(static_cast<std::size_t>(i), 1), 0);
  p.receiver.socket.outbox.clear();
  p.sender.link.Settle(0);
  ASSERT_EQ(p.sender.socket.sent.back(), kMsgStart);
  p.Run([](std::size_t n) { return n; });
  EXPECT_TRUE(p.disk.files["/b/f"] == p.disk.files["/a/f"]);
  // The sender's first chunk held the file's bytes 1,001 to 2,024.
  EXPECT_TRUE(p.sender.socket.sent[1] == kChunkHead + p.disk.files["/a/f"].substr(1000, 1024));
}

TEST(FileLinkPair, AStopRightBehindAChunkIsNeverWrittenIntoTheFile) {
  for (std::size_t size : {3000u, 1500u}) {
    LinkPair p;
    const std::string content = Bytes(size);
    p.disk.files["/a/f"] = content;
    p.Prepare("/a/f", "/b/f");
    p.Connect();
    // READY and START go, the receiver asks, the sender answers with a chunk.
    p.Step();
    LinkPair::Move(p.receiver, p.sender, [](std::size_t n) { return n; });
    ASSERT_EQ(p.sender.socket.outbox.substr(0, 4), kChunkHead);
    // Deliver the first chunk and the request; the next chunk and the Stop behind it in one read.
    p.receiver.link.Arrived(p.sender.socket.outbox, 0);
    p.sender.socket.outbox.clear();
    p.sender.link.Arrived(p.receiver.socket.outbox, 0);
    p.receiver.socket.outbox.clear();
    p.sender.link.Stop();
    EXPECT_EQ(Heads(p.sender.host.messages), std::vector<std::string>{"You canceled the transfer"});
    p.receiver.link.Arrived(p.sender.socket.outbox, 0);
    const std::size_t second = std::min<std::size_t>(1024, size - 1024);
    EXPECT_TRUE(p.disk.files["/b/f"] == content.substr(0, 1024 + second));
    EXPECT_EQ(Heads(p.receiver.host.messages), std::vector<std::string>{"Other side closed connection."});
    EXPECT_EQ(p.receiver.host.closed, 1);
    EXPECT_EQ(p.sender.host.closed, 1);
  }
}

TEST(FileLinkPair, StoppedPartWayThenResumedGivesTheSameFile) {
  LinkPair p;
  const std::string content = Bytes(10'000, 3);
  p.disk.files["/a/f"] = content;
  p.Prepare("/a/f", "/b/f");
  p.Connect();
  // Five chunks, then the receiver's user stops.
  auto cut = [](std::size_t n) { return n; };
  for (int i = 0; i < 7; ++i) p.Step();
  p.receiver.link.Stop();
  p.Run(cut);
  EXPECT_EQ(Heads(p.receiver.host.messages), std::vector<std::string>{"You canceled the transfer"});
  EXPECT_EQ(Heads(p.sender.host.messages), std::vector<std::string>{"Other side closed connection."});
  const std::string partial = p.disk.files["/b/f"];
  ASSERT_GT(partial.size(), 0u);
  ASSERT_LT(partial.size(), content.size());

  LinkPair again;
  again.disk.files["/a/f"] = content;
  again.disk.files["/b/f"] = partial;
  again.Prepare("/a/f", "/b/f");
  again.receiver.host.existingAnswers = {1};  // Resume
  again.Connect();
  EXPECT_EQ(again.receiver.socket.sent[0], kMsgReady + std::to_string(partial.size() + 1));
  EXPECT_EQ(again.receiver.link.progress.xBytes, static_cast<std::int64_t>(partial.size()));
  again.Run([](std::size_t) { return std::size_t{3}; });
  EXPECT_TRUE(again.disk.files["/b/f"] == content);
  EXPECT_EQ(again.receiver.host.questions, std::vector<std::string>{ExistingFileQuestion(
                                               "/b/f", static_cast<std::int64_t>(partial.size()), "10000")});
}

TEST(FileLinkPair, TheExistingFileChoices) {
  const std::string content = Bytes(3000, 4);
  const std::string old = std::string(300, 'o');
  const std::string whole = content, longer = content + "x";
  const std::string kSenderTold =
      "Tranfer failed!\rThe other side closed the connection before the transfer started.";
  struct Row {
    const char* name;
    std::string existing;  // what /b/f holds at first
    std::deque<int> answers;
    std::deque<std::string> names;
    std::map<std::string, std::string> expected;  // the receiving side's files afterwards
    std::vector<std::string> receiverMessages, senderMessages;
  };
  const std::vector<Row> rows = {
      {"replace", old, {0}, {}, {{"/b/f", content}}, {kCompleted}, {"File sent."}},
      {"resume from a file as long", whole, {1}, {}, {{"/b/f", whole}}, {kCompleted}, {"File sent."}},
      // A longer file is no start of this one: a failure, said as such, the file left alone.
      {"resume from a longer file",
       longer,
       {1},
       {},
       {{"/b/f", longer}},
       {"Tranfer failed!\rThe file here is longer than the one offered (3,001 of 3,000 bytes): it cannot be "
        "resumed."},
       {"Other side closed connection."}},
      {"rename", old, {2}, {"  /b/g  "}, {{"/b/f", old}, {"/b/g", content}}, {kCompleted}, {"File sent."}},
      // An empty name and a name of another existing file ask again.
      {"rename asks again",
       old,
       {2, 2, 2, 3},
       {"", "/b/h"},
       {{"/b/f", old}, {"/b/h", "hh"}},
       {},
       {kSenderTold}},
      {"cancel", old, {3}, {}, {{"/b/f", old}}, {}, {kSenderTold}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LinkPair p;
    p.disk.files["/a/f"] = content;
    p.disk.files["/b/f"] = row.existing;
    p.disk.files["/b/h"] = "hh";
    p.Prepare("/a/f", "/b/f");
    p.receiver.host.existingAnswers = row.answers;
    p.receiver.host.names = row.names;
    p.Connect();
    p.RunWhole();
    for (const auto& [path, data] : row.expected) EXPECT_TRUE(p.disk.files[path] == data) << path;
    EXPECT_EQ(p.receiver.host.messages, row.receiverMessages);
    // The sender always learns how it ended; a receiver's own cancel needs no box.
    EXPECT_EQ(p.sender.host.messages, row.senderMessages);
    // Only a failure's box closes the window; a completed transfer's stays to be read.
    const bool failed = !row.receiverMessages.empty() && row.receiverMessages[0] != kCompleted;
    EXPECT_EQ(p.receiver.host.closed, failed ? 1 : 0);
  }
}

TEST(FileLinkPair, FilesThatCannotBeOpened) {
  {
    LinkPair p;
    p.disk.files["/a/f"] = "abc";
    p.disk.unopenable.insert("/a/f");
    p.Prepare("/a/f", "/b/f");
    p.Connect();
    p.RunWhole();
    // The reason is in the text, not only in the title.
    EXPECT_EQ(p.sender.host.messages, std::vector<std::string>{"Error opening file.\rPermission denied"});
    EXPECT_EQ(p.sender.host.titles, std::vector<std::string>{"Permission denied"});
    EXPECT_EQ(Heads(p.receiver.host.messages), std::vector<std::string>{"Other side closed connection."});
    EXPECT_EQ(p.sender.host.closed, 0);  // stays with "Closed."
    EXPECT_EQ(p.sender.host.status, kStClosed);
    EXPECT_EQ(p.receiver.host.closed, 1);
  }
  {
    LinkPair p;
    p.disk.files["/a/f"] = "abc";
    p.disk.unopenable.insert("/b/f");
    p.Prepare("/a/f", "/b/f");
    p.Connect();
    p.RunWhole();
    EXPECT_EQ(p.receiver.host.messages, std::vector<std::string>{"Error saving file.\rPermission denied"});
    EXPECT_EQ(p.receiver.host.titles, std::vector<std::string>{"Permission denied"});
    EXPECT_EQ(p.receiver.socket.sent, std::vector<std::string>{kMsgAbort});
    EXPECT_EQ(Heads(p.sender.host.messages), std::vector<std::string>{"Other side closed connection."});
    EXPECT_EQ(p.receiver.host.closed, 0);
  }
  // The disk fills up part-way, or every chunk was taken but the last bytes written behind
  // cannot reach the disk: the transfer fails on both sides, never as a success, and the
  // receiver's last word is an abort, never OK. One box says why and how much came.
  for (std::set<std::string> MemDisk::*failing : {&MemDisk::full, &MemDisk::failsOnFlush}) {
    LinkPair p;
    p.disk.files["/a/f"] = Bytes(4000);
    p.Prepare("/a/f", "/b/f");
    p.Connect();
    (p.disk.*failing).insert("/b/f");
    p.RunWhole();
    const std::string figures = failing == &MemDisk::full ? "0 of 4,000" : "4,000 of 4,000";
    EXPECT_EQ(p.receiver.host.messages,
              std::vector<std::string>{"Tranfer failed!\rThe file could not be saved: a write failed.\r" +
                                       figures + " bytes were transferred."});
    EXPECT_EQ(p.receiver.socket.sent.back(), kMsgAbort);
    EXPECT_EQ(Heads(p.sender.host.messages), std::vector<std::string>{"Other side closed connection."});
  }
}

TEST(FileLinkPair, StopAbortAndAVanishingPeer) {
  struct Row {
    const char* name;
    std::function<void(LinkPair&)> act;
    std::vector<std::string> sender, receiver;
  };
  const std::vector<Row> rows = {
      {"the sender stops",
       [](LinkPair& p) { p.sender.link.Stop(); },
       {"You canceled the transfer"},
       {"Other side closed connection."}},
      {"the receiver clicks the status text",
       [](LinkPair& p) { p.receiver.link.Abort(); },
       {"Other side closed connection."},
       {"Tranfer failed!"}},
      {"the sender vanishes mid-chunk",
       [](LinkPair& p) {
         // Half a chunk arrives, then the connection closes.
         p.receiver.link.Arrived(p.sender.socket.outbox.substr(0, 500), 0);
         p.sender.socket.outbox.clear();
         p.sender.socket.open = false;
         p.receiver.link.PeerClosed();
       },
       {},
       {"Tranfer failed!"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LinkPair p;
    p.disk.files["/a/f"] = Bytes(8000);
    p.Prepare("/a/f", "/b/f");
    p.Connect();
    for (int i = 0; i < 6; ++i) p.Step();
    ASSERT_EQ(p.receiver.link.XState(), FileLink::kTransferring);
    row.act(p);
    if (std::string(row.name).find("vanishes") == std::string::npos) p.RunWhole();
    EXPECT_EQ(Heads(p.sender.host.messages), row.sender);
    EXPECT_EQ(Heads(p.receiver.host.messages), row.receiver);
    // Every end says how much was transferred.
    for (const std::string& m : p.receiver.host.messages)
      EXPECT_NE(m.find(" of 8,000 bytes were transferred."), std::string::npos) << m;
    EXPECT_FALSE(p.receiver.file.IsOpen());
    EXPECT_FALSE(p.receiver.host.timer);
  }
}

// One end fed single messages, as a hostile or broken peer might send them.
TEST(FileLinkEnd, EachEndHandlesOnlyTheMessagesOfItsRole) {
  struct Row {
    const char* name;
    LinkRole role;
    std::string bytes;
    std::vector<std::string> sent;  // after READY (receiver) or nothing (sender)
    int xState;
    int closed;
    std::string file;  // the receiver's file afterwards
  };
  const std::string ready = kMsgReady + "1";
  const std::vector<Row> rows = {
      {"receiver: a request is not served from its own file", LinkRole::Receiver, kMsgData, {}, 0, 0, ""},
      {"receiver: START asks at once", LinkRole::Receiver, kMsgStart, {kMsgData}, -1, 0, ""},
      {"receiver: START twice asks once", LinkRole::Receiver, kMsgStart + kMsgStart, {kMsgData}, -1, 0, ""},
      {"receiver: a plain word", LinkRole::Receiver, "hello", {}, 0, 0, ""},
      {"receiver: an unknown NUL word", LinkRole::Receiver, std::string("\0WHAT\0", 6), {}, 0, 0, ""},
      {"receiver: OK", LinkRole::Receiver, kMsgOk, {}, 0, 0, ""},
      {"receiver: XD", LinkRole::Receiver, kMsgAbort, {}, 0, 1, ""},
      {"receiver: a chunk past the offered size",
       LinkRole::Receiver,
       kMsgStart + "DATA" + std::string(10, 'x') + "DATAy",
       {kMsgData, kMsgData, kMsgAbort},
       0,
       1,
       "xxxxxxxxxx"},
      {"sender: DONE is not a success", LinkRole::Sender, kMsgDone, {}, 0, 0, ""},
      {"sender: OK before DONE", LinkRole::Sender, kMsgOk, {}, 0, 0, ""},
      {"sender: START", LinkRole::Sender, kMsgStart, {}, 0, 0, ""},
      {"sender: a chunk", LinkRole::Sender, "DATAxyz", {}, 0, 0, ""},
      {"sender: a request before READY", LinkRole::Sender, kMsgData, {}, 0, 0, ""},
      {"sender: READY then a request",
       LinkRole::Sender,
       ready + kMsgData,
       {kMsgStart, "DATAabcdefghij"},
       -1,
       0,
       ""},
      {"sender: READY with no digits",
       LinkRole::Sender,
       kMsgReady + kMsgData,
       {kMsgStart, "DATAabcdefghij"},
       -1,
       0,
       ""},
      {"sender: READY 0",
       LinkRole::Sender,
       kMsgReady + "0" + kMsgData,
       {kMsgStart, "DATAabcdefghij"},
       -1,
       0,
       ""},
      {"sender: READY -5",
       LinkRole::Sender,
       kMsgReady + "-5" + kMsgData,
       {kMsgStart, "DATAabcdefghij"},
       -1,
       0,
       ""},
      {"sender: READY 4",
       LinkRole::Sender,
       kMsgReady + "4" + kMsgData,
       {kMsgStart, "DATAdefghij"},
       -1,
       0,
       ""},
      {"sender: READY past the end",
       LinkRole::Sender,
       kMsgReady + "99999999999999999999999" + kMsgData,
       {kMsgAbort},
       0,
       1,
       ""},
      {"sender: READY twice",
       LinkRole::Sender,
       ready + kMsgReady + "5" + kMsgData,
       {kMsgStart, "DATAabcdefghij"},
       -1,
       0,
       ""},
      {"sender: XD", LinkRole::Sender, kMsgAbort, {}, 0, 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemDisk disk;
    disk.files["/f"] = row.role == LinkRole::Sender ? "abcdefghij" : "";
    LinkEnd end(disk);
    end.link.SetRole(row.role);
    end.link.path = "/f";
    end.link.SetSize("10", 0);
    if (row.role == LinkRole::Sender) {
      end.link.Connected(0);
    } else {
      end.host.existingAnswers = {0};
      end.link.Accepted();
      ASSERT_EQ(end.socket.sent, std::vector<std::string>{ready});
      end.socket.sent.clear();
    }
    end.link.Arrived(row.bytes, 0);
    end.link.Settle(0);
    EXPECT_EQ(end.socket.sent, row.sent);
    EXPECT_EQ(end.link.XState(), row.xState);
    EXPECT_EQ(end.host.closed, row.closed);
    EXPECT_TRUE(end.host.opened.empty());
    if (row.role == LinkRole::Receiver) {
      EXPECT_EQ(disk.files["/f"], row.file);
    }
  }
}

TEST(FileLinkEnd, TheReceiverIgnoresAnAbortOnceItHandledDoneAndOpensOnlyWhenAsked) {
  for (bool open : {false, true}) {
    LinkPair p;
    p.disk.files["/a/f"] = "12345";
    p.Prepare("/a/f", "/b/f");
    p.receiver.host.openAnswer = open;
    p.Connect();
    p.RunWhole();
    EXPECT_EQ(p.receiver.host.opened, open ? std::vector<std::string>{"/b/f"} : std::vector<std::string>{});
    // The sender closed quietly: no abort went out after OK.
    EXPECT_NE(p.sender.socket.sent.back(), kMsgAbort);
    p.receiver.link.Arrived(kMsgAbort, 0);
    EXPECT_EQ(p.receiver.host.messages, std::vector<std::string>{kCompleted});
  }
}

TEST(FileLinkEnd, NudgeAsksAgainOnlyOnTheReceivingEndDuringATransfer) {
  LinkPair p;
  p.disk.files["/a/f"] = Bytes(5000);
  p.Prepare("/a/f", "/b/f");
  p.Connect();
  p.sender.link.Nudge();
  p.receiver.link.Nudge();  // not yet transferring
  EXPECT_TRUE(p.sender.socket.sent.empty());
  EXPECT_EQ(p.receiver.socket.sent.size(), 1u);
  p.Step();
  p.receiver.link.Nudge();
  EXPECT_EQ(p.receiver.socket.sent.back(), kMsgData);
  EXPECT_EQ(p.receiver.socket.sent.size(), 3u);
  // Two requests in flight: the chunks still land in order.
  p.RunWhole();
  EXPECT_TRUE(p.disk.files["/b/f"] == p.disk.files["/a/f"]);
}

TEST(FileLinkPair, AFileThatChangedSinceItWasOfferedIsNotSent) {
  for (std::size_t length : {3000u, 7000u}) {
    SCOPED_TRACE(length);
    LinkPair p;
    p.disk.files["/a/f"] = Bytes(length);
    p.Prepare("/a/f", "/b/f");
    p.sender.link.SetSize("5000", 0);
    p.receiver.link.SetSize("5000", 0);
    p.Connect();
    p.RunWhole();
    EXPECT_EQ(p.sender.host.messages,
              std::vector<std::string>{
                  "The file was not sent: it has changed since it was offered (it holds " +
                  GroupedNumber(static_cast<std::int64_t>(length)) + " bytes, the offer said 5,000)."});
    EXPECT_EQ(Heads(p.receiver.host.messages), std::vector<std::string>{"Other side closed connection."});
    EXPECT_EQ(p.sender.host.closed, 0);  // stays with "Closed."
    EXPECT_EQ(p.sender.host.status, kStClosed);
    EXPECT_EQ(p.disk.files["/b/f"], "");
  }
}

// A sender that ends before the size it offered: the receiver's file is never taken as whole.
TEST(FileLinkEnd, AShortTransferIsAFailureAndIsNeverOpened) {
  const std::string chunk = kChunkHead + std::string(1024, 'c');
  struct Row {
    const char* name;
    std::string bytes;  // from the sender after READY
    std::string message;
    std::size_t written;
  };
  const std::vector<Row> rows = {
      {"two chunks, then DONE", kMsgStart + chunk + chunk + kMsgDone,
       "Tranfer failed!\rThe transfer ended early: 2,048 of 5,000 bytes.", 2048},
      {"DONE at once", kMsgStart + kMsgDone, "Tranfer failed!\rThe transfer ended early: 0 of 5,000 bytes.",
       0},
      {"DONE without START", kMsgDone, "Tranfer failed!\rThe transfer ended early: 0 of 5,000 bytes.", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemDisk disk;
    LinkEnd end(disk);
    end.link.SetRole(LinkRole::Receiver);
    end.link.path = "/f";
    end.link.SetSize("5000", 0);
    end.link.Accepted();
    end.link.Arrived(row.bytes, 0);
    EXPECT_EQ(end.host.messages, std::vector<std::string>{row.message});
    EXPECT_TRUE(end.host.opened.empty());
    EXPECT_EQ(end.socket.sent.back(), kMsgAbort);
    for (const std::string& m : end.socket.sent) EXPECT_NE(m, kMsgOk);
    EXPECT_EQ(disk.files["/f"].size(), row.written);
    EXPECT_EQ(end.host.closed, 1);
  }
}

}  // namespace
}  // namespace quilm::test
