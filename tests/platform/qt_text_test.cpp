/*
 * Checks that the 8-bit text conversion to and from QString loses no byte, and that unmappable
 * characters come back as "?".
 */
#include "platform/qt_text.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

TEST(QtText, EveryByteRoundTripsThroughQString) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(FromQString(ToQString(all)), all);
  // Byte 0x80 maps to U+20AC, not to its own value.
  EXPECT_EQ(ToQString("\x80"), QString(QChar(0x20AC)));
  // A character with no byte becomes a single "?", and the text after it is kept.
  EXPECT_EQ(FromQString(QString::fromUtf8("\xF0\x9F\x98\x80"
                                          "x")),
            "?x");
}

}  // namespace
}  // namespace quilm
