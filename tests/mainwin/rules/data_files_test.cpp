/*
 * Checks CountThoughts, which counts lines ended by CR LF, LF or CR, skipping empty ones and a
 * last line with no end.
 */
#include "mainwin/rules/data_files.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

TEST(DataFiles, ThoughtsCountTheLinesThatEnd) {
  struct Case {
    const char* text;
    int count;
  } cases[] = {
      {"one\r\ntwo\r\n\r\nthree\r\n", 3},
      {"one\r\ntwo\r\nlast without an end", 2},
      {"one\ntwo\n", 2},
      {"one\rtwo\r", 2},
      {"", 0},
      {"\r\n\r\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CountThoughts(c.text), c.count) << c.text;
  std::string many;
  for (int i = 0; i < 40000; ++i) many += "x\n";
  // The 40000 lines are counted only up to 32767.
  EXPECT_EQ(CountThoughts(many), 32767);
}

}  // namespace
}  // namespace quilm
