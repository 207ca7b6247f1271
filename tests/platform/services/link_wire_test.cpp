/*
 * Tests the link's wire format. Encode turns a Frame (kind, id, operation, fields) into bytes, and
 * FrameReader rebuilds frames from bytes fed in pieces of any size. A body that is framed but does
 * not read marks its frame invalid and the stream goes on, while a length that cannot be a frame
 * breaks the reader for good. EncodeProgram and DecodeProgram carry a program's windows, boxes and
 * endpoints as a field list, and DecodeProgram refuses a list that is cut short or has an
 * impossible first field.
 */
#include "platform/services/link_wire.h"

#include <gtest/gtest.h>

namespace quilm::link {
namespace {

Frame Make(Kind kind, std::uint32_t id, Op op, std::vector<std::string> fields) {
  Frame f;
  f.kind = kind;
  f.id = id;
  f.op = op;
  f.fields = std::move(fields);
  return f;
}

TEST(LinkWire, FramesSurviveAnySplitOfTheStream) {
  // Three frames of different kinds: one has a negative number and a text holding a zero byte and
  // high bytes, one has the largest id, and one has no fields.
  const std::string bytes =
      Encode(Make(Kind::kRequest, 7, Op::kSetText, {IntField(-5), std::string("a\0\x01\xC0\x80", 5)})) +
      Encode(Make(Kind::kReply, 0xFFFFFFFF, Op::kList, {})) +
      Encode(Make(Kind::kNotice, 1, Op::kDdeNotify, {"item"}));
  for (size_t step : {1u, 3u, 7u, 1000u}) {
    FrameReader reader;
    std::vector<Frame> got;
    for (size_t at = 0; at < bytes.size(); at += step) {
      reader.Feed(std::string_view(bytes).substr(at, step));
      while (auto f = reader.Next()) got.push_back(*f);
    }
    ASSERT_EQ(got.size(), 3u) << step;
    EXPECT_TRUE(got[0].valid);
    EXPECT_EQ(got[0].id, 7u);
    EXPECT_EQ(got[0].op, Op::kSetText);
    EXPECT_EQ(got[0].Int(0), -5);
    EXPECT_EQ(got[0].Text(1), std::string("a\0\x01\xC0\x80", 5));
    // Int and Text return an empty optional for a field of the wrong type and for an index past
    // the last field.
    EXPECT_FALSE(got[0].Int(1).has_value()) << "a text is not a number";
    EXPECT_FALSE(got[0].Text(2).has_value());
    EXPECT_EQ(got[1].kind, Kind::kReply);
    // The id round-trips all 32 bits.
    EXPECT_EQ(got[1].id, 0xFFFFFFFFu);
    EXPECT_EQ(got[2].Text(0), "item");
  }
}

TEST(LinkWire, BadBytesAreContained) {
  // A well-framed body that lies about its fields is read as invalid; the stream goes on.
  const std::string good = Encode(Make(Kind::kRequest, 2, Op::kList, {}));
  struct Case {
    const char* what;
    std::string body;
  };
  const Case cases[] = {
      {"field longer than the body", std::string("\x00\x00\x00\x00\x01\x05\x00\x01\x00\x00\x00\x09xy", 14)},
      {"more fields than bytes", std::string("\x00\x00\x00\x00\x01\x05\x00\x03", 8)},
      {"unknown kind", std::string("\x07\x00\x00\x00\x01\x05\x00\x00", 8)},
      {"unknown operation", std::string("\x00\x00\x00\x00\x01\x63\x00\x00", 8)},
      {"bytes after the fields", std::string("\x00\x00\x00\x00\x01\x05\x00\x00zz", 10)},
  };
  for (const Case& c : cases) {
    FrameReader reader;
    const std::uint32_t n = static_cast<std::uint32_t>(c.body.size());
    // Puts a 4-byte big-endian length in front of the body, so a 14-byte body gets 00 00 00 0E;
    // the good frame after it shows that reading goes on past the bad one.
    reader.Feed(std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + c.body + good);
    auto bad = reader.Next();
    ASSERT_TRUE(bad.has_value()) << c.what;
    EXPECT_FALSE(bad->valid) << c.what;
    auto next = reader.Next();
    ASSERT_TRUE(next.has_value()) << c.what;
    EXPECT_TRUE(next->valid) << c.what;
    EXPECT_FALSE(reader.Broken());
  }
  // A length that cannot be a frame breaks the stream for good.
  for (std::string head : {std::string("\x7F\xFF\xFF\xFF", 4), std::string("\x00\x00\x00\x02", 4)}) {
    FrameReader reader;
    reader.Feed(head + good);
    // Once broken, the reader gives nothing, not even for a complete frame fed afterwards.
    EXPECT_FALSE(reader.Next().has_value());
    EXPECT_TRUE(reader.Broken());
    reader.Feed(good);
    EXPECT_FALSE(reader.Next().has_value());
  }
}

TEST(LinkWire, ProgramListingRoundTripsAndRejectsLies) {
  ProgramInfo info;
  info.windows.push_back({256 + 1, "Quilm - alice", "Form", {{258, "TextBox", "?"}, {259, "Label", ""}}});
  // A window with an empty caption and no boxes must round-trip too.
  info.windows.push_back({260, "", "Form", {}});
  info.endpoints = {"Quilm|QMCx"};
  auto back = DecodeProgram(EncodeProgram(info));
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->windows.size(), 2u);
  EXPECT_EQ(back->windows[0].caption, "Quilm - alice");
  ASSERT_EQ(back->windows[0].boxes.size(), 2u);
  EXPECT_EQ(back->windows[0].boxes[0].text, "?");
  EXPECT_EQ(back->windows[0].boxes[1].className, "Label");
  EXPECT_EQ(back->endpoints, info.endpoints);

  auto fields = EncodeProgram(info);
  // Every cut, from the empty list up to one field short, must be refused.
  for (size_t cut = 0; cut < fields.size(); ++cut) {
    std::vector<std::string> shorter(fields.begin(), fields.begin() + cut);
    EXPECT_FALSE(DecodeProgram(shorter).has_value()) << cut;
  }
  // A first field far larger than the list can back, or a negative one, is refused.
  fields[0] = IntField(1000000);
  EXPECT_FALSE(DecodeProgram(fields).has_value());
  fields[0] = IntField(-1);
  EXPECT_FALSE(DecodeProgram(fields).has_value());
}

}  // namespace
}  // namespace quilm::link
