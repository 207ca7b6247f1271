// The main window's controls and its construction: the constructor builds every control, lets
// each topic set its controls up and wire their events (quilm.h lists the topic files), and
// installs the window's MainLink.
#include "mainwin/quilm.h"

#include "core/shared_state.h"
#include "platform/services/avatar_library.h"

namespace quilm {

Quilm::Quilm()
    : RoomC(*this),
      TXT(ContainerWidget()),
      TmTX(ContainerWidget()),
      Users(*this),
      URLs(*this),
      Emote(*this),
      Say([this](int) { return std::make_unique<CommandButton>(*this); }),
      CLC([this](int) { return std::make_unique<CheckBox>(*this); }),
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
        return std::make_unique<Menu>(mnAw, AvailabilityCaptions()[static_cast<size_t>(i)]);
      }),
      Tmr(this),
      IPt(*this),
      IPtL(*this),
      CEmo(*this, true),
      UOM(*this, "User"),
      UEM(UOM, "EA"),
      UFU(UOM, "FU"),
      UHU(UOM, "HU"),
      UIM(UOM, "IM"),
      USW(UOM, "SW"),
      UVP(UOM, "VP"),
      UBA(UOM, "Show recent user list..."),
      CVP(mnChat, "&View a profile..."),
      UsrOn(*this, "Users..."),
      PMU(*this, "PM User"),
      QTmr(this),
      Fnt(*this),
      FSz(*this),
      Macros(*this, true) {
  Session& s = TheSession();
  if (s.AvatarCount == 0) s.AvatarCount = QMACount();
  setCaption("Quilm");
  Move(Left(), Top(), 9600, 7200);

  WireSession();
  WireTranscript();
  WireVoicePanel();
  WireInput();
  WireUserList();
  WireAvailability();
  WireMenus();
  WireCommandBus();
  WireLayout();
  WireShutdown();
  WireStartup();
  WireLink();
  WirePools();
  WireContacts();

  // The one place the window makes itself known to the rest of the program.
  SetMainLink(&link_);
}

Quilm::~Quilm() {
  // An unloaded window is destroyed later, possibly after a fresh one installed its link.
  if (&TheMainLink() == &link_) SetMainLink(nullptr);
}

FormHolder<Quilm>& MainForm() {
  static FormHolder<Quilm> holder;
  return holder;
}

}  // namespace quilm
