// What the link's frames cost to write and to read: a long frame is written in one piece, and
// read, however small the reads it arrives in, into a buffer that doubles as the bytes come
// (never sized by a length the bytes have not borne out) and one string per field. A reader or
// writer that grew its buffer step by step shows as many more allocations and bytes, one that
// trusted the length as memory set aside for bytes that never came. Allocations are counted,
// never timed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/services/link_wire.h"
#include "tests/support/counting_new.h"

namespace quilm::link {
namespace {

Frame Make(std::vector<std::string> fields) {
  Frame f;
  f.kind = Kind::kRequest;
  f.id = 9;
  f.op = Op::kSetText;
  f.fields = std::move(fields);
  return f;
}

TEST(LinkWireCost, ALongFrameIsWrittenOnceAndReadIntoABufferThatDoubles) {
  const std::string text(1 << 20, 'x');
  const Frame frame = Make({IntField(4), text});
  std::string bytes;
  const test::Allocations write = test::AllocationsOf([&] { bytes = Encode(frame); });
  EXPECT_EQ(write.count, 1u);
  EXPECT_EQ(write.bytes, bytes.size() + 1);

  for (const size_t step : {size_t{1}, size_t{16}, size_t{4096}}) {
    FrameReader reader;
    std::vector<Frame> got;
    got.reserve(1);
    const test::Allocations read = test::AllocationsOf([&] {
      for (size_t at = 0; at < bytes.size(); at += step) {
        reader.Feed(std::string_view(bytes).substr(at, step));
        while (auto f = reader.Next()) got.push_back(std::move(*f));
      }
    });
    ASSERT_EQ(got.size(), 1u) << step;
    EXPECT_EQ(got[0].fields, frame.fields) << step;
    // The stream's buffer, doubled from a few bytes to the frame's size (20 times at most for
    // a frame of a megabyte), the list of fields and the long field; the number is small
    // enough to sit inside its string. The buffers together come to about twice the frame.
    EXPECT_LE(read.count, 22u) << step;
    EXPECT_LT(read.bytes, 3 * bytes.size() + 256) << step;
  }
}

// Four bytes may declare the largest frame: until its bytes come, the reader holds room for what
// has come, whether the rest is on its way or never sent.
TEST(LinkWireCost, ADeclaredLengthSetsNothingAsideBeforeItsBytesArrive) {
  const std::string text(kMaxFrame - 64, 'y');
  const std::string bytes = Encode(Make({text}));
  ASSERT_GT(bytes.size(), kMaxFrame - 64);
  for (const size_t first : {size_t{4}, size_t{100}, size_t{5000}}) {
    FrameReader reader;
    std::optional<Frame> got;
    const test::Allocations start = test::AllocationsOf([&] {
      reader.Feed(std::string_view(bytes).substr(0, first));
      got = reader.Next();
    });
    EXPECT_FALSE(got.has_value()) << first;
    EXPECT_LE(start.bytes, 2 * first + 64) << first;
    // The rest in reads of 64 kB: the frame comes out whole.
    for (size_t at = first; at < bytes.size() && !got; at += 65536) {
      reader.Feed(std::string_view(bytes).substr(at, 65536));
      got = reader.Next();
    }
    ASSERT_TRUE(got.has_value()) << first;
    ASSERT_EQ(got->fields.size(), 1u);
    EXPECT_TRUE(got->fields[0] == text) << first;
    EXPECT_FALSE(reader.Broken());
  }
}

TEST(LinkWireCost, AFrameOfManyFieldsSizesItsListOnce) {
  std::vector<std::string> fields;
  for (int i = 0; i < 1000; ++i) fields.push_back("field number " + std::to_string(100000 + i));
  const std::string bytes = Encode(Make(fields));
  FrameReader reader;
  std::optional<Frame> got;
  const test::Allocations read = test::AllocationsOf([&] {
    reader.Feed(bytes);
    got = reader.Next();
  });
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->fields, fields);
  // The buffer, the list, and each field (too long to sit inside its string).
  EXPECT_EQ(read.count, fields.size() + 2);

  // A count that claims more fields than the body could hold sizes the list by the body.
  const std::string lie("\x00\x00\x00\x0C\x00\x00\x00\x00\x01\x02\xFF\xFF\x00\x00\x00\x00", 16);
  const test::Allocations liar = test::AllocationsOf([&] {
    reader.Feed(lie);
    got = reader.Next();
  });
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->valid);
  EXPECT_LT(liar.bytes, 256u);
}

}  // namespace
}  // namespace quilm::link
