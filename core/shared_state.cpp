/*
 * Holds the single Session and Settings as function-local statics, built on first use.
 * SetStartupDefaults copies the preferences-file fields from a default-built Settings and sets the
 * option words and the sound paths from the session's AppDir, so AppDir must be set before it
 * runs. ResetSharedState rebuilds both objects from their initializers and keeps AppDir.
 */
#include "core/shared_state.h"

namespace quilm {

Session& TheSession() {
  static Session session;
  return session;
}

Settings& TheSettings() {
  static Settings settings;
  return settings;
}

void SetStartupDefaults() {
  const std::string& appDir = TheSession().AppDir;
  Settings& set = TheSettings();
  // A freshly built Settings supplies each default, so changing a member's initializer in the
  // header also changes its start-up value.
  const Settings d;  // the other stored settings' defaults are their first values
  set.OptA = kDefaultOptA;
  set.OptB = kDefaultOptB;
  set.OptC = kDefaultOptC;
  set.OptD = kDefaultOptD;
  set.SoundDir = appDir + "Sounds";
  set.SoundEvents = d.SoundEvents;
  // Entries 0 and 1 get file paths under AppDir and entry 5 gets only its flag byte; every other
  // entry stays as empty as in d.
  set.SoundEvents[0] = "\x80" + appDir + "Sounds/Startup.wav";
  set.SoundEvents[1] = "\x80" + appDir + "Sounds/Shutdown.wav";
  set.SoundEvents[5] = "\x81";
  set.DispStyles = d.DispStyles;
  set.DefFontName = d.DefFontName;
  set.DefFontSize = d.DefFontSize;
  set.IgnoreList = d.IgnoreList;
  set.HiliteList = d.HiliteList;
  set.AwayMsg = d.AwayMsg;
  set.SpareText = d.SpareText;
  set.ProxyHost = d.ProxyHost;
  set.ProxyPort = d.ProxyPort;
  set.FloodLines = d.FloodLines;
  set.FloodSecs = d.FloodSecs;
  set.RepeatLines = d.RepeatLines;
  set.ListFontName = d.ListFontName;
  set.ListFontSize = d.ListFontSize;
  set.BlendSchemes = d.BlendSchemes;
  set.BlendSel = d.BlendSel;
  set.BlendCount = d.BlendCount;
  set.AwayMins = d.AwayMins;
  set.RoomListHost = d.RoomListHost;
  set.FavRooms = d.FavRooms;
  set.FavCount = d.FavCount;
  set.SkinFile = d.SkinFile;
  set.AvatarIdx = d.AvatarIdx;
  set.AvatarTag = d.AvatarTag;
  set.PingMins = d.PingMins;
  set.AltStep = d.AltStep;
  set.FontMin = d.FontMin;
  set.FontMax = d.FontMax;
  set.ChatBackColor = d.ChatBackColor;
  set.TrnSize = d.TrnSize;
  set.TrnCut = d.TrnCut;
  set.SoundTag = d.SoundTag;
  set.TimestampFmt = d.TimestampFmt;
}

void FixTranscriptSizes(Settings& settings) {
  if (settings.TrnSize < 10240) settings.TrnSize = 65536;
  if (settings.TrnCut < 2048) settings.TrnCut = 20480;
  // This rule runs after the two lower bounds: TrnSize 12000 with a stored TrnCut of 20480 ends
  // with TrnCut 4000.
  if (settings.TrnSize < settings.TrnCut) settings.TrnCut = settings.TrnSize / 3;
}

void ResetSharedState() {
  const std::string appDir = TheSession().AppDir;  // a fact of the process, not of the run
  TheSession() = Session{};
  TheSession().AppDir = appDir;
  TheSettings() = Settings{};
}

}  // namespace quilm
