// The loopback chat service over real sockets on 127.0.0.1.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

#include "core/strings.h"
#include "loopback/notices.h"
#include "loopback/packets.h"
#include "loopback/service.h"
#include "tests/loopback/raw_client.h"

namespace quilm::loopback {
namespace {

using quilm::test::PumpUntil;
using test::RawClient;

// Shorthand for the fields of a packet's body.
std::vector<std::string> F(const Packet& p) {
  return Fields(p.body);
}

// Every test gets a fresh service started with ports given as 0, and reads the real ports back
// through ChatPort(), EventPort() and WebPort(). It has three accounts whose passwords are the ID
// plus "-pw". It has four rooms: Lobby:1 with a topic and a cam value, Small holding one user,
// Secret which is private, and Stage tied to the event ch/stage.
class LoopbackChat : public ::testing::Test {
 protected:
  void SetUp() override {
    ServiceOptions options;
    options.chatPort = options.eventPort = options.webPort = 0;
    // Kept short because BadInputClosesOnlyThatClient waits for a connection left holding an
    // unfinished packet to be closed.
    options.incompleteTimeoutMs = 300;
    options.splitGapMs = 50;
    service = std::make_unique<LoopbackService>(options);
    // Every log line lands in log, which Logged() searches.
    service->SetLog([this](const std::string& line) { log.push_back(line); });
    for (const char* id : {"alice", "bob", "carol"}) {
      Account a;
      a.id = id;
      a.password = std::string(id) + "-pw";
      service->AddAccount(a);
    }
    service->AddRoom(Room{"Lobby:1", "Talk here", "", "", "cam", 0, false});
    service->AddRoom(Room{"Small", "", "", "", "", 1, false});
    service->AddRoom(Room{"Secret", "", "", "", "", 0, true});
    service->AddRoom(Room{"Stage", "Guest talk", "", "ch/stage", "", 0, false});
    std::string error;
    ASSERT_TRUE(service->Start(&error)) << error;
  }

