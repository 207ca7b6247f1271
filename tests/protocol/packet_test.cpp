#include "protocol/packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "protocol/wire.h"
#include "tests/protocol/bytes.h"

namespace quilm {
namespace {

using test::Bytes;
using test::Hexed;

std::string Body(std::initializer_list<std::string_view> fields) {
  return test::Fields(fields);
}

// A packet as the server sends it: status and fields.
std::string ServerPkt(int service, int status, std::string_view body) {
  std::string p = MakePkt(body, service);
  p[12] = static_cast<char>(status >> 8);
  p[13] = static_cast<char>(status & 0xFF);
  return p;
}

// Runs `check` with the packet searches at each width: machines without the wider vectors
// take the narrower paths, which must cut and split the same.
template <typename Check>
void AtEveryScanWidth(Check check) {
  struct Restore {
    ~Restore() { UseScanWidth(ScanWidth::Widest); }
  } restore;
  for (const ScanWidth width : {ScanWidth::Single, ScanWidth::Sixteen, ScanWidth::Widest}) {
    SCOPED_TRACE(width == ScanWidth::Single    ? "byte by byte"
                 : width == ScanWidth::Sixteen ? "sixteen at a time"
                                               : "widest");
    UseScanWidth(width);
    check();
  }
}

std::vector<std::string> FeedAll(PacketReader& reader, std::initializer_list<std::string_view> reads) {
  std::vector<std::string> out;
  for (const auto r : reads)
    for (auto& p : reader.Feed(r)) out.push_back(std::move(p));
  return out;
}

TEST(PacketReader, SameTwoPacketsWhereverTheStreamIsCut) {
  AtEveryScanWidth([&] {
    const std::string first = ServerPkt(SvcTalk, 0, Body({"room", "alice", "hi"}));
    // Its body carries bytes that look like header bytes and line ends.
    const std::string second = ServerPkt(SvcPM, 0, Body({"bob", "me", "\x0A\x0D YCHT\x01"}));
    const std::string stream = first + second;
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
      PacketReader reader;
      const auto got =
          FeedAll(reader, {std::string_view(stream).substr(0, cut), std::string_view(stream).substr(cut)});
      ASSERT_EQ(got.size(), 2u) << "cut at " << cut;
      EXPECT_EQ(got[0], first) << "cut at " << cut;
      EXPECT_EQ(got[1], second) << "cut at " << cut;
      EXPECT_EQ(reader.Leftover(), "") << "cut at " << cut;
    }
    // One byte at a time, too.
    PacketReader reader;
    std::vector<std::string> got;
    for (const char ch : stream)
      for (auto& p : reader.Feed(std::string_view(&ch, 1))) got.push_back(std::move(p));
    EXPECT_EQ(got, (std::vector<std::string>{first, second}));
  });
}

TEST(PacketReader, IncompletePacketWaitsForTheRest) {
  const std::string p = ServerPkt(SvcTalk, 0, "hello");
  PacketReader reader;
  EXPECT_TRUE(reader.Feed(p.substr(0, 10)).empty());
  EXPECT_EQ(reader.Leftover(), p.substr(0, 10));
  EXPECT_TRUE(reader.Feed(p.substr(10, 8)).empty());
  EXPECT_EQ(reader.Feed(p.substr(18)), std::vector<std::string>{p});
  EXPECT_EQ(reader.Leftover(), "");
}

TEST(PacketReader, MisalignedBytesAreSkippedToTheNextMarker) {
  const std::string a = ServerPkt(SvcTalk, 0, "one");
  const std::string b = ServerPkt(SvcTalk, 0, "two");
  struct Case {
    const char* name;
    std::vector<std::string> reads;
  };
  const Case cases[] = {
      {"garbage before the first packet", {"junkYCH", a + b}},
      {"garbage between packets", {a + std::string("\x00\x01zzYCHT", 8) + b}},
      {"garbage alone, then packets", {"no marker here at all", a, "YCHTxx", b}},
      {"marker split after Y", {"xxY", a.substr(1) + b}},
      {"marker split inside the zeros", {a + b.substr(0, 5), b.substr(5)}},
      {"bytes after a declared body", {a + "tail", b}},
  };
  for (const auto& c : cases) {
    PacketReader reader;
    std::vector<std::string> got;
    for (const auto& r : c.reads)
      for (auto& p : reader.Feed(r)) got.push_back(std::move(p));
    EXPECT_EQ(got, (std::vector<std::string>{a, b})) << c.name;
    EXPECT_EQ(reader.Leftover(), "") << c.name;
  }
}

TEST(PacketReader, GarbageIsNotKeptBeyondAPossibleMarkerStart) {
  PacketReader reader;
  EXPECT_TRUE(reader.Feed(std::string(100000, 'x') + "YCHT").empty());
  EXPECT_EQ(reader.Leftover(), "YCHT");
  EXPECT_TRUE(reader.Feed("Zq").empty());  // not a marker after all
  EXPECT_EQ(reader.Leftover(), "");
}

TEST(PacketReader, MarkerInsideTheDeclaredBodyEndsThePacket) {
  // A length that claims more than the distance to the next packet.
  std::string a = ServerPkt(SvcTalk, 0, "short");
  a[15] = 40;
  const std::string b = ServerPkt(SvcTalk, 0, Body({"x", std::string(50, 'y')}));
  PacketReader reader;
  EXPECT_EQ(reader.Feed(a + b), (std::vector<std::string>{a, b}));
  // The last packet of a read waits for its declared length.
  PacketReader last;
  EXPECT_TRUE(last.Feed(a).empty());
  EXPECT_EQ(last.Feed(b), (std::vector<std::string>{a, b}));
}

// A packet ends at its declared length or at the next marker, whichever comes first; markers
// are looked for from the byte after the previous marker, header bytes included. Each stream
// gives the same packets however it is cut into two reads.
TEST(PacketReader, DeclaredLengthAndMarkersTable) {
  AtEveryScanWidth([&] {
    // Packet "B": header (service 06, length 3) and body "bee".
    const std::string b = Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 03 62 65 65");
    const std::string c = Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 01 63");
    struct Case {
      const char* name;
      std::string stream;
      std::vector<std::string> want;
    };
    const Case cases[] = {
        {"lengths as declared", b + c, {b, c}},
        {"length 0x10 runs 13 bytes past the next marker: ends at it",
         Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 10 61") + b,
         {Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 10 61"), b}},
        {"length 0x07 ends one byte inside the next marker: ends at it, next read whole",
         Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 07 61 61") + b,
         {Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 07 61 61"), b}},
        {"length 0x03 ends on the next marker's Y: ends before it, next read whole",
         Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 03 61 61") + b,
         {Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 03 61 61"), b}},
        {"lengths whose last byte is the next marker's second or third: end before it",
         Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 02 59 43 48 54 00") + b.substr(5) +
             Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 04 61 59 43 48") + b.substr(3),
         {Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 02"), b,
          Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 04 61"), b}},
        {"a body ending in Y or in YCHT 00 that begins no marker is kept whole",
         Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 02 61 59 59 43 48 54 00 01") + b +
             Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 05 59 43 48 54 00 7A") + c,
         {Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 02 61 59"), b,
          Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 05 59 43 48 54 00"), c}},
        {"marker inside the first header's bytes: the packet behind it is read",
         Bytes("59 43 48 54 00 00 00 00") + b + c,
         {b, c}},
        {"marker inside the first header's bytes, whose length points at a later marker",
         Bytes("59 43 48 54 00 00 00 00 59 43 48 54 00 00 00 0B 00 00 00 06 00 00 00 03 62 65 65") + c,
         {Bytes("59 43 48 54 00 00 00 0B 00 00 00 06 00 00 00 03 62 65 65"), c}},
        {"marker at the last header bytes", Bytes("59 43 48 54 00 00 00 00 00 00") + b, {b}},
        {"bytes after the declared end are skipped up to the next marker",
         Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 01 61 7A 7A 7A") + c,
         {Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 01 61"), c}},
        {"a marker split as YCH + T 00 00 after the declared end",
         Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 01 61 59 43 48") + c,
         {Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 01 61"), c}},
        {"an empty body with a marker right behind the header",
         Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 00") + b,
         {Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 00"), b}},
        {"Y bytes that begin no marker, in the header and the body",
         Bytes("59 43 48 54 00 00 59 43 48 54 00 06 59 00 00 04 59 43 48 59") + b,
         {Bytes("59 43 48 54 00 00 59 43 48 54 00 06 59 00 00 04 59 43 48 59"), b}},
        {"a length that covers the next packet whole, with a marker at its end: ends at the inner one",
         Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 15 61 61") + b + c,
         {Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 15 61 61"), b, c}},
    };
    // Each stream is read as it is, and again with a long packet behind it: a packet with many
    // bytes after it is cut by the quick pass that trusts a length followed by a marker, which
    // must stop wherever the search would cut otherwise.
    const std::string tail = ServerPkt(SvcTalk, 0, std::string(40, 't'));
    for (const bool withTail : {false, true}) {
      for (const auto& k : cases) {
        const std::string stream = withTail ? k.stream + tail : k.stream;
        std::vector<std::string> want = k.want;
        if (withTail) want.push_back(tail);
        for (size_t cut = 0; cut <= stream.size(); ++cut) {
          PacketReader reader;
          const auto got = FeedAll(
              reader, {std::string_view(stream).substr(0, cut), std::string_view(stream).substr(cut)});
          ASSERT_EQ(got.size(), want.size())
              << k.name << ", cut at " << cut << (withTail ? ", with tail" : "");
          for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(Hexed(got[i]), Hexed(want[i]))
                << k.name << ", cut at " << cut << (withTail ? ", with tail" : "");
        }
      }
    }
    // A packet whose declared length runs past what has come waits; so does one whose last bytes
    // could begin a marker, until the next byte tells.
    PacketReader reader;
    EXPECT_TRUE(reader.Feed(Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 03 61")).empty());
    const std::string endsInY = Bytes("59 43 48 54 00 00 00 00 00 00 00 06 00 00 00 02 61 59");
    PacketReader waits;
    EXPECT_TRUE(waits.Feed(endsInY).empty());
    EXPECT_EQ(waits.Feed("Q"), std::vector<std::string>{endsInY});
    EXPECT_EQ(waits.Leftover(), "");
  });
}

// Received as two reads, a marker that begins inside a packet's declared span ends that packet,
// and its bytes go to the next packet only.
TEST(PacketReader, APacketHeldForAMarkerThatNeverComesIsSettledWhole) {
  // "OKAY": the last byte could begin a marker, so the packet waits; the stream goes quiet.
  const std::string okay = Bytes("594348540000017d000000410000000a72c08075c0804f4b4159");
  PacketReader reader;
  EXPECT_TRUE(reader.Feed(okay).empty());
  EXPECT_TRUE(reader.HoldsWholePacket());
  reader.SettleHeld();
  const auto settled = reader.Feed("");
  ASSERT_EQ(settled.size(), 1u);
  EXPECT_EQ(Hexed(settled[0]), Hexed(okay));
  EXPECT_EQ(reader.Leftover(), "");
  EXPECT_FALSE(reader.HoldsWholePacket());
  // A packet still short of its declared bytes is no held packet: settling takes nothing.
  reader.Feed(okay.substr(0, 20));
  EXPECT_FALSE(reader.HoldsWholePacket());
  reader.SettleHeld();
  EXPECT_TRUE(reader.Feed("").empty());
  EXPECT_EQ(reader.Leftover().size(), 20u);
}

TEST(PacketReader, NoByteBelongsToTwoPackets) {
  AtEveryScanWidth([&] {
    struct Case {
      const char* name;
      std::string first, second;
      std::vector<std::string> want;
    };
    const Case cases[] = {
        {"the body's last byte begins the marker the next read finishes",
         Bytes("594348540000017d000000410000000a72c08075c0804f4b4159"),
         Bytes("4348540000017d0000004100000002686a"),
         {Bytes("594348540000017d000000410000000a72c08075c0804f4b41"),
          Bytes("594348540000017d0000004100000002686a")}},
        {"the next read begins with a marker inside the declared body",
         Bytes("594348540000017d00000041000000036162"),
         Bytes("594348540000017d00000041000000026869"),
         {Bytes("594348540000017d00000041000000036162"), Bytes("594348540000017d00000041000000026869")}},
    };
    for (const Case& k : cases) {
      PacketReader reader;
      std::vector<std::string> got;
      for (auto& p : reader.Feed(k.first)) got.push_back(Hexed(p));
      for (auto& p : reader.Feed(k.second)) got.push_back(Hexed(p));
      std::vector<std::string> want;
      for (const auto& p : k.want) want.push_back(Hexed(p));
      EXPECT_EQ(got, want) << k.name;
      EXPECT_EQ(reader.Leftover(), "") << k.name;
    }
  });
}

TEST(PacketReader, ConnectionsKeepTheirOwnLeftover) {
  const std::string chat = ServerPkt(SvcTalk, 0, Body({"room", "alice", "hello there"}));
  const std::string event = ServerPkt(SvcEventQA, 0, Body({"ch/abc", "q", "why?"}));
  ASSERT_EQ(chat.size(), 40u);
  ASSERT_EQ(event.size(), 31u);
  PacketReader chatReader, eventReader;
  std::vector<std::string> chatGot, eventGot;
  // Reads of both connections alternate, each cut inside its packet.
  for (size_t i = 0; i < 3; ++i) {
    for (auto& p : chatReader.Feed(chat.substr(i * 10, 10))) chatGot.push_back(p);
    for (auto& p : eventReader.Feed(event.substr(i * 12, 12))) eventGot.push_back(p);
  }
  // Stray bytes on the event connection leave the chat connection's partial packet alone.
  EXPECT_TRUE(eventReader.Feed("not a packet").empty());
  EXPECT_EQ(eventReader.Leftover(), "");
  EXPECT_EQ(chatReader.Leftover(), chat.substr(0, 30));
  for (auto& p : chatReader.Feed(chat.substr(30))) chatGot.push_back(p);
  EXPECT_EQ(chatGot, std::vector<std::string>{chat});
  EXPECT_EQ(eventGot, std::vector<std::string>{event});
}

// The batch of one read keeps its packets as they were while later reads come into the same
// reader, as when a handler shows a box and the socket is read again before the next packet.
TEST(PacketBatch, PacketsOutliveLaterReads) {
  const std::string a = ServerPkt(SvcTalk, 0, Body({"room", "alice", "first"}));
  const std::string b = ServerPkt(SvcTalk, 0, Body({"room", "bob", "second"}));
  const std::string c = ServerPkt(SvcTalk, 0, Body({"room", "carol", "third"}));
  const std::string stream = a + b + c + a;
  for (size_t cut = 1; cut < a.size() + b.size(); ++cut) {
    // The first read ends inside a packet, so the second finishes it from the reader's leftover.
    const std::string read1 = stream.substr(0, cut);
    const std::string read2 = stream.substr(cut, a.size() + b.size() + 5 - cut);
    const std::string read3 = stream.substr(a.size() + b.size() + 5);
    PacketReader reader;
    const PacketBatch first(reader, read1);
    const PacketBatch second(reader, read2);
    std::vector<std::string> seen(second.begin(), second.end());
    const PacketBatch third(reader, read3);
    std::vector<std::string> all(first.begin(), first.end());
    for (const std::string_view p : second) all.emplace_back(p);
    all.insert(all.end(), third.begin(), third.end());
    EXPECT_EQ(std::vector<std::string>(second.begin(), second.end()), seen) << "cut at " << cut;
    EXPECT_EQ(all, (std::vector<std::string>{a, b, c, a})) << "cut at " << cut;
  }
}

// The arrays a large read needed are handed on to the next batch until they are given back;
// batches after that still read their packets.
TEST(PacketBatch, SparesGoBackAndLaterBatchesStillRead) {
  const std::string a = ServerPkt(SvcTalk, 0, Body({"room", "alice", "line"}));
  std::string flood;
  for (int i = 0; i < 1000; ++i) flood += a;
  PacketReader reader;
  { const PacketBatch big(reader, flood); }
  EXPECT_GE(PacketBatch::SpareCapacity(), 2000u);
  PacketBatch::ReleaseSpares();
  EXPECT_EQ(PacketBatch::SpareCapacity(), 0u);
  const std::string two = a + a;
  const PacketBatch later(reader, two);
  EXPECT_EQ(std::vector<std::string>(later.begin(), later.end()), (std::vector<std::string>{a, a}));
}

// Bodies are scanned many bytes at a time, so separators and line ends are placed at every
// position of bodies around those block sizes.
// A packet read from its batch, where the framing's search already noted its separators and
// control bytes, reads the same as from its bytes alone, wherever the read was cut.
TEST(PacketBatch, ReadsAsFromThePacketsBytes) {
  const std::string sep(WireSep);
  std::string manyFields;  // more than eight fields, separators across 32-byte blocks
  for (int i = 0; i < 12; ++i) manyFields += std::string(static_cast<size_t>(i * 3 + 1), 'f') + sep;
  // Declares more body than comes before the next marker, with a separator in the bytes that
  // marker cuts off: the 33 bytes before the marker put it, and that separator, in the body's
  // second block of 32.
  std::string cutShort = ServerPkt(SvcTalk, 0, Body({"room", "alice", std::string(20, 'a')}));
  cutShort[15] = static_cast<char>(cutShort[15] + 20);
  const std::string packets[] = {
      ServerPkt(SvcTalk, 0, Body({"room", "bob", std::string(27, 'b'), "x"})),
      ServerPkt(SvcTalk, 0, Body({"room", "carol", "two\nlines\r\r", std::string(30, 'c')})),
      ServerPkt(SvcTalk, 0, manyFields),
      ServerPkt(SvcTalk, 0, Body({"room", "dave", std::string(29, 'd') + "\x1B[*m"})),
      cutShort,
      ServerPkt(SvcTalk, 0, Body({"r", std::string(14, 'e') + "\xC0"})),
  };
  std::string stream;
  for (const auto& p : packets) stream += p;
  BodyRules chat;
  chat.nameStyle = "\x1B[1m";
  chat.emotionStyle = "\x1B[4m";
  AtEveryScanWidth([&] {
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
      PacketReader reader;
      const PacketBatch first(reader, std::string_view(stream).substr(0, cut));
      const PacketBatch second(reader, std::string_view(stream).substr(cut));
      size_t count = 0;
      for (const PacketBatch* batch : {&first, &second}) {
        for (size_t i = 0; i < batch->size(); ++i, ++count) {
          ParsedPacket fromBatch;
          ParsePacketInto(fromBatch, *batch, i, chat);
          const ParsedPacket alone((*batch)[i], chat);  // its own copy, read by itself
          EXPECT_EQ(fromBatch.Body(), alone.Body()) << "cut at " << cut << ", packet " << count;
          EXPECT_EQ(fromBatch.service, alone.service) << "cut at " << cut << ", packet " << count;
          for (int k = 1; k <= 8; ++k)
            EXPECT_EQ(fromBatch.FieldView(k), alone.FieldView(k)) << "cut at " << cut << ", field " << k;
        }
      }
      EXPECT_EQ(count, std::size(packets)) << "cut at " << cut;
    }
  });
}

TEST(ParsePacket, EveryPositionOfSeparatorsAndLineEnds) {
  AtEveryScanWidth([&] {
    ParsedPacket reused;
    for (size_t n = 1; n <= 40; ++n) {
      for (size_t at = 0; at < n; ++at) {
        std::string body(n, 'x');
        body[at] = '\xC0';
        if (at + 1 < n) body[at + 1] = '\x80';
        const std::string packet = MakePkt(body, SvcTalk);  // the parse's views point into it
        ParsePacketInto(reused, packet);
        if (at + 1 < n) {
          EXPECT_EQ(reused.F(1), std::string(at, 'x')) << n << " " << at;
          EXPECT_EQ(reused.F(2), std::string(n - at - 2, 'x')) << n << " " << at;
        } else {
          EXPECT_EQ(reused.F(1), body) << n << " " << at;  // a lone C0 at the end splits nothing
          EXPECT_EQ(reused.F(2), "") << n << " " << at;
        }
        std::string lines(n, 'x');
        lines[at] = '\n';
        const std::string linesPacket = MakePkt(lines, SvcTalk);
        ParsePacketInto(reused, linesPacket);
        std::string want = lines;
        want[at] = '\r';
        if (at + 1 == n) want.pop_back();  // a line end at the end is trimmed
        EXPECT_EQ(reused.Body(), want) << n << " " << at;
      }
    }
  });
}

// A ParsedPacket read into again holds nothing of the packet before: fewer fields, an ignored
// packet, a short one, markers replaced, runs of carriage returns.
TEST(ParsePacket, ReusedPacketReadsAsFresh) {
  BodyRules chat;
  chat.nameStyle = "<N>";
  chat.emotionStyle = "<E>";
  const std::string packets[] = {
      ServerPkt(SvcJoin, 0x10, Body({"1", "2", "3", "4", "5", "6", "7", "8", "9"})),
      ServerPkt(SvcTalk, 0, "only"),
      ServerPkt(SvcTalk, 0, std::string(21, '\r')),
      "YCHT",
      ServerPkt(SvcEmote, 0, Body({"room", "bob", "hugs \x1B[%m\x1B[38m\x1B[1malice"})),
      ServerPkt(SvcTalk, 0, Body({"a\r\r\rb", std::string(70, 'y') + "\n\n"})),
      ServerPkt(SvcTalk, 0, Body({"\x1B[*mwaves", ""})),
      ServerPkt(SvcPM, 0xFFDE, ""),
  };
  ParsedPacket reused;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& packet : packets) {
      ParsePacketInto(reused, packet, chat);
      const ParsedPacket fresh = ParsePacket(packet, chat);
      EXPECT_EQ(reused.ignored, fresh.ignored) << Hexed(packet);
      EXPECT_EQ(reused.service, fresh.service) << Hexed(packet);
      EXPECT_EQ(reused.wireService, fresh.wireService) << Hexed(packet);
      EXPECT_EQ(reused.status, fresh.status) << Hexed(packet);
      EXPECT_EQ(reused.Header(), fresh.Header()) << Hexed(packet);
      EXPECT_EQ(reused.Body(), fresh.Body()) << Hexed(packet);
      // Each field the same as a view and as a string, whichever is asked for first, and none
      // left over from the packet read before (0 and 9 lie outside the fields).
      for (int k = 0; k <= 9; ++k) {
        EXPECT_EQ(reused.FieldView(k), fresh.F(k)) << Hexed(packet) << " F" << k;
        EXPECT_EQ(reused.F(k), fresh.FieldView(k)) << Hexed(packet) << " F" << k;
      }
      // A body no rule changed is not copied: it is the packet's own bytes.
      if (&packet == &packets[1]) {
        EXPECT_EQ(reused.Body().data(), packet.data() + HeaderSize);
      }
    }
  }
  // Fresh results themselves, for the cases the loop above only compares.
  EXPECT_EQ(ParsePacket(packets[4], chat).F(3), "hugs <N>alice");
  EXPECT_EQ(ParsePacket(packets[5], chat).F(1), "a\r\rb");
  EXPECT_EQ(ParsePacket(packets[5], chat).F(2), std::string(70, 'y'));
  EXPECT_EQ(ParsePacket(packets[6], chat).service, SvcEmotion);
}

TEST(ParsePacket, HeaderValuesAndFields) {
  struct Case {
    std::string body;
    std::vector<std::string> fields;  // F1 ... up to F8
  };
  const Case cases[] = {
      {"", {""}},
      {"only", {"only"}},
      {Body({"a", "b"}), {"a", "b"}},
      {Body({"a", ""}), {"a", ""}},
      {Body({"", "", "c"}), {"", "", "c"}},
      {Body({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}), {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {std::string("a\xC0x\x80") + "b",
       {"a\xC0x\x80"
        "b"}},  // C0 and 80 apart are no separator
  };
  for (const auto& c : cases) {
    const ParsedPacket p = ParsePacket(ServerPkt(SvcJoin, 0x1234, c.body));
    EXPECT_FALSE(p.ignored);
    EXPECT_EQ(p.service, SvcJoin);
    EXPECT_EQ(p.status, 0x1234);
    EXPECT_EQ(p.Body(), c.body);
    for (int k = 1; k <= 8; ++k) {
      const std::string want = k <= static_cast<int>(c.fields.size()) ? c.fields[k - 1] : "";
      EXPECT_EQ(p.F(k), want) << Hexed(c.body) << " F" << k;
    }
    EXPECT_EQ(p.F(0), "");
    EXPECT_EQ(p.F(9), "");
  }
}

TEST(ParsePacket, CarriageReturnRulesApplyToTheBody) {
  struct Case {
    const char* name;
    std::string body;
    BodyRules rules;
    bool ignored;
    std::string want;
  };
  BodyRules keepLf;
  keepLf.lfToCr = false;
  const Case cases[] = {
      {"20 CRs kept", std::string(20, '\r') + "x", {}, false, std::string(10, '\r') + "x"},
      {"21 CRs dropped", std::string(21, '\r') + "x", {}, true, ""},
      {"LFs count as CRs", std::string(21, '\n') + "x", {}, true, ""},
      {"LFs kept on the event connection", std::string(21, '\n') + "x", keepLf, false,
       std::string(21, '\n') + "x"},
      {"trailing CRs removed", "a\r\r\r", {}, false, "a"},
      {"runs halved, rounding up", "a\r\rb\r\r\rc\rd", {}, false, "a\rb\r\rc\rd"},
      {"CR LF becomes one CR", "a\r\nb", {}, false, "a\rb"},
  };
  for (const auto& c : cases) {
    const ParsedPacket p = ParsePacket(ServerPkt(SvcTalk, 0, c.body), c.rules);
    EXPECT_EQ(p.ignored, c.ignored) << c.name;
    if (!c.ignored) {
      EXPECT_EQ(p.Body(), c.want) << c.name;
    }
  }
  // Header bytes are never touched: a length of 0x0A or 0x0D stays what it is.
  std::string body(0x0D, 'z');
  body[0] = '\n';
  const std::string packet = MakePkt(body, SvcTalk);
  PacketReader reader;
  const auto got = reader.Feed(packet);
  ASSERT_EQ(got.size(), 1u);
  const ParsedPacket p = ParsePacket(got[0]);
  EXPECT_EQ(static_cast<unsigned char>(p.Header()[15]), 0x0D);
  EXPECT_EQ(p.Body(), "\r" + std::string(12, 'z'));
}

TEST(ParsePacket, EmotionCodeAndEmoteMarkers) {
  // A talk line carrying the emotion code is read as an emotion.
  const ParsedPacket e = ParsePacket(ServerPkt(SvcTalk, 0, Body({"room", "bob", "\x1B[*mwaves"})));
  EXPECT_EQ(e.wireService, SvcTalk);
  EXPECT_EQ(e.service, SvcEmotion);

  BodyRules chat;
  chat.nameStyle = "<N>";
  chat.emotionStyle = "<E>";
  const std::string body =
      Body({"room", "bob", "hugs \x1B[%M\x1B[38m\x1B[1malice and \x1B[*m\x1B[36M\x1B[X1mgrins"});
  const ParsedPacket m = ParsePacket(ServerPkt(SvcEmote, 0, body), chat);
  EXPECT_EQ(m.F(3), "hugs <N>alice and \x1B[*m<E>grins");
  EXPECT_EQ(m.service, SvcEmotion);  // the marker keeps the emotion code
  // Without styles, the markers stay as they came.
  EXPECT_EQ(ParsePacket(ServerPkt(SvcEmote, 0, body)).Body(), body);
}

// A packet read once keeps its own copy of the bytes: its views outlive them. No packet is
// copied or moved, so none can hold views of another's buffer.
static_assert(!std::is_copy_constructible_v<ParsedPacket> && !std::is_move_constructible_v<ParsedPacket> &&
              !std::is_copy_assignable_v<ParsedPacket> && !std::is_move_assignable_v<ParsedPacket>);
TEST(ParsePacket, KeepsItsOwnBytes) {
  std::string plain = ServerPkt(SvcTalk, 0, Body({"room", "bob", "hi"}));
  std::string lines = ServerPkt(SvcTalk, 0, Body({"room", "bob", "a\nb"}));
  const ParsedPacket p = ParsePacket(plain);
  const ParsedPacket q = ParsePacket(lines);
  std::fill(plain.begin(), plain.end(), 'x');
  std::fill(lines.begin(), lines.end(), 'x');
  EXPECT_EQ(p.Header().substr(0, 4), "YCHT");
  EXPECT_EQ(p.FieldView(3), "hi");
  EXPECT_EQ(q.FieldView(3), "a\rb");
}

TEST(ParsePacket, ShortInputIsIgnored) {
  EXPECT_TRUE(ParsePacket("YCHT").ignored);
  EXPECT_TRUE(ParsePacket("").ignored);
}

}  // namespace
}  // namespace quilm
