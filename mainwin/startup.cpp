// The main window's start-up: BeginStartup puts the splash Lod up (the program does it before
// the main window's controls are built, so that something shows at once), then Form_Load gives
// every setting its default, reads the preferences file named on the command line, fills the
// font, emotion and macro lists, shows the welcome text and opens the log-on dialog. The splash
// shows how far it got.
#include <memory>

#include "contacts/recent_users_window.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/random.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "mainwin/account_window_hooks.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/data_files.h"
#include "mainwin/rules/startup_rules.h"
#include "mainwin/splash_window.h"
#include "markup/outgoing.h"
#include "markup/styles.h"
#include "platform/files.h"
#include "platform/prompts.h"
#include "platform/services/avatar_library.h"
#include "platform/services/data_protection.h"
#include "platform/system.h"
#include "protocol/text_file.h"
#include "render/media.h"
#include "render/transcript.h"
#include "web/logon_dialog.h"
#include "web/version_window.h"

namespace quilm {

namespace {

// Set while the splash that BeginStartup put up waits for Form_Load to carry on.
bool splashUp = false;

}  // namespace

void BeginStartup() {
  RandomizeFromClock();
  setScreenMousePointer(vbHourglass);
  Session& s = TheSession();
  s.AppVer = NumText(AppMajor()) + "." + NumText(AppMinor()) + "." + NumText(AppRevision());
  LodWindow& lod = *Lod();
  lod.LBL[0].setCaption("Quilm v" + s.AppVer + " - Please wait.");
  lod.St.setCaption("Initializing...");
  lod.Show();
  lod.Refresh();
  DoEvents();
  splashUp = true;
}

void Quilm::Form_Load(const std::string& commandLine) {
  if (!splashUp) BeginStartup();
  splashUp = false;
  Session& s = TheSession();
  Settings& set = TheSettings();
  LodWindow& lod = *Lod();

  SetAppTitle(kProgramTitle);
  if (s.AppDir.empty()) s.AppDir = AppPath();  // a test may have put the program folder elsewhere
  // The help page is a web page of our own beside the program, which any desktop opens.
  s.HelpFile = s.AppDir + AppExeName() + ".html";
  // Every stored setting starts from its default (the values the file's absence leaves).
  SetStartupDefaults();
  CMD.setText("?");
  s.PrefsPath = PrefsPathFrom(commandLine, s.AppDir);
  s.AvatarCount = QMACount();
  Users.setDefIcon(static_cast<std::int16_t>(s.AvatarCount - 1));
  const FileDate date = AppFileDate();
  s.VerLine = VerLineText(s.AppVer, date.year, date.month, date.day, AppExeName());
  // The pop-up menus show only where they pop up, never on the menu bar.
  for (Menu* menu : {&UOM, &TXO, &SMNU, &EMOM, &UBX, &TURL, &MacM}) menu->setVisible(false);
  IntScrew();
  IntColors();
  ColourFormatBar();
  TmTX.setUndoLimit(0);
  TXT.setUndoLimit(0);
  s.SepLine = SepLineText();

  // The font box keeps "(default)" first whatever the families' names sort as.
  lod.St.setCaption("Fonting...");
  Fnt.Clear();
  Fnt.AddItem("(default)");
  for (const std::string& family : FontFamilies()) Fnt.AddItem(family);
  Fnt.setListIndex(0);
  FSz.Clear();
  FSz.AddItem(Fnt.List(0));
  for (int size = 6; size <= 32; ++size) FSz.AddItem(NumText(size));
  FSz.setListIndex(0);
  Fmt.FntIndex = 0;
  Fmt.FntText = Fnt.List(0);
  Fmt.FSzIndex = 0;
  Fmt.FSzText = FSz.List(0);

  lod.St.setCaption("Loading preferences...");
  {
    // Letting the crypto library go again costs half as much as loading it: the secrets' opener,
    // and the library loaded ahead of them, live on until the first window to type into is up.
    auto opener = std::make_shared<SecretOpener>();
    LoadPrefs(*opener);
    AfterFirstDialogDrawn([opener] { LetGoOfCryptoAhead(); });
  }

  lod.St.setCaption("Loading emotions...");
  IntEmotion();
  lod.St.setCaption("Loading macros...");
  IntMacro();

  // Thoughts are looked up by bare name in the current folder.
  lod.St.setCaption("Counting random thoughts...");
  std::string thoughts;
  if (ReadTextFile("Thoughts.dat", thoughts)) s.ThoughtCount = CountThoughts(thoughts);

  // The start-up sound plays once the first window to type into is up: loading the sound
  // system would delay that window.
  AfterFirstDialogDrawn([] { PlayEvt(0); });
  (set.OptA & optA::kUseCustomEmotions ? CEmo : Emote).ZOrder(0);

  ApplyBackColor();

  Fnt.setEnabled(!(set.OptC & optC::kKeepFontName));
  FSz.setEnabled(!(set.OptC & optC::kKeepFontSize));
  // The recent-users window is made when first needed and then ticks its boxes from the bits
  // read; one made already ticks them now.
  if (RecentUWindow* recent = RecentU().IfLoaded()) recent->LoadCatchBoxes();

  lod.St.setCaption("WELCOME!");
  CMD.setText("FD" + set.DefFontName + "@ " + NumText(set.DefFontSize));
  if (set.OptC & optC::kInputTakesStyle) {
    IPt.setFontName(Fnt.Text());
    const double size = Val(FSz.Text());
    if (size > 0) IPt.setFontSize(size);
  } else {
    IPt.setFontName(set.DefFontName);
    if (set.DefFontSize > 0) IPt.setFontSize(set.DefFontSize);
  }
  AddChat(WelcomeText(set.HomeURL, s.SepLine));
  lod.Hide();
  Lod().Unload();

  // The version window's command label: loading it starts the check, "*" makes it silent. It
  // starts once the first window to type into is up, as the sound does.
  AfterFirstDialogDrawn(StartSilentVersionCheck);
  if ((set.OptD & optD::kAlwaysRetrieve) && !(set.OptB & optB::kForgetPassword)) {
    Logon()->Cookie.setText("");
    StartAccountRetrieval();
  }
  setScreenMousePointer(vbDefault);
  Show();
  // What the user types once the log-on dialog is done goes into the input line, not into the
  // window's first button (a stray Enter there opened the room selector).
  IPt.SetFocus();
  BLO_Click();
  // The dialog may have gone before it was ever drawn.
  RunWorkAfterFirstDialog();
}

}  // namespace quilm
