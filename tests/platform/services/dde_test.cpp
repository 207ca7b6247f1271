/*
 * Tests the DDE layer against a second program started through LinkPeer. The Client struct owns a
 * DdeSource that the peer holds conversations with, and a DdeLink it opens back toward the peer,
 * and it records each callback in order. The test drives the peer by setting text in the peer's
 * command box with SendSetText: text such as "dde-open:", "dde-exec:", "notify:" or "exit" makes
 * the peer act on DDE, and the call returns what the client answered. The peer writes each DDE
 * action it sees as a line in its log box, which LogOf reads back. A peer must be Ready before it
 * is driven, and a conversation must be open before executes reach the source.
 */
#include "platform/services/dde.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QLocalSocket>
#include <vector>

#include "core/numbers.h"
#include "core/strings.h"
#include "platform/services/link_wire.h"
#include "platform/services/program_link.h"
#include "tests/platform/services/link_peer.h"
#include "tests/support/pump.h"

namespace quilm {
namespace {

using test::LinkPeer;
using test::PumpUntil;

// The client's side: its main window is a source, its command box a destination.
struct Client {
  // The source answers for the name "Quilm" and the topic "QMCx"; the peer asks for the pair as
  // "name|topic".
  DdeSource source{"Quilm", "QMCx"};
  // The client's outgoing link to the peer, set up and ended only by the executes "T", "I", "C"
  // and "X".
  DdeLink back;
  std::vector<std::string> events;