  // A client logged in under `id` with a cookie the web side issued.
  std::unique_ptr<RawClient> LogIn(const std::string& id) {
    // The cookie comes straight from IssueCookie, with no trip through the web port. The log-in
    // counts as accepted only when the reply's second field is non-empty, because a refusal leaves
    // that field empty or missing.
    auto c = std::make_unique<RawClient>();
    EXPECT_TRUE(c->Connect(service->ChatPort()));
    c->Send(kSvcLogin, id + "\x01" + service->IssueCookie(id));
    const auto reply = c->Next(kSvcLogin);
    EXPECT_TRUE(reply && F(*reply).size() >= 2 && !F(*reply)[1].empty()) << id;
    return c;
  }
  std::unique_ptr<RawClient> InRoom(const std::string& id, const std::string& room) {
    // Only checks that some join reply came back, whatever its status, so a refused join still
    // returns the client.
    auto c = LogIn(id);
    c->Send(kSvcJoin, room);
    EXPECT_TRUE(c->Next(kSvcJoin));
    return c;
  }
  // True when any log line so far contains part as a substring.
  bool Logged(const std::string& part) const {
    for (const std::string& line : log) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::string> log;  // outlives the service, which logs while it stops
  // Declared after log, so it is destroyed first.
  std::unique_ptr<LoopbackService> service;
};

TEST_F(LoopbackChat, TwoClientsChatInARoomAndPrivately) {
  auto alice = LogIn("alice");
  // The room is asked for in lower case and found anyway. The reply carries the stored spelling,
  // the room attributes, alice as the only user with value 0, and the room's cam value last.
  alice->Send(kSvcJoin, "lobby:1");
  const auto aliceJoin = alice->Next(kSvcJoin);
  ASSERT_TRUE(aliceJoin);
  EXPECT_EQ(F(*aliceJoin), (std::vector<std::string>{"Lobby:1", "Talk here", ".rmspace=0&.vc=0", "",
                                                     "alice\x02"
                                                     "0",
                                                     "", "cam"}));

  auto bob = LogIn("bob");
  bob->Send(kSvcJoin, "Lobby:1");
  const auto bobJoin = bob->Next(kSvcJoin);
  ASSERT_TRUE(bobJoin);
  // The joiner gets the whole list, alice then bob, while alice is sent a join packet holding only
  // bob.
  EXPECT_EQ(F(*bobJoin)[4],
            "alice\x02"
            "0\x01"
            "bob\x02"
            "0");
  const auto enter = alice->Next(kSvcJoin);
  ASSERT_TRUE(enter);
  EXPECT_EQ(F(*enter)[4],
            "bob\x02"
            "0");

  // Talk, with the sender's own data behind the text, comes back to everybody in the room.
  bob->Send(kSvcTalk, "Lobby:1\x01hello \xC3\xA9\xC0\x80\x1B[#7m");
  for (RawClient* c : {alice.get(), bob.get()}) {
    const auto talk = c->Next(kSvcTalk);
    ASSERT_TRUE(talk);
    EXPECT_EQ(F(*talk), (std::vector<std::string>{"Lobby:1", "bob", "hello \xC3\xA9", "\x1B[#7m"}));
  }
  alice->Send(kSvcEmote, "Lobby:1\x01waves");
  alice->Send(kSvcEmotion, "Lobby:1\x01smile");
  const auto emote = bob->Next(kSvcEmote);
  const auto emotion = bob->Next(kSvcEmotion);
  ASSERT_TRUE(emote && emotion);
  EXPECT_EQ(F(*emote), (std::vector<std::string>{"Lobby:1", "alice", "waves"}));
  // An emotion sent as "smile" reaches the others as "smiles".
  EXPECT_EQ(F(*emotion), (std::vector<std::string>{"Lobby:1", "alice", "smiles"}));

  // The service's emotions typed as commands ("/wave", "/hug bob") reach the whole room, the
  // target's name between the markers the clients turn into their name style.
  struct Case {
    std::string command, text;
  };
  // alice also receives her own emotion. Taking it here keeps the loop below from reading it as
  // the answer to "wave".
  ASSERT_TRUE(alice->Next(kSvcEmotion));  // her own "smiles" first
  // Command names ignore case. A target is wrapped in the escape markers, and "hug" with no target
  // falls back to "everyone".
  const Case cases[] = {
      {"wave", "waves"},
      {"WAVE bob", "waves at \x1B[%m\x1B[38m\x1B[1mbob\x1B[*m\x1B[36m\x1B[x1m"},
      {"hug bob", "hugs \x1B[%m\x1B[38m\x1B[1mbob\x1B[*m\x1B[36m\x1B[x1m"},
      {"hug", "hugs everyone"},
  };
  for (const Case& c : cases) {
    alice->Send(kSvcCommand, c.command);
    for (RawClient* to : {alice.get(), bob.get()}) {
      const auto line = to->Next(kSvcEmotion);
      ASSERT_TRUE(line) << c.command;
      EXPECT_EQ(F(*line), (std::vector<std::string>{"Lobby:1", "alice", c.text})) << c.command;
    }
  }

  // Private messages reach users in the room and elsewhere; the sender is the session's ID.
  auto carol = InRoom("carol", "Elsewhere");
  // The first field is a claimed sender, but both messages arrive from alice, and the target "BOB"
  // comes out as bob. The 0xC0 0x80 pairs in the second text split it into three more fields.
  alice->Send(kSvcPM,
              "alice\x01"
              "BOB\x01psst");
  alice->Send(kSvcPM,
              "mallory\x01"
              "carol\x01\xC0\x80"
              " \xC0\x80T1");
  const auto toBob = bob->Next(kSvcPM);
  const auto toCarol = carol->Next(kSvcPM);
  ASSERT_TRUE(toBob && toCarol);
  EXPECT_EQ(F(*toBob), (std::vector<std::string>{"alice", "bob", "psst"}));
  EXPECT_EQ(F(*toCarol), (std::vector<std::string>{"alice", "carol", "", " ", "T1"}));

  // Away notices go to the room; the whiteboard too, its data unchanged.
  bob->Send(kSvcAway,
            "Lobby:1\xC0\x80"
            "2\xC0\x80"
            "at lunch \xE9");
  const auto away = alice->Next(kSvcAway);
  ASSERT_TRUE(away);
  EXPECT_EQ(F(*away), (std::vector<std::string>{"bob", "Lobby:1", "2", "at lunch \xE9"}));
  // A stroke is sent with no room or sender. The service adds both in front of the value and the
  // data, and the sender gets it back too.
  alice->Send(kSvcGraffiti,
              "3\xC0\x80"
              "1\x01"
              "2\x01"
              "3");
  const auto stroke = bob->Next(kSvcGraffiti);
  ASSERT_TRUE(stroke);
  EXPECT_EQ(F(*stroke), (std::vector<std::string>{"Lobby:1", "alice", "3",
                                                  "1\x01"
                                                  "2\x01"
                                                  "3"}));
  EXPECT_TRUE(alice->Next(kSvcGraffiti));

  // Leaving: a move to another room and a dropped connection both tell the room.
  bob->Send(kSvcCommand, "join Elsewhere");
  const auto left = alice->Next(kSvcLeave);
  ASSERT_TRUE(left);
  EXPECT_EQ(F(*left), (std::vector<std::string>{"Lobby:1", "bob"}));
  EXPECT_TRUE(carol->Next(kSvcJoin));  // bob enters carol's room
  // Logging out closes bob's connection, and the room he was in then hears that he left. alice, in
  // another room, stays connected.
  bob->Send(kSvcCommand, "logout");
  EXPECT_TRUE(bob->WaitClosed());
  const auto bobGone = carol->Next(kSvcLeave);
  ASSERT_TRUE(bobGone);
  EXPECT_EQ(F(*bobGone)[1], "bob");
  EXPECT_TRUE(alice->packets.size() > 0 && !alice->closed);
}

// The cookie secret lives in a file under a temporary folder. A second service pointed at the same
// file must accept a cookie issued by the first one after the first is gone.
TEST(LoopbackRestart, ACookieOutlivesTheServiceThatIssuedIt) {
  const QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ServiceOptions options;
  options.chatPort = options.eventPort = options.webPort = 0;
  options.cookieKeyFile = (dir.path() + "/state/cookie-secret").toStdString();
  Account alice;
  alice.id = "alice";
  alice.password = "pw";
  std::string cookie;
  {
    // Destroyed at the end of this block, before the second service starts.
    LoopbackService first(options);
    first.AddAccount(alice);
    ASSERT_TRUE(first.Start());
    cookie = first.IssueCookie("alice");
  }
  // 0x0077 covers the group and other bits of QFileDevice permissions, so any access beyond the
  // owner fails.
  EXPECT_EQ((QFile(QString::fromStdString(options.cookieKeyFile)).permissions() & 0x0077).toInt(), 0)
      << "only the owner reads the secret";
  LoopbackService second(options);
  second.AddAccount(alice);
  ASSERT_TRUE(second.Start());
  RawClient c;
  ASSERT_TRUE(c.Connect(second.ChatPort()));
  c.Send(kSvcLogin, "alice\x01" + cookie);
  const auto reply = c.Next(kSvcLogin);
  ASSERT_TRUE(reply);
  ASSERT_GE(F(*reply).size(), 2u);
  EXPECT_FALSE(F(*reply)[1].empty()) << "the log-in is accepted";
}

// A join before any log-in is refused with kStatusRefused.
TEST_F(LoopbackChat, RefusalsUseTheStatusesTheClientKnows) {
  RawClient stranger;
  ASSERT_TRUE(stranger.Connect(service->ChatPort()));
  stranger.Send(kSvcJoin, "Lobby:1");
  const auto early = stranger.Next(kSvcJoin);
  ASSERT_TRUE(early);
  EXPECT_EQ(early->status, kStatusRefused);
  // A cookie the web side never issued, or one issued for another account, is refused with a
  // log-in reply that has no word list.
  stranger.Send(kSvcLogin, "alice\x01Y=v=1&n=guess; T=z=guess");
  stranger.Send(kSvcLogin, "alice\x01" + service->IssueCookie("bob"));
  // Both refusals keep a first field but leave the second empty or absent, which is the difference
  // LogIn checks for.
  for (int i = 0; i < 2; ++i) {
    const auto refused = stranger.Next(kSvcLogin);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(F(*refused)[0].empty());
    EXPECT_TRUE(F(*refused).size() < 2 || F(*refused)[1].empty());
  }
  // Neither the guessed cookie nor any part of it reaches the log.
  EXPECT_FALSE(Logged("Y=v=1"));
  EXPECT_FALSE(Logged("guess"));

  // alice fills Small, whose limit is one user, so bob's join there is refused as full.
  auto alice = InRoom("alice", "Small");
  auto bob = InRoom("bob", "Lobby:1");
  // Every case is sent by bob from Lobby:1. The invite and ask commands are answered as invite and
  // command packets.
  const struct {
    std::string what;
    uint8_t service;
    std::string body;
    uint8_t replyService;
    uint16_t status;
  } cases[] = {
      {"room full", kSvcJoin, "Small", kSvcJoin, kStatusRoomFull},
      {"private room", kSvcJoin, "Secret", kSvcJoin, kStatusRoomPrivate},
      {"talk elsewhere", kSvcTalk, "Small\x01hi", kSvcTalk, kStatusNotInRoom},
      {"no separator", kSvcTalk, "Lobby:1 hi", kSvcTalk, kStatusBadFormat},
      {"offline target", kSvcPM, "bob\x01nobody\x01hi", kSvcPM, kStatusNotOnline},
      {"bad room name", kSvcJoin, "  ", kSvcJoin, kStatusBadRoom},
      {"room name too long", kSvcJoin, std::string(70, 'r'), kSvcJoin, kStatusRoomNameTooLong},
      {"invite offline", kSvcCommand, "invite nobody", kSvcInvite, kStatusNotOnline},
      {"ask outside an event", kSvcCommand, "ask why?", kSvcCommand, kStatusRefused},
  };
  for (const auto& c : cases) {
    bob->Send(c.service, c.body);
    const auto reply = bob->Next(c.replyService);
    ASSERT_TRUE(reply) << c.what;
    EXPECT_EQ(reply->status, c.status) << c.what;
  }
  // None of the refusals moved bob out of his room.
  EXPECT_EQ(service->RoomOf(service->FindClient("bob")), "Lobby:1");

  // Asking for the room one is in gives the "already in" reply with the list one field later.
  bob->Send(kSvcCommand, "join LOBBY:1");
  const auto already = bob->Next(kSvcJoin);
  ASSERT_TRUE(already);
  EXPECT_EQ(already->status, kStatusAlreadyIn);
  EXPECT_EQ(F(*already)[0], "bob");
  EXPECT_EQ(F(*already)[5],
            "bob\x02"
            "0");

  // An invitation opens the private room to the invited user.
  auto carol = InRoom("carol", "Secret");  // refused: not invited
  EXPECT_EQ(service->RoomOf(service->FindClient("carol")), "");
  // A join sent as a command is refused with a command packet, not a join packet.
  alice->Send(kSvcCommand, "join Secret");  // alice is not invited either
  EXPECT_EQ(alice->Next(kSvcCommand)->status, kStatusRoomPrivate);
  // The room is opened briefly through the service's tables so alice can enter, then closed again,
  // so that only the invitation can admit carol.
  service->Tables().FindRoom("Secret")->isPrivate = false;
  alice->Send(kSvcCommand, "join Secret");
  ASSERT_TRUE(alice->Next(kSvcJoin));
  service->Tables().FindRoom("Secret")->isPrivate = true;
  alice->Send(kSvcCommand, "invite carol");
  const auto invite = carol->Next(kSvcInvite);
  ASSERT_TRUE(invite);
  EXPECT_EQ(F(*invite)[1], "Secret");
  EXPECT_EQ(F(*invite)[2], "alice");
  // After the invitation the same join gets kStatusOK.
  carol->Send(kSvcJoin, "Secret");
  const auto joined = carol->Next(kSvcJoin);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->status, kStatusOK);
}

// Each bad client runs beside two working ones. It must be closed with its log line while alice
// and bob go on talking.
TEST_F(LoopbackChat, BadInputClosesOnlyThatClient) {
  std::string withNul = MakePacket(kSvcTalk, "Lobby:1\x01hi");
  withNul.back() = '\0';
  std::string longer = MakePacket(kSvcTalk, "Lobby:1\x01hi");
  // Byte 15 is the low byte of the body length, now 50 for a body of 10 bytes.
  longer[15] = 50;
  const struct {
    const char* what;
    std::string bytes;
    bool stopWriting;
    const char* logged;
  } cases[] = {
      {"wrong marker", "HELO there\r\n", false, "wrong packet marker"},
      {"body not text", withNul, false, "not valid text"},
      {"length past the next packet", longer + MakePacket(kSvcPing, ""), false, "runs past"},
      {"length past what arrives", longer, false, "unfinished"},
      {"truncated header", MakePacket(kSvcPing, "").substr(0, 9), true, "unfinished packet"},
  };
  auto alice = InRoom("alice", "Lobby:1");
  auto bob = InRoom("bob", "Lobby:1");
  for (const auto& c : cases) {
    // Clearing the log makes Logged() match only this case's lines.
    log.clear();
    RawClient bad;
    ASSERT_TRUE(bad.Connect(service->ChatPort())) << c.what;
    bad.Write(c.bytes);
    // Only the truncated header stops writing. The long length claim is closed by the service
    // without that.
    if (c.stopWriting) bad.ShutdownWrite();
    EXPECT_TRUE(bad.WaitClosed()) << c.what;
    EXPECT_TRUE(PumpUntil([&] { return Logged(c.logged); })) << c.what;
    // The others chat on.
    bob->Send(kSvcTalk, std::string("Lobby:1\x01") + c.what);
    const auto line = alice->Next(kSvcTalk);
    ASSERT_TRUE(line) << c.what;
    EXPECT_EQ(F(*line)[2], c.what);
  }
  // A logged-in client that goes bad leaves its room like any other.
  auto carol = InRoom("carol", "Lobby:1");
  // A logged-in client sending a wrong marker is closed, and its room hears it leave.
  carol->Write("YCHX");
  EXPECT_TRUE(carol->WaitClosed());
  const auto left = alice->Next(kSvcLeave);
  ASSERT_TRUE(left);
  EXPECT_EQ(F(*left)[1], "carol");
}

// Users of one room leaving at the same moment: each departure is told to the others while
// their own connections are going away, so a send may find its socket closed under it.
TEST_F(LoopbackChat, ManyClientsOfOneRoomClosingAtOnce) {
  // Three rounds of 24 new accounts, with IDs such as user0x5, all joining Lobby:1.
  constexpr int kClients = 24;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kClients; ++i) {
      const std::string id = "user" + std::to_string(round) + "x" + std::to_string(i);
      Account a;
      a.id = id;
      service->AddAccount(a);
      clients.push_back(InRoom(id, "Lobby:1"));
    }
    // Everybody talks, so every connection has output on its way when the others close.
    for (auto& c : clients) c->Send(kSvcTalk, "Lobby:1\x01" + std::string(2000, 'w'));
    // One talk arriving shows traffic is flowing. With 24 senders of 2000 bytes each, every
    // connection still has at least 48000 bytes of talk to receive.
    ASSERT_TRUE(clients.front()->Next(kSvcTalk));
    // Destroying every client closes all their sockets together, and the service must then drop
    // each connection.
    clients.clear();
    ASSERT_TRUE(PumpUntil([&] { return service->Connections().empty(); })) << "round " << round;
  }
  // The service still serves.
  auto alice = InRoom("alice", "Lobby:1");
  auto bob = InRoom("bob", "Lobby:1");
  bob->Send(kSvcTalk, "Lobby:1\x01still here");
  const auto talk = alice->Next(kSvcTalk);
  ASSERT_TRUE(talk);
  EXPECT_EQ(F(*talk)[2], "still here");
}

