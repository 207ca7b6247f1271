// The version file on the maker's web space: its keys, and when it announces a newer version.
#include <gtest/gtest.h>

#include "web/rules/version_file.h"

namespace quilm {
namespace {

// One file text runs through every key: the header lines before the blank line are skipped, keys
// match in any case and their values are trimmed, and a repeated key either replaces, appends or
// is ignored when empty.
TEST(VersionFile, KeysInAnyCaseAndLineEnd) {
  // Nothing after the whole line END is read, so the VER:9.9.9 that follows it never overrides
  // 1.2.3.
  const std::string lf =
      "HTTP/1.0 200 OK\nContent-Type: text/html\n\nver: 1.2.3\nDtI:2026-11-30 08:05\nFSZ:  4096 \n"
      "LNK:http://dl.test/q.zip\nLNK:https://dl.test/q2.zip\nXSV:a.test\nSVR:b.test\nSVR:\n"
      "SVD:one||two\nNTE:three\nMSG:first\nMSG:\nQMD:hi||there\nQMD:\nDLP:x\nzzzz:unknown\nEND\nVER:9.9.9\n";
  std::string crlf;
  // Each \n becomes \r\n, so the same keys are also checked with two-byte line ends.
  for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The third text is the LF text without its final line end, so the last line is read without a
  // terminator.
  for (const std::string& text : {lf, crlf, std::string(lf.begin(), lf.end() - 1)}) {
    const VersionFile f = ParseVersionFile(text);
    EXPECT_EQ(f.version, "1.2.3");
    EXPECT_EQ(f.date, "2026-11-30 08:05");
    EXPECT_EQ(f.size, "4096");
    EXPECT_EQ(f.link, "https://dl.test/q2.zip");  // the last one wins
    // XSV and SVR both add servers, and an empty SVR still adds one with an empty host, giving
    // three.
    ASSERT_EQ(f.servers.size(), 3u);
    EXPECT_TRUE(f.servers[0].replace);
    EXPECT_EQ(f.servers[0].host, "a.test");
    EXPECT_FALSE(f.servers[1].replace);
    EXPECT_EQ(f.servers[2].host, "");
    // Within one SVD line, || becomes a CRLF, and each NTE line is prefixed by the separator.
    EXPECT_EQ(f.notes, (std::vector<std::string>{"one\r\ntwo", NoteSeparator() + "three"}));
    EXPECT_EQ(f.message, "first");  // an empty one leaves it
    // Each QMD line gets a trailing CRLF, and the empty QMD adds no entry.
    EXPECT_EQ(f.chatLines, (std::vector<std::string>{"hi\r\nthere\r\n"}));
  }
  EXPECT_EQ(NoteSeparator(), "\r\n-========================================-\r\n");
  // "END" ends the file only as a whole line.
  EXPECT_EQ(ParseVersionFile("ENDING\n END\nVER:2\n").version, "2");
  // Lowercase end also stops the reading, since keys ignore case, so no VER is seen and version
  // stays unset.
  EXPECT_FALSE(ParseVersionFile("end\nVER:2\n").version);
}

TEST(VersionFile, ReadUpToItsSizeCap) {
  // The second VER lies past kMaxVersionFile bytes of filler, so only the first is kept.
  std::string big = "VER:1.0\n" + std::string(kMaxVersionFile, 'x') + "\nVER:2.0\n";
  EXPECT_EQ(ParseVersionFile(big).version, "1.0");
  // Far past the 16-bit positions of old: a key at 100000 bytes is still read.
  EXPECT_EQ(ParseVersionFile(std::string(100000, '\n') + "VER:3.0").version, "3.0");
}

// Readable dates are shown as MM/DD/YYYY HH:MM with zero padding, a date alone getting 00:00; text
// that can't be read, such as month 13, hour 24 or a two-digit year, comes back unchanged.
TEST(VersionFile, DatesReadAndShown) {
  const struct {
    std::string text, shown;
  } cases[] = {{"12/31/2025 23:59", "12/31/2025 23:59"},
               {"1/2/2026 7:05", "01/02/2026 07:05"},
               {"2026-01-02", "01/02/2026 00:00"},
               {"2026-01-02T03:04:05", "01/02/2026 03:04"},
               {"02/29/2024 10:00", "02/29/2024 10:00"},
               {"02/29/2025 10:00", "02/29/2025 10:00"},
               {"13/01/2026", "13/01/2026"},
               {"tomorrow", "tomorrow"},
               {"12/31/2025 24:00", "12/31/2025 24:00"},
               // Years below 1000 still take four digits.
               {"1/3/202", "01/03/0202 00:00"},
               {"12/31/0223", "12/31/0223 00:00"},
               {"206-02-02", "02/02/0206 00:00"},
               {"1/3/99", "1/3/99"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ShowDate(c.text), c.shown) << c.text;
  // February 29 is read only in a leap year, though ShowDate leaves the 2025 text looking the
  // same.
  EXPECT_FALSE(ReadDateTime("02/29/2025"));
  EXPECT_TRUE(ReadDateTime("02/29/2024"));
}

TEST(VersionFile, NewerAsNumbersAndDates) {
  // The cases show a newer version needs a version not numerically lower (1.9 equals 1.9.0), a
  // strictly later date and a size that differs after trimming; a version or date that can't be
  // read is never newer.
  const VersionFacts own{"1.9.0", "12/01/2025 10:00", "1000"};
  const struct {
    const char* name;
    VersionFacts latest;
    bool newer;
  } cases[] = {
      {"later version and date", {"1.10.0", "01/15/2026 09:00", "1200"}, true},  // numbers, not text
      {"same version, later build", {"1.9", "12/02/2025 10:00", "1001"}, true},
      {"older version", {"1.8.9", "01/15/2026 09:00", "1200"}, false},
      {"earlier date", {"1.10.0", "11/30/2025 10:00", "1200"}, false},
      {"same date", {"1.10.0", "12/01/2025 10:00", "1200"}, false},
      {"same size", {"1.10.0", "01/15/2026 09:00", " 1000"}, false},
      {"no version", {"", "01/15/2026 09:00", "1200"}, false},
      {"malformed version", {"1.x", "01/15/2026 09:00", "1200"}, false},
      {"malformed date", {"1.10.0", "soon", "1200"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNewerVersion(own, c.latest), c.newer) << c.name;
}

TEST(VersionFile, OnlyWebAndFtpLinksOpen) {
  const struct {
    std::string link;
    bool opens;
  } cases[] = {{"http://dl.test/q.zip", true}, {"HTTPS://dl.test/", true},
               {"ftp://dl.test/q", true},      {"mailto:a@b.test", false},
               {"file:///etc/passwd", false},  {"javascript:alert(1)", false},
               {"http:///nohost", false},      {"http://a b", false},
               {"http://a\x01", false},        {"", false},
               {"dl.test/q.zip", false}};
  // Only http, https and ftp links in any case open, and only with a host and no spaces or control
  // characters.
  for (const auto& c : cases) EXPECT_EQ(IsVersionLinkOpenable(c.link), c.opens) << c.link;
}

// A reply tells of the latest version only when it is the file and the file names one.
TEST(VersionFile, ARepliesProblemIsNamed) {
  const struct {
    const char* reply;
    const char* problem;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-Length: 8\r\n\r\nVER:1.2\r\n", ""},
      {"VER:1.2\r\n", ""},  // no status line: the reply is the file
      {"HTTP/1.1 204 No Content\n\nver: 3\n", ""},
      {"", "The web space sent no reply."},
      {"HTTP/1.0 404 Not Found\r\n\r\nVER:1.2\r\n", "The web space has no version file (404 Not Found)."},
      {"HTTP/1.0 500 \x01"
       "Broken\x1B\r\n\r\n",
       "The web space has no version file (500 Broken)."},
      {"HTTP/1.0\r\n\r\nVER:1.2\r\n", "The web space has no version file (no status)."},
      {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", "The version file is empty."},
      {"HTTP/1.0 200 OK\r\n\r\n \r\n\t\n", "The version file is empty."},
      {"HTTP/1.0 200 OK\r\n", "The version file is empty."},
      {"HTTP/1.0 200 OK\r\n\r\n<html>Moved</html>", "The version file names no version that can be read."},
      {"VER:\r\nDTI:01/01/2020\r\n", "The version file names no version that can be read."},
      {"VER:one.two\r\n", "The version file names no version that can be read."},
  };
  // An empty problem means the reply yields a version: a missing status line or any 2xx status is
  // accepted, and control characters are dropped from a failing status text.
  for (const auto& c : cases)
    EXPECT_EQ(VersionReplyProblem(c.reply, ParseVersionFile(c.reply)), c.problem) << c.reply;
}

}  // namespace
}  // namespace quilm
