// The main window's controls and its construction: the constructor builds every control, lets
// each topic set its controls up and wire their events (quilm.h lists the topic files), and
// installs the window's MainLink.
#include "mainwin/quilm.h"

#include "core/shared_state.h"
#include "mainwin/rules/prefs_file.h"
#include "platform/files.h"
#include "platform/memory_release.h"
#include "platform/services/avatar_library.h"
#include "protocol/filters.h"

namespace quilm {

// Builds every control in the member-initializer list; members are constructed in their
// declaration order in quilm.h, so a menu item that takes a parent menu, such as UPM with UOM,
// relies on that parent being declared above it. The control arrays Say, CLC, LBL, AWY, RsZ and
// FRI get a factory that is called with the index of each element they make.
Quilm::Quilm()
    : RoomC(*this),
      TXT(ContainerWidget()),
      TmTX(ContainerWidget()),
      Users(*this),
      URLs(*this),
      Emote(*this),
      Say([this](int) { return std::make_unique<CommandButton>(*this); }),
      CLC([this](int) { return std::make_unique<CheckBox>(CMn); }),
      LBL([this](int) { return std::make_unique<Label>(*this); }),
      Voice(*this),
      vcM(Voice, "Mute"),
      vcT(Voice),
      CMD(*this),
      ST(*this),
      mnChat(*this, "&Chat"),
      BLO(mnChat, "Log &In..."),
      FSV(mnChat, "&Full screen view"),
      mnAw(*this, "&Availability"),
      AWY([this](int i) {
        // The index picks the item's caption from AvailabilityCaptions(), so it must stay below
        // that list's size. With kAwayItems at 12, index 0 is available, 1 to 9 are the away
        // modes, kAwayCustom (10) is the custom message and kAwayAuto (11) is auto-away.
        return std::make_unique<Menu>(mnAw, AvailabilityCaptions()[static_cast<size_t>(i)]);
      }),
      Tmr(this),
      LogInWait(this),
      IPt(*this),
      IPtL(*this),
      CEmo(*this, true),
      UOM(*this, "User"),
      UPM(UOM, "PM"),
      UVP(UOM, "VP"),
      UEM(UOM, "EA"),
      USP(UOM, "-"),
      UFU(UOM, "FU"),
      UHU(UOM, "HU"),
      UIM(UOM, "IM"),
      USP2(UOM, "-"),
      USW(UOM, "SW"),
      USF(UOM, "SF"),
      USP3(UOM, "-"),
      UBA(UOM, "AB"),
      PMU(*this, "PM User"),
      QTmr(this),
      Macros(*this, true),
      CMn(*this),
      Bold(CMn, "&Bold"),
      Italic(CMn, "&Italic"),
      Underline(CMn, "&Underline"),
      Blnd(CMn, "Blend"),
      Rand(CMn, "Random Color"),
      NCL(CMn, "No Fmt"),
      Screwed(CMn,
              "$\xE7\xAE\xEB&w\xEA"
              "d\x85"),
      BackW(CMn, "Backwards"),
      AC(CMn, "AlT CaPs"),
      Fnt(CMn, vbComboDropdownList, true),
      FSz(CMn, vbComboDropdownList),
      LCD(CMn),
      CM(*this, "Char &Map..."),
      Grafi(*this, "&Graffiti"),
      BPref(*this, "&Prefs..."),
      UsrOn(*this, "Users..."),
      Pagr(*this, "Pager..."),
      Cncl(*this, "Close"),
      iptls(*this, "v"),
      Tool(*this),
      RsZ([this](int) { return std::make_unique<Label>(*this); }),
      vcU(Voice),
      vcX(Voice),
      VCUlc(Voice, "Voice users"),
      VCR(*this),
      PauC(mnChat, "Pa&use chat"),
      BST(mnChat, "Sa&ve transcript"),
      CCR(mnChat, "C&lear chat text"),
      CVP(mnChat, "&View a profile..."),
      CPg(mnChat, "&Pager window..."),
      CGs(mnChat, "&Graffiti screen..."),
      ChF(mnChat, "Avatar..."),
      mnuExit(mnChat, "E&xit"),
      RomS(*this, "&Room Stuff"),
      CCrm(RomS, "&Change room..."),
      CPR(RomS, "Create a r&oom..."),
      ClbS(RomS, "C&lubs..."),
      RSEv(RomS, "&Events..."),
      UIU(RomS, "&Invite a user..."),
      Fav(RomS, "&Favorites..."),
      AddR(Fav, "&Add this room"),
      MaFR(Fav, "&Manage ..."),
      SPr(Fav, "-"),
      FRI([this](int i) {
        // Each favourite-room item starts with the caption "?". Item i also gets item i-1 as its
        // third argument when i is above 0 and FRI.Exists(i - 1) holds, so item 3 gets item 2.
        // Item 0, or an item whose predecessor is missing, gets nullptr instead.
        return std::make_unique<Menu>(Fav, "?", i > 0 && FRI.Exists(i - 1) ? &FRI[i - 1] : nullptr);
      }),
      Mop(*this, "&Options"),
      BCF(Mop, "&Change Font..."),
      CO(Mop, "&Preferences..."),
      SNDS(Mop, "S&ound Settings..."),
      OEEM(Mop, "&Edit Emotions/Macros.."),
      OSP(Mop, "&Save Prefs now..."),
      MopSep(Mop, "-"),
      OCLY(Mop, "Check for the latest &Quilm!"),
      YahSt(*this, "Yahoo! Stuff"),
      YSch(YahSt, "Yahoo! Search"),
      YMl(YahSt, "Yahoo! Mail"),
      YGam(YahSt, "Yahoo! Games"),
      YMyY(YahSt, "My Yahoo!"),
      HLP(*this, "&Help"),
      HT(HLP, "Help topics"),
      HCLY(HLP, "Check for the latest &Quilm!"),
      HlpSep(HLP, "-"),
      CAB(HLP, "&About..."),
      TXO(*this, "Text"),
      TCP(TXO, "&Copy"),
      TST(TXO, "&Save transcript"),
      tPauC(TXO, "&Pause chat"),
      TCA(TXO, "C&lear all"),
      TCR(TXO, "&Change Room..."),
      TIS(TXO, "&Insert Sound..."),
      TFT(TXO, "&Font..."),
      TURL(*this, "TextU"),
      TUG(TURL, "Go to"),
      TCU(TURL, "&Copy URL"),
      UBX(*this, "URL"),
      UBG(UBX, "&Go to"),
      URCp(UBX, "&Copy URL"),
      UBR(UBX, "&Remove URL"),
      UBP(UBX, "&Post URL"),
      UBED(UBX, "&Edit URL"),
      UBC(UBX, "C&lear URLs"),
      MacM(*this, "MCR"),
      RLM(MacM, "&Reload macros..."),
      MEdM(MacM, "&Edit macros..."),
      MCR(MacM, "MCR"),
      EMOM(*this, "EMO"),
      RCM(EMOM, "&Reload custom emotions..."),
      EEdE(EMOM, "&Edit emotions..."),
      EMO(EMOM, "EMO"),
      SMNU(*this, "Say"),
      SIS(SMNU, "&Insert Sound..."),
      SPBU(SMNU, "Post Orvan's &URL..."),
      SPYU(SMNU, "Post &Quilm URL..."),
      SMSep1(SMNU, "-"),
      SCt(SMNU, "C&ut"),
      SCY(SMNU, "&Copy"),
      SPE(SMNU, "&Paste"),
      SCR(SMNU, "Clea&r"),
      SMSep2(SMNU, "-"),
      SFT(SMNU, "&Font..."),
      SST(SMNU, "&Save transcript"),
      Skin(*this) {
  // The session object comes from TheSession() and is shared with the rest of the program, so
  // changes made here are seen outside this window.
  Session& s = TheSession();
  // The avatar count is filled only while it is zero, which is taken as not yet known. A nonzero
  // count already in the session is kept as it is.
  if (s.AvatarCount == 0) s.AvatarCount = QMACount();
  // This is the same text MainCaption("") gives: the bare kProgramTitle and no dangling " - ",
  // because no chat ID is known yet.
  setCaption("Quilm");
  // Wide enough on the first start for the whole button row beside the format bar.
  Move(Left(), Top(), kMainDesignWidth, kMainDesignHeight);

  // The pattern filter reads its file through the platform, which alone knows file names.
  SetPatternFileAccess(
      {[](const std::string& path) { return StampFile(path); },
       [](const std::string& path, std::string& contents) { return ReadTextFile(path, contents); }});
  // The wiring runs only after every control above exists, since each Wire function sets up and
  // connects the events of controls built in the initializer list. The calls follow the topic list
  // in quilm.h.
  WireSession();
  WireTranscript();
  WireVoicePanel();
  WireInput();
  WireUserList();
  WireAvailability();
  WireMenus();
  WireCommandBus();
  WireFormatBar();
  WireInputKeys();
  WireTranscriptMenus();
  WireLists();
  WireMenuBar();
  WireHints();
  WireLayout();
  WireShutdown();
  WireLink();
  WirePools();
  WireContacts();
  // After this last wiring step, every topic's handlers are connected before the window's link is
  // published.
  WirePrefsWindows();

  // The one place the window makes itself known to the rest of the program.
  SetMainLink(&link_);
}

// The destructor does not close the connections or save settings itself.
Quilm::~Quilm() {
  // This goes first because the voice control outlives the window. Until it is released, its
  // events could still reach a window that is being destroyed.
  ReleaseVoiceControl();
  // An unloaded window is destroyed later, possibly after a fresh one installed its link.
  if (&TheMainLink() == &link_) SetMainLink(nullptr);
}

// A function-local static makes one holder for the whole program. It is built on the first call,
// its initialization is thread-safe under C++11, and it is destroyed at program exit.
FormHolder<Quilm>& MainForm() {
  static FormHolder<Quilm> holder;
  return holder;
}

}  // namespace quilm