TEST_F(LoopbackChat, ASecondLogInEndsTheFirstAfterTellingIt) {
  // Keeps the first connection ID seen, which is the older alice session; 0 stands for none yet.
  ConnectionId first = 0;
  service->onConnected = [&](ConnectionId id) {
    if (!first) first = id;
  };
  auto older = InRoom("alice", "Lobby:1");
  auto bob = InRoom("bob", "Lobby:1");
  // Even a reply that waits for its time reaches the session that is being ended.
  service->DelayReplies(first, 100);
  // ALICE matches the same account whatever the case, and the surviving session's chat ID stays
  // alice.
  auto newer = LogIn("ALICE");
  const auto notice = older->Next(kSvcNotice02);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->body, "You have logged in from another place.");
  EXPECT_TRUE(older->WaitClosed());
  const auto left = bob->Next(kSvcLeave);
  ASSERT_TRUE(left);
  EXPECT_EQ(F(*left)[1], "alice");
  EXPECT_FALSE(newer->closed);
  EXPECT_EQ(service->ChatIdOf(service->FindClient("alice")), "alice");
}

TEST_F(LoopbackChat, ScriptInjectsSplitsDelaysRecordsAndCloses) {
  // Tracks the newest connection, which right after LogIn is alice's.
  ConnectionId last = 0;
  service->onConnected = [&](ConnectionId id) { last = id; };
  auto alice = LogIn("alice");
  const ConnectionId id = last;
  ASSERT_NE(id, 0);
  EXPECT_EQ(service->FindClient("ALICE"), id);
  EXPECT_EQ(service->ChatIdOf(id), "alice");

  // Record: every packet the client sent, in order.
  alice->Send(kSvcPing, "");
  alice->Send(kSvcJoin, "Lobby:1");
  ASSERT_TRUE(alice->Next(kSvcJoin));
  // Received lists what the client sent: the log-in, the ping and the join.
  const std::vector<Packet> sent = service->Received(id);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].service, kSvcLogin);
  EXPECT_EQ(sent[1].service, kSvcPing);
  EXPECT_EQ(sent[2].body, "Lobby:1");

  // Inject any packet, framed or not.
  const std::string mail = MailCount("3");
  // Inject writes the given bytes as they are, here a whole mail-count packet.
  service->Inject(id, mail);
  const auto injected = alice->Next(kSvcMailCount);
  ASSERT_TRUE(injected);
  EXPECT_EQ(injected->body, "3");

  // Split: the next writes arrive in pieces cut at the offsets asked for.
  const size_t readsBefore = alice->reads.size();
  // Offsets 3 and 10 cut the next 24-byte write, a 16-byte header plus "split me", into reads of
  // 3, 7 and 14 bytes.
  service->SplitWrites(id, {3, 10});
  service->Inject(id, MakePacket(kSvcNotice25, "split me"));
  ASSERT_TRUE(alice->Next(kSvcNotice25));
  ASSERT_EQ(alice->reads.size(), readsBefore + 3);
  EXPECT_EQ(alice->reads[readsBefore].size(), 3u);
  EXPECT_EQ(alice->reads[readsBefore + 1].size(), 7u);
  EXPECT_EQ(alice->reads[readsBefore + 2].size(), 14u);

  // Delay: replies wait as long as asked, and keep their order.
  service->DelayReplies(id, 150);
  QElapsedTimer timer;
  timer.start();
  alice->Send(kSvcTalk, "Lobby:1\x01one");
  alice->Send(kSvcTalk, "Lobby:1\x01two");
  const auto one = alice->Next(kSvcTalk);
  const auto two = alice->Next(kSvcTalk);
  ASSERT_TRUE(one && two);
  EXPECT_GE(timer.elapsed(), 150);
  EXPECT_EQ(F(*one)[2], "one");
  EXPECT_EQ(F(*two)[2], "two");
  service->DelayReplies(id, 0);

  // Close.
  EXPECT_TRUE(service->CloseConnection(id));
  EXPECT_TRUE(alice->WaitClosed());
  EXPECT_FALSE(service->IsOpen(id));
  EXPECT_EQ(service->Received(id).size(), 5u);  // kept after the close
}

