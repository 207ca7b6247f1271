#include "protocol/wire.h"

#include <gtest/gtest.h>

#include "tests/protocol/bytes.h"

namespace quilm {
namespace {

using test::Bytes;
using test::Hexed;

TEST(Wire, MakePktFramesBodyAndService) {
  EXPECT_EQ(Hexed(MakePkt("", SvcPing)), "59 43 48 54 00 00 01 7D 00 00 00 62 00 00 00 00");
  const std::string body300(300, 'a');
  const std::string p300 = MakePkt(body300, SvcTalk);
  ASSERT_EQ(p300.size(), 316u);
  EXPECT_EQ(Hexed(p300.substr(11, 5)), "41 00 00 01 2C");
  EXPECT_EQ(p300.substr(16), body300);

  EXPECT_EQ(MakePkt(std::string(65535, 'x'), SvcTalk).size(), 65551u);
  EXPECT_EQ(MakePkt(std::string(65536, 'x'), SvcTalk), "");  // too long for the length bytes
  EXPECT_EQ(MakePkt("a", 256), "");
  EXPECT_EQ(MakePkt("a", -1), "");
}

TEST(Wire, SendPktBodies) {
  struct Case {
    const char* name;
    std::string body;
    bool utf8Off;
    std::string wire;  // hex of the packet from the length bytes on
  };
  const Case cases[] = {
      {"high byte encoded", Bytes("63 61 66 E9"), false, "00 05 63 61 66 C3 A9"},
      {"tail after 00 kept as is", Bytes("41 00 C0 80 78"), false, "00 04 41 C0 80 78"},
      {"raw mark keeps everything", Bytes("00 41 00 E9 00 C0"), false, "00 05 41 00 E9 00 C0"},
      {"conversion off", Bytes("63 61 66 E9"), true, "00 04 63 61 66 E9"},
      {"conversion off still cuts at 00", Bytes("E9 00 E9"), true, "00 02 E9 E9"},
      {"empty body", "", false, "00 00"},
  };
  for (const auto& c : cases) {
    const std::string packet = SendPktBytes(c.body, "\x41", c.utf8Off);
    ASSERT_GE(packet.size(), 16u) << c.name;
    EXPECT_EQ(Hexed(packet.substr(0, 12)), "59 43 48 54 00 00 01 7D 00 00 00 41") << c.name;
    EXPECT_EQ(Hexed(packet.substr(14)), c.wire) << c.name;
  }
  // Only the first character of the kind names the service; no kind, nothing to send.
  EXPECT_EQ(static_cast<unsigned char>(SendPktBytes("x", "\x80zz", false)[11]), 0x80);
  EXPECT_EQ(SendPktBytes("x", "", false), "");
  // A body that grows past the limit once encoded is not sent.
  EXPECT_EQ(SendPktBytes(std::string(40000, '\xE9'), "A", false), "");
  EXPECT_EQ(SendPktBytes(std::string(40000, '\xE9'), "A", true).size(), 40016u);
}

TEST(Wire, FromUTF8) {
  struct Case {
    const char* in;
    const char* want;
  };
  const Case cases[] = {
      {"C3 A9", "E9"},
      {"C2 80", "80"},
      {"E2 82 AC", "3F"},        // three-byte character beyond the code page
      {"C0 80", "00"},           // the field separator decodes to 00
      {"61 62 C3", "61 62 C3"},  // lead byte at the end copied
      {"C3 41", "C3 41"},        // lead byte without continuation copied
      {"E2 82", "E2 82"},        // three-byte lead cut short: C2-style test fails, copied
      {"F0 9F 98 80", "3F 80"},  // four-byte sequence: three bytes give "?", then 80 is kept
      {"E0 82 80", "80"},        // over-long three-byte form of 0x80
      {"C4 80", "3F"},           // 256
      {"80 BF", "80 BF"},        // stray continuation bytes
      // Plain runs longer than a word, with a character behind them and inside the last word.
      {"61 62 63 64 65 66 67 68 69 C3 A9 6A", "61 62 63 64 65 66 67 68 69 E9 6A"},
      {"41 42 43 44 45 46 47 48 80 BF C3 A9 41 42 43 44 45 46 C3",
       "41 42 43 44 45 46 47 48 80 BF E9 41 42 43 44 45 46 C3"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Hexed(FromUTF8(Bytes(c.in))), c.want) << c.in;
}

// Every break, in any form the decoder reads as one, becomes one CR; a CR and the LF behind it
// are one break in any mix of forms; and the text decodes as it did before, breaks apart.
TEST(Wire, PlainLineBreaksFindTheBreaksTheDecoderMakes) {
  struct Case {
    const char* in;
    const char* want;
  };
  const Case cases[] = {
      {"61 0D 0A 62", "61 0D 62"},           // CR LF: one break, not two
      {"61 0D 0D 62", "61 0D 0D 62"},        // two CRs: two breaks
      {"61 0A 0A 62", "61 0D 0D 62"},        // two LFs: two breaks
      {"61 0A 0D 62", "61 0D 0D 62"},        // LF CR: two breaks
      {"61 C0 8D 0A 62", "61 0D 62"},        // CR in two bytes, LF
      {"61 0D E0 80 8A 62", "61 0D 62"},     // CR, LF in three bytes
      {"61 E0 80 8D C0 8A 62", "61 0D 62"},  // both long
      {"C0 8A", "0D"},                       // a lone LF in two bytes
      {"E0 80 8D", "0D"},                    // a lone CR in three bytes
      {"C3 0A", "C3 0D"},                    // a lead byte cut short by a break
      {"E0 C0 8D", "E0 0D"},                 // a lead byte, then a CR in two bytes
      {"E0 80 C0 8A", "E0 80 0D"},           // a three-byte form cut short, then an LF
      {"C3 A9 0D 0A", "C3 A9 0D"},           // a character, then CR LF
      {"C1 8D", "C1 8D"},                    // 0x4D: no break
      {"F0 80 8D", "F0 80 8D"},              // a code from 65536 up: no break
  };
  for (const auto& c : cases) {
    std::string text = Bytes(c.in);
    PlainLineBreaks(text);
    EXPECT_EQ(Hexed(text), c.want) << c.in;
    // Decoded, the text is the same apart from its breaks.
    const std::string decoded = FromUTF8(Bytes(c.in));
    std::string plain = FromUTF8(text);
    std::string expected;
    for (size_t i = 0; i < decoded.size(); ++i) {
      if (decoded[i] == '\n' || decoded[i] == '\r') {
        if (decoded[i] == '\r' && i + 1 < decoded.size() && decoded[i + 1] == '\n') ++i;
        expected += '\r';
      } else {
        expected += decoded[i];
      }
    }
    EXPECT_EQ(Hexed(plain), Hexed(expected)) << c.in;
  }
}

TEST(Wire, EveryByteSurvivesEncodeThenDecode) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string encoded = ToUTF8(all);
  EXPECT_EQ(encoded.size(), 128u + 2 * 128u);
  EXPECT_EQ(Hexed(ToUTF8("\xFF\x80")), "C3 BF C2 80");
  EXPECT_EQ(FromUTF8(encoded), all);
}

TEST(Wire, LoginPacket) {
  const std::string body = LoginBody("guest\xE9", "c=1");
  EXPECT_EQ(body,
            "guest\xE9\x01"
            "c=1");
  EXPECT_EQ(Hexed(SendPktBytes(body, std::string(1, SvcLogin), false)),
            "59 43 48 54 00 00 01 7D 00 00 00 01 00 00 00 0B 67 75 65 73 74 C3 A9 01 63 3D 31");
}

TEST(Wire, EventHello) {
  EXPECT_EQ(Hexed(EventHello(Bytes("63 68 2F 61 62 63"))),
            "59 41 55 44 00 00 01 00 00 00 00 0A 00 00 00 0B 32 C0 80 63 68 2F 61 62 63 C0 80");
  // The id goes out as it stands, never encoded.
  EXPECT_EQ(EventHello("\xE9").substr(16), "2\xC0\x80\xE9\xC0\x80");
  // The body may fill the one length byte but not overflow it.
  const std::string longest = EventHello(std::string(250, 'e'));
  ASSERT_EQ(longest.size(), 16u + 255u);
  EXPECT_EQ(static_cast<unsigned char>(longest[15]), 255);
  EXPECT_EQ(EventHello(std::string(251, 'e')), "");
}

TEST(Wire, RawFeedText) {
  const std::string read = MakePkt(Bytes("61 00 62"), SvcTalk) + MakePkt("", SvcPing);
  EXPECT_EQ(RawFeedText(read),
            "\r\nYCHT**\x01}***A***\x03"
            "a*b\r\nYCHT**\x01}***b****");
  // A start in any letter case begins a line; letters without their byte 00 do not.
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {std::string("ycht\0x", 6), "\r\nYCHT*x"},          {std::string("a yChT\0\0", 8), "a \r\nYCHT**"},
      {std::string("YCHTycht\0", 9), "YCHT\r\nYCHT*"},    {std::string("\0CHT\0YCH", 8), "*CHT*YCH"},
      {std::string("ycht ycht\0", 10), "ycht \r\nYCHT*"},
  };
  for (const auto& c : cases) EXPECT_EQ(RawFeedText(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace quilm
