/*
 * Builds the start-up texts from plain inputs: the preferences path from the command line, the
 * separator line, the client's version line and the welcome banner. No state is shared, so the
 * functions can be called in any order.
 */
#include "mainwin/rules/startup_rules.h"

#include <cstdio>

#include "core/strings.h"
#include "markup/styles.h"

namespace quilm {

std::string PrefsPathFrom(std::string_view commandLine, std::string_view appDir) {
  std::string path = commandLine.empty() ? std::string(kDefaultPrefsName) : Replace(commandLine, "\\", "/");
  // InStr gives 0 when there is no "/" at all, so only a bare name gets appDir put in front of it;
  // any path with a folder stays as given.
  if (InStr(path, "/") == 0) path = std::string(appDir) + path;
  return path;
}

std::string SepLineText() {
  return "\r\n-" + StringOf(40, '=') + "-\r\n";
}

std::string VerLineText(std::string_view appVer, int year, int month, int day, std::string_view exeName) {
  char date[16];
  // Each part is taken modulo its width, so the text stays within ten characters and always fits
  // the 16-byte buffer.
  std::snprintf(date, sizeof date, "%02d/%02d/%04d", month % 100, day % 100, year % 10000);
  return "v" + std::string(appVer) + " | Quilm, Quilm Client 32bit by Orvan K. Marrow.  " + date + " | " +
         std::string(exeName);
}

std::string WelcomeText(std::string_view homeURL, std::string_view sepLine) {
  const std::string banner = AttrCode("1") + AttrCode("38") + "Quilm" + AttrCode("30") + ", a " +
                             AttrCode("2") + AttrCode("38") + "Yahoo!\x99 " + AttrCode("39") + "Chat" +
                             AttrCode("30") + AttrCode("x2") + " client written by Orvan K. Marrow";
  return banner + std::string(sepLine) + AttrCode("l") + std::string(homeURL) + AttrCode("xl") +
         std::string(sepLine);
}

}  // namespace quilm