TEST_F(LoopbackChat, ABuddyListFetchedAgainIsFollowedByWhoIsOnLine) {
  // Adding an account whose ID already exists replaces it, giving carol alice as a buddy.
  Account carolAccount = *service->Tables().FindAccount("carol");
  carolAccount.buddies = {"alice"};
  service->AddAccount(carolAccount);
  auto alice = LogIn("alice");
  const std::string cookie = service->IssueCookie("carol");
  RawClient carol;
  ASSERT_TRUE(carol.Connect(service->ChatPort()));
  carol.Send(kSvcLogin, "carol\x01" + cookie);
  const auto atLogIn = carol.Next(kSvcBuddyStatus);
  ASSERT_TRUE(atLogIn);
  // At log-in carol hears that alice is on line: "1", then alice with status 2.
  EXPECT_EQ(F(*atLogIn), (std::vector<std::string>{"1", "alice", "2"}));
  // carol's client fetches her buddy list again, which starts every buddy off line.
  QTcpSocket web;
  web.connectToHost("127.0.0.1", service->WebPort());
  ASSERT_TRUE(PumpUntil([&] { return web.state() == QAbstractSocket::ConnectedState; }));
  // A buddy-list request to the web port with carol's cookie. The wait ends when the web side
  // answers or closes, and the chat side must then send the buddy status again.
  const std::string request =
      "GET /config/get_buddylist?.src=bl HTTP/1.0\r\nHost: 127.0.0.1\r\nCookie: " + cookie + "\r\n\r\n";
  web.write(request.data(), static_cast<qint64>(request.size()));
  ASSERT_TRUE(PumpUntil(
      [&] { return web.state() == QAbstractSocket::UnconnectedState || web.bytesAvailable() > 0; }));
  const auto again = carol.Next(kSvcBuddyStatus);
  ASSERT_TRUE(again) << "the chat side says again who is on line";
  EXPECT_EQ(F(*again), (std::vector<std::string>{"1", "alice", "2"}));
}

