// The framing the loopback service speaks, checked against the bytes the protocol fixes.
#include <gtest/gtest.h>

#include "loopback/framing.h"
#include "loopback/packets.h"

namespace quilm::loopback {
namespace {

// Turns a list of byte values into a string, each value cut to one char, so that expected packets
// can be written out byte by byte.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// A packet is a 16-byte header plus the body, so a 300-byte body gives 316 bytes. Offset 11 holds
// the service, the next two bytes hold the status, and the last two hold the body length, here
// 0x012C = 300. Two length bytes top out at 65535, so a 65535-byte body still makes 65551 bytes,
// while 65536 bytes make no packet at all, only an empty string.
TEST(LoopbackFraming, BuildsPacketsByteForByte) {
  EXPECT_EQ(MakePacket(kSvcPing, ""), Bytes({0x59, 0x43, 0x48, 0x54, 0x00, 0x00, 0x01, 0x7D, 0x00, 0x00, 0x00,
                                             0x62, 0x00, 0x00, 0x00, 0x00}));
  const std::string big = MakePacket(kSvcTalk, std::string(300, 'x'), kStatusRoomFull);
  ASSERT_EQ(big.size(), 316u);
  EXPECT_EQ(big.substr(11, 5), Bytes({0x41, 0xFF, 0xDE, 0x01, 0x2C}));
  EXPECT_EQ(MakePacket(kSvcTalk, std::string(65535, 'x')).size(), 65551u);
  EXPECT_EQ(MakePacket(kSvcTalk, std::string(65536, 'x')), "");
}

// The event hello has a marker of its own and a four-byte length at offsets 12 to 15. That length
// is 0x0B = 11 body bytes: one leading byte, then the event ID with a 0xC0 0x80 pair on each side,
// 1 + 2 + 6 + 2 = 11, for 27 bytes in all.
TEST(LoopbackFraming, BuildsTheEventHello) {
  EXPECT_EQ(MakeEventHello("ch/abc"),
            Bytes({0x59, 0x41, 0x55, 0x44, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00,
                   0x00, 0x0B, 0x32, 0xC0, 0x80, 0x63, 0x68, 0x2F, 0x61, 0x62, 0x63, 0xC0, 0x80}));
  size_t used = 0;
  bool needMore = false;
  const std::string hello = MakeEventHello("ch/abc");
  // Trailing bytes are not consumed, so used comes back as the hello's own 27 bytes.
  EXPECT_EQ(ParseEventHello(hello + "rest", used, needMore), "ch/abc");
  EXPECT_EQ(used, hello.size());
  // Twenty of the 27 bytes fail with needMore set, which means wait. The chat marker fails with
  // needMore cleared, which means give up.
  EXPECT_FALSE(ParseEventHello(hello.substr(0, 20), used, needMore));
  EXPECT_TRUE(needMore);
  EXPECT_FALSE(ParseEventHello("YCHT" + hello.substr(4), used, needMore));
  EXPECT_FALSE(needMore);
  EXPECT_FALSE(ParseEventHello(MakeEventHello(""), used, needMore));
}

// WireEncode reads each byte as a Latin-1 character and writes it as UTF-8, so 0xE9 becomes 0xC3
// 0xA9. WireDecode reverses this.
TEST(LoopbackFraming, WireTextEncoding) {
  const struct {
    std::string text, wire;
  } encode[] = {{"caf\xE9", "caf\xC3\xA9"}, {"plain", "plain"}, {"\x80\xFF", "\xC2\x80\xC3\xBF"}};
  for (const auto& c : encode) {
    EXPECT_EQ(WireEncode(c.text), c.wire);
    EXPECT_EQ(WireDecode(c.wire), c.text);
  }
  // A character with no one-byte form decodes to "?", and 0xC0 0x80 decodes to a NUL. A lead byte
  // with no continuation, at the end or before an ASCII letter, is kept as it came.
  const struct {
    std::string wire, text;
  } decode[] = {{"\xE2\x82\xAC", "?"},
                {"\xC0\x80", std::string(1, '\0')},
                {"ab\xC3", "ab\xC3"},
                {"\xC3"
                 "A",
                 "\xC3"
                 "A"}};
  for (const auto& c : decode) EXPECT_EQ(WireDecode(c.wire), c.text) << c.wire;
}

// Cuts run from 0 up to the full size, so the first and last rounds hand the reader an empty part.
// Pending() of 0 shows that nothing stays buffered.
TEST(LoopbackFraming, ReaderCutsPacketsWhateverTheReads) {
  const std::string stream = MakePacket(kSvcLogin,
                                        "alice\x01"
                                        "cookie") +
                             MakePacket(kSvcPing, "") + MakePacket(kSvcTalk, "Lobby\x01hi \xC3\xA9");
  // Every way of cutting the stream in two gives the same three packets.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    PacketReader reader;
    std::vector<Packet> got;
    Packet p;
    for (const std::string& part : {stream.substr(0, cut), stream.substr(cut)}) {
      reader.Feed(part);
      while (reader.Next(p) == PacketReader::Result::kPacket) got.push_back(p);
    }
    ASSERT_EQ(got.size(), 3u) << "cut at " << cut;
    EXPECT_EQ(got[0].body,
              "alice\x01"
              "cookie");
    EXPECT_EQ(got[1].service, kSvcPing);
    EXPECT_EQ(got[2].body, "Lobby\x01hi \xC3\xA9");
    EXPECT_EQ(reader.Pending(), 0u);
  }
}

TEST(LoopbackFraming, ReaderRefusesBadInput) {
  std::string withNul = MakePacket(kSvcTalk, "Lobby\x01hi");
  withNul[withNul.size() - 1] = '\0';
  std::string tooLong = MakePacket(kSvcTalk, "Lobby\x01hi");
  tooLong[15] = 40;  // claims more body than the client sends before its next packet
  // With a ping behind it, the claimed 40 bytes count as an error even though fewer than 40 follow
  // the header. The same bytes alone only wait.
  const struct {
    const char* name;
    std::string bytes;
    PacketReader::Result result;
  } cases[] = {
      {"wrong marker", "YCHX", PacketReader::Result::kError},
      {"no marker at all", "GET / HTTP/1.0\r\n", PacketReader::Result::kError},
      {"version bytes", "YCHT\x01", PacketReader::Result::kError},
      {"body not text", withNul, PacketReader::Result::kError},
      {"length past the packet", tooLong + MakePacket(kSvcPing, ""), PacketReader::Result::kError},
      {"half a header", MakePacket(kSvcPing, "").substr(0, 10), PacketReader::Result::kNeedMore},
      {"half a body", tooLong, PacketReader::Result::kNeedMore},
  };
  for (const auto& c : cases) {
    PacketReader reader;
    reader.Feed(c.bytes);
    Packet p;
    EXPECT_EQ(reader.Next(p), c.result) << c.name;
    // An error sticks: Error() holds a message, and a valid ping fed afterwards still gives
    // kError.
    if (c.result == PacketReader::Result::kError) {
      EXPECT_FALSE(reader.Error().empty()) << c.name;
      reader.Feed(MakePacket(kSvcPing, ""));  // nothing is read after an error
      EXPECT_EQ(reader.Next(p), PacketReader::Result::kError) << c.name;
    }
  }
}

// The flood is 100000 pings of 16 bytes, 1600000 bytes in all. Add 30000 bytes of a 60016-byte
// packet and 3000 single bytes, and fed is 1633000. That leaves 33000 pending. Going over the
// 30000-byte remainder on each of 3000 reads would cost about 90 million, far past the bound.
TEST(LoopbackFraming, ReadingAFloodCostsInProportionToItsSize) {
  // A client that writes faster than the service reads hands it many packets in one read;
  // taking each packet out must not move the whole rest of the buffer every time.
  const std::string ping = MakePacket(kSvcPing, "");
  std::string flood;
  for (int i = 0; i < 100000; ++i) flood += ping;
  const std::string half = MakePacket(kSvcTalk, std::string(60000, 'x')).substr(0, 30000);
  PacketReader reader;
  reader.Feed(flood + half);
  Packet p;
  size_t count = 0;
  while (reader.Next(p) == PacketReader::Result::kPacket) ++count;
  // The unfinished packet is looked at again on every read that adds a little to it.
  for (int i = 0; i < 3000 && reader.Next(p) == PacketReader::Result::kNeedMore; ++i) reader.Feed("y");
  EXPECT_EQ(count, 100000u);
  EXPECT_EQ(reader.Pending(), 33000u);
  const size_t fed = flood.size() + half.size() + 3000;
  EXPECT_LT(reader.Work(), 2 * fed)
      << "each byte is moved or searched about once, not once per packet or read";
}

// The user list stays a single field, with users separated by \x01 and name from value by \x02.
// bob, whose value is empty, gets no \x02. The already-in reply puts the user's name first, so
// every join field moves one place later.
TEST(LoopbackFraming, ServicePacketsCarryTheirFields) {
  const RoomFields room{"Lobby:1", "Topic", ".vc=0", "", "cam"};
  PacketReader reader;
  reader.Feed(JoinReply(room, {UserItem("alice", "0"), UserItem("bob", "")}) +
              AlreadyInReply("bob", room, {UserItem("alice", "0")}));
  Packet join, already;
  ASSERT_EQ(reader.Next(join), PacketReader::Result::kPacket);
  ASSERT_EQ(reader.Next(already), PacketReader::Result::kPacket);
  EXPECT_EQ(Fields(join.body), (std::vector<std::string>{"Lobby:1", "Topic", ".vc=0", "",
                                                         "alice\x02"
                                                         "0\x01"
                                                         "bob",
                                                         "", "cam"}));
  EXPECT_EQ(already.status, kStatusAlreadyIn);
  const std::vector<std::string> f = Fields(already.body);
  ASSERT_EQ(f.size(), 8u);
  EXPECT_EQ(f[3], ".vc=0");  // the client reads the attributes from F4 ...
  EXPECT_EQ(f[5],
            "alice\x02"
            "0");          // ... the list from F6 ...
  EXPECT_EQ(f[7], "cam");  // ... and the webcam value from F8 of this reply
  // BuddyStatus returns a whole packet, so the header is cut off before Fields.
  EXPECT_EQ(Fields(BuddyStatus(true, {{"anna", '6'}, {"bob", '2'}}).substr(kHeaderSize)),
            (std::vector<std::string>{"1", "anna", "6", "bob", "2"}));
}

}  // namespace
}  // namespace quilm::loopback
