/*
 * Checks the startup helpers: how the command line picks the preferences file, and the fixed
 * separator, version and welcome texts.
 */
#include "mainwin/rules/startup_rules.h"

#include <gtest/gtest.h>

namespace quilm {
namespace {

TEST(StartupRules, ThePreferencesFileTheCommandLineNames) {
  struct Case {
    const char* commandLine;
    const char* path;
  } cases[] = {
      {"", "/opt/quilm/QuilmCL.dat"},
      {"alice.QMD", "/opt/quilm/alice.QMD"},
      {"/home/a/alice.QMD", "/home/a/alice.QMD"},
      {"accounts/alice.QMD", "accounts/alice.QMD"},
      {"accounts\\alice.QMD", "accounts/alice.QMD"},
      {"\"my file.dat\"", "/opt/quilm/\"my file.dat\""},  // taken as it stands
      {"-x", "/opt/quilm/-x"},
  };
  // An empty line gives the default file in the folder; a bare name joins the folder; a path with
  // a folder is kept with backslashes made slashes; quotes and dashes are not parsed.
  for (const Case& c : cases) EXPECT_EQ(PrefsPathFrom(c.commandLine, "/opt/quilm/"), c.path) << c.commandLine;
}

TEST(StartupRules, VersionAndWelcomeTexts) {
  EXPECT_EQ(SepLineText(), "\r\n-========================================-\r\n");
  // The version gets a leading v, and the date is written as month/day/year with two-digit month
  // and day.
  EXPECT_EQ(VerLineText("1.3.18", 2026, 3, 7, "quilm"),
            "v1.3.18 | Quilm, Quilm Client 32bit by Orvan K. Marrow.  03/07/2026 | quilm");
  const std::string welcome = WelcomeText("http://home.example/", "|");
  // The welcome opens with two escape codes before the name, and the link sits between its own
  // codes.
  EXPECT_EQ(welcome.substr(0, 14), "\x1B[1m\x1B[38mQuilm");
  EXPECT_NE(welcome.find("Marrow|\x1B[lmhttp://home.example/\x1B[xlm|"), std::string::npos);
  EXPECT_NE(welcome.find("client written by"), std::string::npos);
}

}  // namespace
}  // namespace quilm
