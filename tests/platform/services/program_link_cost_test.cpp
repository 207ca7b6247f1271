// What the link costs a program beyond its sockets: finding the other programs' sockets (at
// every search, and when a program first serves its windows) compiles no regular expression.
// A compiled expression brings the expression library's code and tables into the memory of
// every program at its start. Compilations are counted where the toolkit asks the library for
// one: this test program's own pcre2_compile_16 is found before the library's.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "platform/services/program_link.h"
#include "tests/platform/services/link_peer.h"

namespace {
int compiled = 0;
}

extern "C" void* pcre2_compile_16(const std::uint16_t* pattern, std::size_t length, std::uint32_t options,
                                  int* error, std::size_t* errorOffset, void* context) {
  using Compile = void* (*)(const std::uint16_t*, std::size_t, std::uint32_t, int*, std::size_t*, void*);
  static const auto next = reinterpret_cast<Compile>(dlsym(RTLD_NEXT, "pcre2_compile_16"));
  ++compiled;
  return next(pattern, length, options, error, errorOffset, context);
}

namespace quilm {
namespace {

TEST(ProgramLinkCost, FindingTheOtherProgramsCompilesNoExpression) {
  test::LinkPeer peer("Quilm - ivy");
  ASSERT_TRUE(peer.Ready());
  const int before = compiled;
  LinkWindow own("Quilm - own", "TestForm");
  bool peerFound = false, ownFound = false;
  for (const LinkWindowInfo& w : EnumLinkWindows()) {
    peerFound = peerFound || w.handle == peer.Window();
    ownFound = ownFound || w.handle == own.Handle();
  }
  EXPECT_TRUE(peerFound && ownFound) << "the search still finds both programs' windows";
  EXPECT_EQ(compiled, before);
}

}  // namespace
}  // namespace quilm
