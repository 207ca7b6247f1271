#include "platform/services/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/counting_dlopen.h"

namespace quilm {
namespace {

int ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

TEST(DataProtection, RoundTripsBytesAndKeepsTheKeyPrivate) {
  const std::string secret("pass\0word\x80\xFF", 11);
  const std::string sealed = ProtectForUser(secret);
  ASSERT_FALSE(sealed.empty());
  EXPECT_EQ(sealed.find("pass"), std::string::npos);
  EXPECT_EQ(UnprotectForUser(sealed), secret);
  // A fresh nonce every time: the same secret never seals to the same bytes.
  EXPECT_NE(ProtectForUser(secret), sealed);

  const std::string key = UserKeyPath();
  EXPECT_EQ(ModeOf(key), 0600);
  EXPECT_EQ(ModeOf(key.substr(0, key.rfind('/'))), 0700);
}

TEST(DataProtection, BlocksThatDoNotOpenGiveNothing) {
  const std::string sealed = ProtectForUser("cookie=abc; path=/");
  ASSERT_FALSE(sealed.empty());
  struct Case {
    const char* what;
    std::string blob;
  };
  std::string flippedBody = sealed;
  flippedBody.back() ^= 0x01;
  std::string flippedNonce = sealed;
  flippedNonce[3] ^= 0x40;
  std::string otherFormat = sealed;
  otherFormat[0] = 0x02;
  const Case cases[] = {
      {"empty", ""},
      {"truncated", sealed.substr(0, sealed.size() - 1)},
      {"header only", sealed.substr(0, 25)},
      {"tampered body", flippedBody},
      {"tampered nonce", flippedNonce},
      {"unknown format", otherFormat},
      {"plain text", "cookie=abc; path=/ and some more bytes to fill it up"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnprotectForUser(c.blob), "") << c.what;
}

TEST(DataProtection, AnotherKeyOrNoKeyOpensNothing) {
  const std::string sealed = ProtectForUser("hunter2");
  ASSERT_EQ(UnprotectForUser(sealed), "hunter2");
  const std::string key = UserKeyPath();

  // Another user's block is one sealed under a key that is not ours.
  ASSERT_EQ(::unlink(key.c_str()), 0);
  EXPECT_EQ(UnprotectForUser(sealed), "");
  EXPECT_NE(::access(key.c_str(), F_OK), 0) << "opening must not make a key";
  const std::string foreign = ProtectForUser("x");  // makes a new key
  ASSERT_FALSE(foreign.empty());
  EXPECT_EQ(UnprotectForUser(sealed), "");
  EXPECT_EQ(UnprotectForUser(foreign), "x");

  // A damaged key file opens nothing and is replaced by the next seal.
  { std::ofstream(key, std::ios::trunc) << "short"; }
  EXPECT_EQ(UnprotectForUser(foreign), "");
  const std::string again = ProtectForUser("y");
  EXPECT_EQ(UnprotectForUser(again), "y");
  EXPECT_EQ(ModeOf(key), 0600);
}

// The crypto library is mapped into the program only while a secret is sealed or opened.
bool SodiumMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libsodium") != std::string::npos) return true;
  return false;
}

// In a program of its own: 0 when neither sealing nor opening leaves the library loaded.
int SealingCost() {
  if (SodiumMapped()) return 1;
  const std::string sealed = ProtectForUser("hunter2");
  if (sealed.empty()) return 2;
  if (SodiumMapped()) return 3;
  if (UnprotectForUser(sealed) != "hunter2") return 4;
  return SodiumMapped() ? 5 : 0;
}

// In a program of its own: 0 when one opener opens several blocks with one loading of the
// library, keeps it while it lives and lets it go when it ends.
int OpenerCost() {
  const std::string first = ProtectForUser("first");
  const std::string second = ProtectForUser("second");
  if (first.empty() || second.empty() || SodiumMapped()) return 1;
  int failed = 0;
  const int loads = test::LoadsOf("sodium", [&] {
    SecretOpener opener;
    if (opener.Open("") != "" || SodiumMapped()) failed = 2;  // nothing to open loads nothing
    std::string tampered = first;
    tampered.back() ^= 1;
    if (opener.Open(tampered) != "") failed = 3;
    if (opener.Open(first) != "first" || opener.Open(second) != "second") failed = 4;
    if (!SodiumMapped()) failed = 5;
  });
  if (failed != 0) return failed;
  if (SodiumMapped()) return 6;
  return loads == 1 ? 0 : 7;
}

// In a program of its own: 0 when the library loaded ahead is loaded only with a key to open
// secrets with, is what the openers then use, and goes only when it is let go, for good.
int AheadCost() {
  const std::string sealed = ProtectForUser("ahead");
  if (sealed.empty() || SodiumMapped()) return 1;
  const std::string key = UserKeyPath();
  if (std::rename(key.c_str(), (key + ".away").c_str()) != 0) return 2;
  LoadCryptoAhead();
  const bool loadedWithoutKey = SodiumMapped();
  if (std::rename((key + ".away").c_str(), key.c_str()) != 0 || loadedWithoutKey) return 3;
  LoadCryptoAhead();
  if (!SodiumMapped()) return 4;
  int failed = 0;
  // An opener finds the library loaded: it asks the loader for it, which maps nothing new.
  const int loads = test::LoadsOf("sodium", [&] {
    SecretOpener opener;
    if (opener.Open(sealed) != "ahead") failed = 5;
  });
  if (failed != 0) return failed;
  if (loads != 1 || !SodiumMapped()) return 6;  // still held
  LetGoOfCryptoAhead();
  if (SodiumMapped()) return 7;
  LoadCryptoAhead();  // too late: the start is over
  return SodiumMapped() ? 8 : 0;
}

TEST(DataProtectionCost, TheCryptoLibraryIsLetGoAfterUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _Exit: the leak check of a sanitized build at the end of the program is not this test's.
  EXPECT_EXIT(std::_Exit(SealingCost()), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::_Exit(OpenerCost()), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::_Exit(AheadCost()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quilm
