#pragma once
// The preferences file of a user who has set up an account, as the benchmarks that start the
// client use it: the settings' defaults (the start-up sound and the other sound events, the
// option words, the chat font and styles), the ID with its protected password and cookie, and
// where to log on. Written in the user's own configuration folder's key, so it must be called
// with the environment the client will run in.
#include <string>

#include "core/shared_state.h"
#include "mainwin/rules/prefs_file.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/services/data_protection.h"

namespace quilm::bench {

// The file's error, or empty when it was written.
inline std::string WriteAccountPrefs(const std::string& path, const std::string& cookie, int chatPort,
                                     const std::string& room, bool maximized = false) {
  SetStartupDefaults();
  const Settings& set = TheSettings();
  PrefsRecord r;
  // The bounds the client writes when it closes (in twips); without them the window would open
  // at the first start's size instead.
  r.left = 1200;
  r.top = 900;
  r.width = 9600;
  r.height = 7200;
  // Maximized where asked, as a user who chats for hours keeps it (the window's picture, shared
  // with the X server, is then the largest the screen allows).
  if (maximized) r.windowState = vbMaximized;
  r.ownID = "demo";
  r.roomName = room;
  r.chatHost = "127.0.0.1";
  r.chatPort = static_cast<std::int16_t>(chatPort);
  r.soundDir = set.SoundDir;
  r.soundEvents.assign(set.SoundEvents.begin(), set.SoundEvents.begin() + 16);
  r.dispStyles.assign(set.DispStyles.begin(), set.DispStyles.end());
  r.defFontName = set.DefFontName;
  r.defFontSize = static_cast<std::int16_t>(set.DefFontSize);
  r.optA = static_cast<std::int16_t>(set.OptA);
  r.optB = static_cast<std::int16_t>(set.OptB);
  r.optC = static_cast<std::int16_t>(set.OptC);
  r.optD = static_cast<std::int16_t>(set.OptD);
  r.sealedPass = ProtectForUser("demo");
  if (r.sealedPass.empty()) return "the password could not be protected";
  r.sealedCookie = ProtectForUser(cookie);
  return SaveFileReplacing(path, WritePrefs(r));
}

}  // namespace quilm::bench
