// What the link's frames cost to write and to read: a long frame is written in one piece, and
// read, however small the reads it arrives in, into one buffer sized once and one string per
// field. A reader or writer that grew its buffer step by step shows as many more allocations
// and bytes. Allocations are counted, never timed.
#include <gtest/gtest.h>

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

TEST(LinkWireCost, ALongFrameIsWrittenOnceAndReadIntoBuffersSizedOnce) {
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
    // The stream's buffer, the list of fields and the long field; the number is small enough
    // to sit inside its string.
    EXPECT_EQ(read.count, 3u) << step;
    EXPECT_LT(read.bytes, 2 * bytes.size() + 256) << step;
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