TEST_F(LoopbackChat, EventRoomQuestionsAndBuddies) {
  // carol has alice as a buddy: she hears when alice comes and goes.
  Account carolAccount = *service->Tables().FindAccount("carol");
  carolAccount.buddies = {"alice"};
  service->AddAccount(carolAccount);
  auto carol = LogIn("carol");
  // alice joins Stage, the room tied to the event ch/stage.
  auto alice = InRoom("alice", "Stage");
  const auto online = carol->Next(kSvcBuddyStatus);
  ASSERT_TRUE(online);
  EXPECT_EQ(F(*online), (std::vector<std::string>{"1", "alice", "2"}));
  // Entering a room changes nothing for her buddies, so they hear nothing more until she leaves.

  RawClient events;
  ASSERT_TRUE(events.Connect(service->EventPort()));
  events.Write(MakeEventHello("ch/stage"));
  // The event connection is set up once some connection reports ch/stage as its event ID.
  ASSERT_TRUE(PumpUntil([&] {
    for (ConnectionId id : service->Connections()) {
      if (service->EventIdOf(id) == "ch/stage") return true;
    }
    return false;
  }));
  // Asked in Stage, the question reaches the event connection as a Q&A packet holding "1", the
  // asker and the text.
  alice->Send(kSvcCommand, "ask Is this live?");
  const auto question = events.Next(kSvcEventQA);
  ASSERT_TRUE(question);
  EXPECT_EQ(F(*question), (std::vector<std::string>{"1", "alice", "Is this live?"}));

  RawClient badHello;
  ASSERT_TRUE(badHello.Connect(service->EventPort()));
  // A chat packet in place of an event hello gets the event connection closed.
  badHello.Write(MakePacket(kSvcPing, ""));
  EXPECT_TRUE(badHello.WaitClosed());

  // Logging off brings carol a buddy status with "0" for alice.
  alice->Send(kSvcCommand, "logoff");
  const auto offline = carol->Next(kSvcBuddyStatus);
  ASSERT_TRUE(offline);
  EXPECT_EQ(F(*offline), (std::vector<std::string>{"0", "alice", "2"}));
}

