// The main window's preferences: LoadPrefs applies a file read at start-up to the settings and
// controls, SavePrefs writes them back. The file's layout is mainwin/rules/prefs_file; here the
// record is filled from, and applied to, the settings and the controls that hold state.
#include <algorithm>
#include <utility>

#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "editor/colour_blender.h"
#include "mainwin/account_window_hooks.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/prefs_file.h"
#include "mainwin/splash_window.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/services/data_protection.h"
#include "platform/system.h"
#include "prefs/about_box.h"
#include "protocol/text_file.h"
#include "web/logon_dialog.h"

namespace quilm {

namespace {

std::uint8_t ByteOf(long value) {
  return static_cast<std::uint8_t>(std::clamp<long>(value, 0, 255));
}

std::int16_t WordOf(long value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// An option word as stored (a signed 16-bit number) back to its bits.
long OptionBits(std::int16_t stored) {
  return static_cast<std::uint16_t>(stored);
}

}  // namespace

PrefsRecord Quilm::PrefsNow(int windowState) {
  const Session& s = TheSession();
  const Settings& set = TheSettings();
  PrefsRecord r;
  r.width = BoundField(Width());
  r.height = BoundField(Height());
  r.top = BoundField(Top());
  r.left = BoundField(Left());
  r.ownID = s.LogonID;
  r.roomName = s.RoomName;
  r.chatHost = s.ChatHost;
  r.chatPort = WordOf(s.ChatPort);
  r.soundDir = set.SoundDir;
  r.defFontName = set.DefFontName;
  r.defFontSize = WordOf(set.DefFontSize);
  r.ignoreList = set.IgnoreList;
  r.optA = WordOf(set.OptA);
  for (const std::string& target : s.PMHistory) r.pmTargets.push_back(quilm::Left(target, 255));
  r.awayMsg = set.AwayMsg;
  r.spareText = set.SpareText;
  // The format bar as its boxes stand now, whether or not a line was sent since they changed.
  ReadFmt();
  bool boxes[16];
  for (int i = 0; i < 16; ++i) boxes[i] = Fmt.CLC[static_cast<std::size_t>(i)];
  r.colorBoxes = ColorBoxesField(boxes);
  r.formatBits = FormatBitsField({Fmt.NCL, Fmt.Screwed, Fmt.Rand, Fmt.Bold, Fmt.Italic, Fmt.Underline});
  r.backBits = static_cast<std::uint8_t>((Fmt.BackW ? 0x01 : 0) | (Fmt.AC ? 0x02 : 0));
  const double spacing = std::nearbyint(Val(Fmt.LCD));
  r.colorSpacing = spacing < 0 || spacing > 255 ? 128 : static_cast<std::uint8_t>(spacing);
  r.defaultBlend = set.BlendSchemes[0].Colors;
  r.dispStyles.assign(set.DispStyles.begin(), set.DispStyles.end());
  r.proxyHost = set.ProxyHost;
  r.proxyPort = WordOf(set.ProxyPort);
  r.hiliteList = set.HiliteList;
  r.optB = WordOf(Fmt.Blnd ? set.OptB | optB::kBlend : set.OptB & ~optB::kBlend);
  r.floodLines = ByteOf(set.FloodLines);
  for (int i = 0; i < URLs.ListCount(); ++i) r.urls.push_back(URLs.List(i));

  r.urlsWidth = WordOf(URLs.Width() / TwipsPerPixelX());
  r.urlsHeight = WordOf(URLs.Height() / TwipsPerPixelY());
  r.emoteWidth = WordOf(Emote.Width() / TwipsPerPixelX());
  r.macrosHeight = WordOf(Macros.Height() / TwipsPerPixelY());
  r.listFontName = set.ListFontName;
  r.listFontSize = WordOf(set.ListFontSize);
  r.floodSecs = WordOf(set.FloodSecs);
  r.namesBlock = s.NamesBlock;

  r.buddyNames.assign(s.BuddyNames.begin(), s.BuddyNames.end());
  r.blendSel = ByteOf(set.BlendSel);
  // Rows 1 to BlendCount - 1; a blender that never published its schemes has none to keep.
  for (int i = 1; i < std::min(set.BlendCount, 100); ++i) {
    const BlendScheme& row = set.BlendSchemes[static_cast<std::size_t>(i)];
    r.blendRows.push_back({row.Name, row.Colors});
  }
  r.soundEvents.assign(set.SoundEvents.begin(), set.SoundEvents.begin() + 16);
  r.awayMins = static_cast<float>(set.AwayMins);
  r.repeatLines = ByteOf(set.RepeatLines);
  r.roomListHost = set.RoomListHost;
  for (int i = 0; i < std::clamp(set.FavCount, 0, 100); ++i) {
    const FavRoomRow& row = set.FavRooms[static_cast<std::size_t>(i)];
    r.favRooms.push_back({row.Room, row.Title});
  }
  r.skinFile = set.SkinFile;
  r.avatarIdx = ByteOf(set.AvatarIdx);
  r.windowState = static_cast<std::uint8_t>(windowState == vbMaximized ? vbMaximized : vbNormal);
  r.avatarTag = set.AvatarTag;
  r.optC = WordOf(set.OptC);
  r.pingMins = ByteOf(set.PingMins);
  r.altStep = WordOf(set.AltStep);
  r.fontMin = ByteOf(set.FontMin);
  r.fontMax = ByteOf(set.FontMax);
  r.fontBoxText = Fnt.Text();
  r.sizeIndex = ByteOf(std::max(FSz.ListIndex(), 0));
  r.chatBackColor = static_cast<std::int32_t>(set.ChatBackColor);
  r.trnSize = static_cast<std::int32_t>(set.TrnSize);
  r.trnCut = static_cast<std::int32_t>(set.TrnCut);
  r.optD = WordOf(set.OptD);
  r.soundTag = set.SoundTag;
  r.timestampFmt = set.TimestampFmt;
  return r;
}

void Quilm::SavePrefs() {
  Session& s = TheSession();
  Settings& set = TheSettings();
  setScreenMousePointer(vbHourglass);
  LodWindow& lod = *Lod();
  lod.LBL[1].setCaption("Closing Chat Client...");
  lod.Show();
  lod.Refresh();
  lod.St.setCaption("Saving preferences...");

  const int state = WindowState() == vbMaximized ? vbMaximized : vbNormal;
  setWindowState(vbNormal);  // the bounds kept are the normal ones
  // Without "remember password" nothing that signs the account in is kept, in memory either.
  const bool forget = Has(set.OptB, optB::kForgetPassword);
  if (forget) {
    s.LoginPass.clear();
    s.BuddyNames.fill({});
    s.NamesBlock = std::string(1, '\0');
  }
  PrefsRecord r = PrefsNow(state);
  std::string problem;
  if (!s.LoginPass.empty()) {
    r.sealedPass = ProtectForUser(s.LoginPass);
    if (r.sealedPass.empty()) problem = "The password could not be protected, so it was not kept.";
  }
  // The cookie signs the account in as well as the password does.
  if (!forget && !s.LoginCookie.empty()) r.sealedCookie = ProtectForUser(s.LoginCookie);

  // A window that never started up (in a test) has no preferences file of its own.
  const std::string error = s.PrefsPath.empty()
                                ? std::string()
                                : SaveFileReplacing(s.PrefsPath, WritePrefs(r), {.ownerOnly = true});
  if (!error.empty())
    problem = "The preferences were not saved; the file keeps what it held before.\r\n" + error;
  lod.St.setCaption("GOODBYE!");
  lod.Hide();
  Lod().Unload();
  setScreenMousePointer(vbDefault);
  if (!problem.empty()) MsgBox(problem, vbExclamation, "Save preferences");
}

void Quilm::LoadPrefs() {
  SecretOpener opener;
  LoadPrefs(opener);
}

void Quilm::LoadPrefs(SecretOpener& opener) {
  const Session& s = TheSession();
  int last = 0;
  if (std::string bytes; ReadTextFile(s.PrefsPath, bytes)) {
    PrefsRecord r;
    last = ReadPrefs(bytes, r);
    ApplyPrefs(r, last, opener);
  }
  // Without a stored state the window opens maximized, its own state (set after the bounds,
  // which are the normal ones).
  if (last < 51) setWindowState(vbMaximized);
  PrefsFixUps();
}

void Quilm::ApplyPrefs(const PrefsRecord& r, int last, SecretOpener& opener) {
  Session& s = TheSession();
  Settings& set = TheSettings();
  auto has = [last](int field) { return last >= field; };
  if (!has(1)) return;

  // Stage 1
  if (has(5)) {
    // A window stored on a screen that is no longer there comes back to this one, and one of no
    // usable size (bad bytes, or a file written without the bounds) takes the first start's size.
    std::vector<WindowBounds> screens;
    for (const ScreenArea& a : ScreenAreas()) screens.push_back({a.left, a.top, a.width, a.height});
    const WindowBounds placed = PlaceOnScreen({r.left, r.top, r.width, r.height}, screens);
    PlaceWindow(placed.left, placed.top, placed.width, placed.height);
  }
  if (has(6)) s.LogonID = s.OwnID = r.ownID;
  if (has(7)) s.LoginPass = r.legacyPass;
  if (has(8)) s.RoomName = r.roomName;
  if (has(9)) s.ChatHost = r.chatHost;
  if (has(10)) s.ChatPort = static_cast<std::uint16_t>(r.chatPort);
  if (has(11)) set.SoundDir = Replace(r.soundDir, "\\", "/");
  if (has(12)) set.DefFontName = r.defFontName;
  if (has(13)) set.DefFontSize = r.defFontSize;
  if (has(14)) set.IgnoreList = r.ignoreList;
  if (has(15)) set.OptA = OptionBits(r.optA);
  if (has(16)) {
    for (const std::string& target : r.pmTargets)
      if (s.PMHistory.size() < 100) s.PMHistory.push_back(target);
  }
  if (has(17)) set.AwayMsg = r.awayMsg;
  if (has(18)) set.SpareText = r.spareText;
  // The format bar's boxes hold these settings: each one set here runs its click handler, as
  // the user's click would, and the file is written from them again at the end.
  if (has(19)) {
    bool boxes[16];
    ColorBoxesFromField(r.colorBoxes, boxes);
    for (int i = 0; i < 16; ++i) CLC[i].setValue(boxes[i] ? 1 : 0);
  }
  if (has(20)) {
    FormatBits bits{};
    FormatBitsFromField(r.formatBits, bits);
    const std::pair<bool, CheckBox*> set[] = {{bits.noFmt, &NCL},     {bits.screwed, &Screwed},
                                              {bits.rand, &Rand},     {bits.bold, &Bold},
                                              {bits.italic, &Italic}, {bits.underline, &Underline}};
    for (const auto& [on, box] : set)
      if (on) box->setValue(1);
  }
  if (has(21)) {
    if (r.backBits & 0x01) BackW.setValue(1);
    if (r.backBits & 0x02) AC.setValue(1);
  }
  if (has(22)) LCD.setText(NumText(static_cast<int>(r.colorSpacing)));
  if (has(24)) set.BlendSchemes[0].Colors = r.defaultBlend;
  if (has(25)) {
    for (std::size_t i = 0; i < r.dispStyles.size() && i < set.DispStyles.size(); ++i)
      set.DispStyles[i] = r.dispStyles[i];
  }
  if (has(26)) set.ProxyHost = r.proxyHost;
  if (has(27)) set.ProxyPort = static_cast<std::uint16_t>(r.proxyPort);
  if (has(28)) set.HiliteList = r.hiliteList;
  if (has(29)) {
    set.OptB = OptionBits(r.optB);
    Blnd.setValue(Has(set.OptB, optB::kBlend) ? 1 : 0);
  }
  if (has(30)) set.FloodLines = r.floodLines;
  if (has(31)) {
    for (const std::string& url : r.urls)
      if (!url.empty()) URLs.AddItem(url);
  }
  if (!has(32)) return;

  // Stage 2
  if (has(35)) {
    const int px = TwipsPerPixelX(), py = TwipsPerPixelY();
    URLs.Move(URLs.Left(), URLs.Top(), r.urlsWidth * px, r.urlsHeight * py);
    Emote.Move(Emote.Left(), Emote.Top(), r.emoteWidth * px, Emote.Height());
    Macros.Move(Macros.Left(), Macros.Top(), Macros.Width(), r.macrosHeight * py);
    // The layout sizes these panels from the free sizes, which only the splitter bars change:
    // the stored sizes become the free sizes (a size of 0 from an older file keeps the default).
    if (r.urlsWidth > 0) Free.userWidth = r.urlsWidth;
    if (r.urlsHeight > 0) Free.linkHeight = r.urlsHeight;
    if (r.emoteWidth > 0) Free.emoteWidth = r.emoteWidth;
    if (r.macrosHeight > 0) Free.macroHeight = r.macrosHeight;
  }
  if (has(37)) {
    set.ListFontName = r.listFontName;
    set.ListFontSize = r.listFontSize;
    CMD.setText("FB" + set.ListFontName + "@ " + NumText(set.ListFontSize));
  }
  if (has(38)) set.FloodSecs = r.floodSecs;
  if (has(39)) {
    s.LoginCookie = r.legacyCookie;
    Logon()->Cookie.setText(s.LoginCookie);
  }
  if (has(40)) {
    // Kept as read, so that a run that never closes the log-on dialog still saves the names.
    s.NamesBlock = r.namesBlock;
    for (const std::string& name : NamesFromBlock(r.namesBlock)) Logon()->Names.AddItem(name);
  }
  if (!has(41)) return;

  // Stage 3
  s.BuddyFlags.fill(0);
  s.BuddyNames.fill({});
  for (std::size_t i = 0; i < r.buddyNames.size() && i < s.BuddyNames.size(); ++i)
    s.BuddyNames[i] = r.buddyNames[i];
  if (has(43)) {
    // Rows without a name cannot be chosen in the blender; they are left out, so that the
    // scheme list and the table stay in step.
    int count = 1;
    for (const PrefsBlendRow& row : r.blendRows) {
      if (row.name.empty() || count >= 100) continue;
      set.BlendSchemes[static_cast<std::size_t>(count++)] = {row.name, row.colors};
    }
    if (CBWindow* blender = CB().IfLoaded()) {
      // A blender made already lists the names and takes the stored choice, which loads its
      // colours.
      for (int i = 1; i < count; ++i)
        blender->SavP.AddItem(set.BlendSchemes[static_cast<std::size_t>(i)].Name);
      blender->SavP.setListIndex(r.blendSel < count ? r.blendSel : 0);
      set.BlendSel = blender->SavP.ListIndex();
      set.BlendCount = blender->SavP.ListCount();
    } else {
      // The blender is made when first needed and then lists these and takes this choice;
      // meanwhile the settings hold what taking it publishes.
      set.BlendSel = r.blendSel < count ? r.blendSel : 0;
      set.BlendCount = count;
      PublishBlenderChoice();
    }
  }
  if (has(44)) {
    for (std::size_t i = 0; i < r.soundEvents.size() && i < set.SoundEvents.size(); ++i)
      set.SoundEvents[i] = r.soundEvents[i];
  }
  if (has(45)) set.AwayMins = r.awayMins;
  if (has(46)) set.RepeatLines = r.repeatLines;
  if (has(47)) set.RoomListHost = r.roomListHost;
  if (has(48)) {
    set.FavCount = static_cast<int>(r.favRooms.size());
    for (std::size_t i = 0; i < r.favRooms.size(); ++i)
      set.FavRooms[i] = {r.favRooms[i].name, r.favRooms[i].title};
  }
  if (has(49)) {
    set.SkinFile = Replace(r.skinFile, "\\", "/");
    // The skins made before the file was read hold the default (no picture); the windows that
    // exist by now take the stored one. Windows loaded later read it when they load.
    Skin.Reload();
    if (LogonWindow* logon = Logon().IfLoaded()) logon->Skin.Reload();
    AccountSkinChanged();
    if (CBWindow* blender = CB().IfLoaded(); blender && blender->Skin) blender->Skin->Reload();
    if (AboutBoxWindow* about = AboutBox().IfLoaded()) about->Skin.Reload();
  }
  if (has(50)) set.AvatarIdx = r.avatarIdx;
  if (has(51)) setWindowState(r.windowState == vbMaximized ? vbMaximized : vbNormal);
  if (has(52)) set.AvatarTag = r.avatarTag;
  if (has(53)) set.OptC = OptionBits(r.optC);
  if (has(54)) set.PingMins = r.pingMins;
  if (has(55)) {
    set.AltStep = std::max<int>(r.altStep, 1);
    if (CBWindow* blender = CB().IfLoaded())
      blender->BLAlt.setText(NumText(set.AltStep));
    else
      PublishBlenderChoice();  // as the blender's box publishes the count it is given
  }
  if (has(56)) set.FontMin = r.fontMin;
  if (has(57)) set.FontMax = r.fontMax;
  if (has(58) && !Trim(r.fontBoxText).empty()) {
    for (int i = 1; i < Fnt.ListCount(); ++i) {
      if (Fnt.List(i) != r.fontBoxText) continue;
      Fnt.setListIndex(i);
      break;
    }
  }
  if (has(59) && r.sizeIndex < FSz.ListCount()) {
    FSz.setListIndex(r.sizeIndex);
  }
  if (has(60)) set.ChatBackColor = r.chatBackColor;
  if (has(61)) set.TrnSize = r.trnSize;
  if (has(62)) set.TrnCut = r.trnCut;
  if (has(63)) set.OptD = OptionBits(r.optD);
  if (has(64)) set.SoundTag = r.soundTag;
  if (has(65)) set.TimestampFmt = r.timestampFmt;
  if (!has(66)) return;

  // Stage 4: the protected password and cookie take the place of the older plain fields. One
  // opener opens both, so the library is loaded and the key read once.
  const auto open = [&opener](std::string_view sealed) { return opener.Open(sealed); };
  s.LoginPass = StoredSecret(r.sealedPass, s.LoginPass, open);
  // The log-on dialog gave the account window the chat ID and password at field 39, before the
  // protected password was read.
  AccountPasswordRead(s.LoginPass);
  if (has(67) && !r.sealedCookie.empty()) {
    s.LoginCookie = StoredSecret(r.sealedCookie, s.LoginCookie, open);
    Logon()->Cookie.setText(s.LoginCookie);
  }
}

void Quilm::PrefsFixUps() {
  Settings& set = TheSettings();
  if (set.AvatarTag.empty() && TheSession().AvatarCount < 1) Users.setXIndent(1);
  FixTranscriptSizes(set);
  if (Trim(set.RoomListHost).empty()) set.RoomListHost = set.ChatWebHost;
  if (set.RepeatLines < 2) set.RepeatLines = 4;
}

}  // namespace quilm