  Client() {
    source.onLinkOpen = [this](bool&) { events.push_back("open"); };
    source.onLinkClose = [this] { events.push_back("close"); };
    source.onLinkError = [this](int n) { events.push_back("error " + NumText(n)); };
    // Setting cancel refuses the execute, and the peer's SendSetText then returns 0; every command
    // other than "bad" is accepted unless the "C" step fails.
    source.onLinkExecute = [this](const std::string& cmd, bool& cancel) {
      events.push_back("exec " + cmd);
      cancel = cmd == "bad";
      // rfind at position 0 is a prefix test: "Tpeer|chat" sets the topic to "peer|chat", and
      // "Icmd" sets the item to "cmd".
      if (cmd.rfind("T", 0) == 0) back.setLinkTopic(cmd.substr(1));
      if (cmd.rfind("I", 0) == 0) back.setLinkItem(cmd.substr(1));
      if (cmd == "C") {
        // Connect back to the caller's server, then make the one transfer at once; all of it
        // happens while the caller still waits for this execute.
        cancel = !back.setLinkMode(DdeLink::kManual) || !back.LinkPoke("?");
      }
      // Dropping to kNone closes the back link, which fires onLinkClose from inside the execute.
      if (cmd == "X") back.setLinkMode(DdeLink::kNone);
    };
    back.onLinkOpen = [this](bool&) { events.push_back("back open"); };
    back.onLinkClose = [this] { events.push_back("back close"); };
    back.onLinkNotify = [this] { events.push_back("back notify"); };
  }
  bool Saw(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }
};

// If the log text ends in a newline, the split can leave an empty last piece; it is dropped so
// that back() is the last real line.
std::vector<std::string> LogOf(const LinkPeer& peer) {
  auto lines = Split(GetLinkWindowText(peer.Log()), "\n");
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

TEST(Dde, AConversationDrivesTheSourceAndLinksBack) {
  Client client;
  LinkPeer peer("Dde Peer");
  ASSERT_TRUE(peer.Ready());
  const int cmd = peer.Command();

  // The result is 1 only when the peer got a conversation, and "open" shows the source saw it.
  EXPECT_EQ(SendSetText(cmd, "dde-open:quilm|qmcx"), 1) << "names compare without regard to case";
  EXPECT_EQ(client.events, std::vector<std::string>{"open"});
  EXPECT_EQ(client.source.ConversationCount(), 1);
  EXPECT_EQ(SendSetText(cmd, "dde-exec:~XPR"), 1);
  EXPECT_EQ(SendSetText(cmd, "dde-exec:bad"), 0) << "a refused execute fails at the caller";
  EXPECT_EQ(SendSetText(cmd, "dde-exec:"), 1) << "an empty execute is accepted";

  EXPECT_EQ(SendSetText(cmd, "dde-exec:Tpeer|chat"), 1);
  EXPECT_EQ(SendSetText(cmd, "dde-exec:Icmd"), 1);
  // The connection and the poke both run inside this execute; either one failing sets cancel, so a
  // result of 1 shows the back link opened and the poke went through.
  EXPECT_EQ(SendSetText(cmd, "dde-exec:C"), 1);
  EXPECT_TRUE(client.Saw("back open"));
  EXPECT_EQ(client.back.LinkMode(), DdeLink::kManual);
  EXPECT_TRUE(client.back.LinkExecute("LAme"));
  std::string value;
  EXPECT_TRUE(client.back.LinkRequest(value));
  // The request for item "cmd" brings back the text the peer sent in its earlier execute.
  EXPECT_EQ(value, "~XPR");
  client.back.setLinkItem("nothing");
  EXPECT_FALSE(client.back.LinkRequest(value)) << "an item the server does not have";
  EXPECT_FALSE(client.back.LinkExecute("refuse"));
  // The peer's log lists the back link's actions in the order they happened, including the item it
  // lacked and the execute it refused.
  EXPECT_EQ(LogOf(peer), (std::vector<std::string>{"link-open", "open", "poke:cmd=?", "exec:LAme",
                                                   "request:cmd", "request:nothing", "exec:refuse"}));

  // "X" ends the back link; the conversation itself stays until the caller ends it.
  EXPECT_EQ(SendSetText(cmd, "dde-exec:X"), 1);
  EXPECT_TRUE(client.Saw("back close"));
  EXPECT_FALSE(client.back.LinkExecute("late"));
  // The peer notices the close on its own schedule, so the events are pumped until its log ends
  // with it.
  EXPECT_TRUE(PumpUntil([&] { return LogOf(peer).back() == "close"; }));
  EXPECT_EQ(SendSetText(cmd, "dde-close"), 1);
  EXPECT_TRUE(PumpUntil([&] { return client.Saw("close"); }));
  EXPECT_EQ(client.source.ConversationCount(), 0);
}

TEST(Dde, TheOtherProgramGoingAwayEndsBothLinks) {
  Client client;
  LinkPeer peer("Dde Peer 2");
  ASSERT_TRUE(peer.Ready());
  ASSERT_EQ(SendSetText(peer.Command(), "dde-open:Quilm|QMCx"), 1);
  ASSERT_EQ(SendSetText(peer.Command(), "dde-exec:Tpeer|chat"), 1);
  ASSERT_EQ(SendSetText(peer.Command(), "dde-exec:C"), 1);
  ASSERT_EQ(client.back.LinkMode(), DdeLink::kManual);

  // The peer quits while handling "exit", so the send gets no answer and reports kLinkSendFailed.
  EXPECT_EQ(SendSetText(peer.Command(), "exit"), kLinkSendFailed);
  EXPECT_TRUE(PumpUntil([&] { return client.Saw("close") && client.Saw("back close"); }));
  // Losing the peer also resets the back link's mode without an explicit call.
  EXPECT_EQ(client.back.LinkMode(), DdeLink::kNone);
  EXPECT_FALSE(client.back.LinkExecute("anyone?"));
}

TEST(Dde, LinksThatCannotBeMade) {
  Client client;
  client.source.onLinkOpen = [](bool& cancel) { cancel = true; };
  LinkPeer peer("Dde Peer 3");
  ASSERT_TRUE(peer.Ready());
  // A source that cancels in onLinkOpen refuses the conversation, and the peer's open reports 0.
  EXPECT_EQ(SendSetText(peer.Command(), "dde-open:Quilm|QMCx"), 0) << "the source refused the conversation";
  EXPECT_EQ(SendSetText(peer.Command(), "dde-open:Quilm|Other"), 0) << "no such topic";
  EXPECT_EQ(client.source.ConversationCount(), 0);

  DdeLink link;
  bool closed = false;
  link.onLinkClose = [&] { closed = true; };
  struct Case {
    const char* topic;
    int mode;
  };
  // An empty topic, a server that does not exist, and modes other than the named ones each make
  // setLinkMode fail and leave the mode at kNone.
  for (const Case& c : {Case{"", 2}, Case{"nobody|none", 2}, Case{"peer|chat", 1}, Case{"peer|chat", 7}}) {
    link.setLinkTopic(c.topic);
    EXPECT_FALSE(link.setLinkMode(c.mode)) << c.topic << " " << c.mode;
    EXPECT_EQ(link.LinkMode(), DdeLink::kNone);
  }
  // With no link open, asking for kNone succeeds and, as the next check shows, fires no close.
  EXPECT_TRUE(link.setLinkMode(DdeLink::kNone)) << "ending no link is fine";
  EXPECT_FALSE(closed);
  EXPECT_FALSE(link.LinkExecute("x"));
}

TEST(Dde, ANotifyLinkHearsOnlyItsItem) {
  LinkPeer peer("Dde Peer 4");
  ASSERT_TRUE(peer.Ready());
  DdeLink link;
  int notified = 0;
  link.onLinkNotify = [&] { ++notified; };
  link.setLinkTopic("peer|chat");
  link.setLinkItem("status");
  ASSERT_TRUE(link.setLinkMode(DdeLink::kNotify));
  EXPECT_EQ(SendSetText(peer.Command(), "notify:other"), 1);
  EXPECT_EQ(SendSetText(peer.Command(), "notify:status"), 1);
  // Only the notice for "status" reaches the callback; the one for "other" is dropped.
  EXPECT_TRUE(PumpUntil([&] { return notified == 1; }));
  // A notice the peer sends afterwards arrives behind any for the other item.
  EXPECT_EQ(SendSetText(peer.Command(), "notify:status"), 1);
  EXPECT_TRUE(PumpUntil([&] { return notified == 2; }));
  // After a full round trip to the peer, no late notice has raised the count past 2.
  ASSERT_TRUE(test::PumpRoundTrip());
  EXPECT_EQ(notified, 2);
}

// Bytes that a conversation cannot read are reported and skipped; bytes that cannot even be
// framed end the conversation.
TEST(Dde, BadBytesOnAConversation) {
  Client client;
  QLocalSocket socket;
  // Connects straight to this program's own link server, whose socket is named by the process id:
  // pid 4242 gives "<LinkFolder>/4242.sock".
  socket.connectToServer(
      QString::fromStdString(LinkFolder() + "/" + NumText(static_cast<int>(::getpid())) + ".sock"));
  ASSERT_TRUE(socket.waitForConnected(2000));
  link::FrameReader replies;
  std::vector<link::Frame> got;
  // One read can carry several replies, so each read drains every frame the reader has completed.
  QObject::connect(&socket, &QLocalSocket::readyRead, [&] {
    const QByteArray bytes = socket.readAll();
    replies.Feed(std::string_view(bytes.constData(), bytes.size()));
    while (auto f = replies.Next()) got.push_back(*f);
  });
  auto send = [&](std::uint32_t id, link::Op op, std::vector<std::string> fields) {
    link::Frame f;
    f.id = id;
    f.op = op;
    f.fields = std::move(fields);
    socket.write(QByteArray::fromStdString(link::Encode(f)));
  };

  send(1, link::Op::kDdeOpen, {"Quilm|QMCx"});
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 1; }));
  // Field 0 of the reply is the result: 1 means the conversation opened.
  EXPECT_EQ(got[0].Int(0), 1);
  socket.write(QByteArray("\x00\x00\x00\x08\x09\x00\x00\x00\x02\x05\x00\x00", 12));  // unknown kind
  // An execute with no command field is answered with 0 and reported to onLinkError.
  send(3, link::Op::kDdeExecute, {});                                                // no command
  send(4, link::Op::kDdeExecute, {"*still here"});
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 3; }));
  // The frame of unknown kind got no reply, so the next reply carries id 3.
  EXPECT_EQ(got[1].id, 3u);
  EXPECT_EQ(got[1].Int(0), 0);
  EXPECT_EQ(got[2].id, 4u);
  EXPECT_EQ(got[2].Int(0), 1);
  // Each unreadable frame produces one "error 1" event, and the conversation keeps serving the
  // execute that follows.
  EXPECT_EQ(client.events, (std::vector<std::string>{"open", "error 1", "error 1", "exec *still here"}));

  // These four bytes read as a frame length that cannot be a frame, so the conversation ends and
  // its socket is disconnected.
  socket.write(QByteArray("\x7F\xFF\xFF\xFF", 4));
  EXPECT_TRUE(PumpUntil([&] { return client.Saw("close"); }));
  EXPECT_TRUE(PumpUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
}

}  // namespace
}  // namespace quilm