TEST_F(LoopbackChat, ConsoleSendsNoticesToAUserOnLine) {
  auto alice = LogIn("alice");
  // Each console command names its target user and returns a line to show. The mail count arrives
  // as the packet's only field.
  EXPECT_EQ(RunNoticeCommand(*service, "mail alice 3"), "console: mail sent to alice");
  auto p = alice->Next(0x69);
  ASSERT_TRUE(p);
  EXPECT_EQ(F(*p), (std::vector<std::string>{"3"}));
  // Targets ignore case, and the answer echoes the name as typed.
  EXPECT_EQ(RunNoticeCommand(*service, "ask ALICE bob Is it live?"), "console: ask sent to ALICE");
  p = alice->Next(kSvcEventQA);
  ASSERT_TRUE(p);
  EXPECT_EQ(F(*p), (std::vector<std::string>{"1", "bob", "Is it live?"}));
  // star also sends a Q&A packet, but its first field is "0" where ask's is "1".
  RunNoticeCommand(*service, "star alice guest Yes.");
  p = alice->Next(kSvcEventQA);
  ASSERT_TRUE(p);
  EXPECT_EQ(F(*p)[0], "0");
  RunNoticeCommand(*service, "game alice bob bob won");
  p = alice->Next(0x47);
  ASSERT_TRUE(p);
  EXPECT_EQ(F(*p), (std::vector<std::string>{"bob", "bob won"}));
  // notice sends its text as the whole body, not as fields.
  RunNoticeCommand(*service, "notice alice Going down soon");
  p = alice->Next(0x64);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->body, "Going down soon");
  // flood sends three talk lines from flooder1 to flooder3. The room is compared with RoomOf
  // because alice joined no room in this test.
  EXPECT_EQ(RunNoticeCommand(*service, "flood alice 3"), "console: flood sent to alice");
  for (const int i : {1, 2, 3}) {
    p = alice->Next(kSvcTalk);
    ASSERT_TRUE(p);
    EXPECT_EQ(F(*p), (std::vector<std::string>{service->RoomOf(service->FindClient("alice")),
                                               "flooder" + std::to_string(i),
                                               "flood line " + std::to_string(i) + " of 3"}));
  }
  // A missing, negative, too large or non-numeric count is not run. The reply begins the same way
  // as the one for a bare "mail".
  for (const char* bad : {"flood alice", "flood alice -1", "flood alice 100001", "flood alice many"})
    EXPECT_EQ(RunNoticeCommand(*service, bad).substr(0, 14), "console: mail ") << bad;
  EXPECT_EQ(RunNoticeCommand(*service, "mail nobody 1"), "console: nobody is not on line");
  EXPECT_EQ(RunNoticeCommand(*service, "mail").substr(0, 14), "console: mail ");
}

TEST_F(LoopbackChat, ConsoleDrawsAStrokeAsAnyUserForTheWholeRoom) {
  auto alice = InRoom("alice", "Lobby:1");
  auto bob = InRoom("bob", "Lobby:1");
  // stroke draws in alice's room under the second name given, and every user in that room gets it.
  // The pipe-separated values become the data field joined by \x01, and the first value also fills
  // the third field.
  EXPECT_EQ(RunNoticeCommand(*service, "stroke alice carol 1|-1|5|6|a b"), "console: stroke sent to alice");
  for (RawClient* c : {alice.get(), bob.get()}) {
    const auto p = c->Next(kSvcGraffiti);
    ASSERT_TRUE(p);
    EXPECT_EQ(F(*p), (std::vector<std::string>{"Lobby:1", "carol", "1",
                                               "1\x01-1\x01"
                                               "5\x01"
                                               "6\x01"
                                               "a b"}));
  }
  // A target not on line gets the same answer as it does for mail.
  EXPECT_EQ(RunNoticeCommand(*service, "stroke nobody carol 2|0|1|1"), "console: nobody is not on line");
}

}  // namespace
}  // namespace quilm::loopback
