// The preferences dialog's controls, their places and their wiring; what it loads and stores is
// in preferences_dialog_values.cpp.
#include "prefs/preferences_dialog.h"

#include "contacts/ignore_list_window.h"
#include "prefs/display_styles_window.h"
#include "prefs/font_changer_window.h"
#include "prefs/sound_settings_window.h"
#include "web/proxy_settings_window.h"

namespace quilm {

namespace {

// The labels' pages: 0 to 2 stand on the window, the others on the page that holds them.
int LabelPage(int index) {
  // Example: LabelPage(4), the "seconds." label, gives 1, the Ignoring frame; labels 0 to 2 fall
  // to the default and give -1.
  switch (index) {
    case 7:
    case 9:
      return 0;
    case 3:
    case 4:
    case 5:
    case 6:
      return 1;
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

// The three frames are created inside the initializers of PMO, Mve and Smile with FRM.Add, and
// every later control of a page is built on FRM[i]; this needs the members to be declared in the
// order they are written here.
OptsWindow::OptsWindow()
    : FRM([this](int) { return std::make_unique<Frame>(*this); }),
      LBL([this](int i) {
        // A label with no page (-1) is built on the form; any other needs its frame already added,
        // which holds because Place adds the labels after all three frames exist.
        const int page = LabelPage(i);
        return std::make_unique<Label>(page < 0 ? static_cast<Control&>(*this) : FRM[page]);
      }),
      PMm(*this),
      CUD(*this, "Check for updates on startup"),
      RDH(*this),
      MF([this](int i) { return std::make_unique<OptionButton>(*this, i == 0 ? "Male" : "Female"); }),
      GO(*this, "OK"),
      Cncl(*this, "Cancel"),
      SHF([this](int) { return std::make_unique<CommandButton>(*this); }),
      Bdr(*this),
      Prox(*this, "Proxy..."),
      SSP(*this, "Sound Settings..."),
      EME(*this, "Edit Emotions/Macros"),
      Ignr(*this, "Ignore list..."),
      PMO(FRM.Add(0), "PMs off"),
      OBPM(FRM[0], "Only buddies can PM me"),
      OCP(FRM[0], "One-click PM box popup"),
      FPB(FRM[0], "Flash PM in task bar on PM arrival"),
      PTF(FRM[0], "New PM's take focus"),
      PPB(FRM[0], "Pop-up 2-way PM boxes"),
      FBW(FRM[0], "Filter out bad-words"),
      URB(FRM[0], "Open Links/URLs in the Surf box, not in Default Browser"),
      SURL(FRM[0], "Save URLs in URL list"),
      UCE(FRM[0], "Use custom emotions"),
      RemP(FRM[0], "Remember account password"),
      PS(FRM[0], "Ping server every"),
      PSV(FRM[0]),
      AAW(FRM[0], "Auto-away after"),
      AIS(FRM[0]),
      PST(FRM[0], "Process special tags (%T %D etc) in your typing"),
      DVC(FRM[0], "Do not initially load Voice Chat"),
      Mve(FRM.Add(1), "Ignore movement"),
      IGST(FRM[1], "Ignore all guests (.guest names)"),
      IBM(FRM[1], "Ignore buddy movement"),
      URLB(FRM[1], "Ignore URL bots (said \"http://\" && \"click\")"),
      IUI(FRM[1], "Ignore invitations"),
      IGR(FRM[1], "Remove ignored users from list"),
      IWS(FRM[1], "Ignore Web Surf"),
      PM(FRM[1], "Ignore Away messages"),
      IGG(FRM[1], "Ignore Game messages"),
      AUL(FRM[1], "Ignore multi-lined chat (Macros)"),
      IGF(FRM[1], "Ignore File transfers"),
      IRF(FRM[1], "Ignore Room Full error"),
      IRFN(FRM[1], "and go to the next availiable one"),
      AIG(FRM[1], "Auto-Ignore users if they say"),
      AIGV(FRM[1]),
      AIGM(FRM[1]),
      AIGLC(FRM[1]),
      Smile(FRM.Add(2), "Use chat Smiley-face avatars"),
      ClrC(FRM[2], "Def Colors..."),
      OvC(FRM[2], "Override colors/formatting"),
      CFt(FRM[2], "Change &Font..."),
      BTS(FRM[2], "Disable text styling"),
      XFnN(FRM[2], "Don't change font name"),
      XFnS(FRM[2], "Don't change font size"),
      TimS(FRM[2], "Timestamp"),
      TimSF(FRM[2]),
      KFSW(FRM[2], "Keep font size within"),
      KFSS(FRM[2]),
      KFSE(FRM[2]),
      IBStl(FRM[2], "Change input box's font/style to selected style"),
      FWW(FRM[2], "Use custom back color for transcripts:"),
      CCLR(FRM[2]),
      PSWF(FRM[2], "Pause screen when transcript has the focus"),
      TRSZ(FRM[2]),
      TRCO(FRM[2]),
      BKP(FRM[2]),
      FNP(FRM[2], "..."),
      Skin(*this) {
  setCaption("Preferences:");
  // The controls stand where the layout puts them in twips; a smaller face keeps their captions
  // within them.
  setFontSize(8);
  setBorderStyle(vbFixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpScreen);
  // Place runs before any handler below is attached, so its setValue calls run no handler and
  // Place sets each dependent field's starting state itself.
  Place();

  // Maps each checkbox's name to the box for Checked and SetBox; a box left out of this map reads
  // as unchecked and ignores SetBox. The Male and Female buttons are handled apart as MF0 and MF1.
  boxes_ = {{"PM", &PM},     {"Mve", &Mve},   {"CUD", &CUD},     {"FBW", &FBW},   {"BTS", &BTS},
            {"OvC", &OvC},   {"AUL", &AUL},   {"IUI", &IUI},     {"OCP", &OCP},   {"IBM", &IBM},
            {"UCE", &UCE},   {"AIG", &AIG},   {"Smile", &Smile}, {"IRF", &IRF},   {"IRFN", &IRFN},
            {"IWS", &IWS},   {"PPB", &PPB},   {"URB", &URB},     {"IGG", &IGG},   {"PMO", &PMO},
            {"AAW", &AAW},   {"IGF", &IGF},   {"SURL", &SURL},   {"RemP", &RemP}, {"FWW", &FWW},
            {"XFnN", &XFnN}, {"PS", &PS},     {"XFnS", &XFnS},   {"KFSW", &KFSW}, {"IBStl", &IBStl},
            {"DVC", &DVC},   {"PSWF", &PSWF}, {"IGST", &IGST},   {"URLB", &URLB}, {"PST", &PST},
            {"OBPM", &OBPM}, {"FPB", &FPB},   {"PTF", &PTF},     {"IGR", &IGR},   {"TimS", &TimS}};

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Skin.Refresh(); };
  // The three page buttons each show their own frame.
  for (int i = 0; i < 3; ++i) SHF[i].onClick = [this, i] { SHF_Click(i); };
  // Each of these boxes enables or disables the fields that go with it; the handler passes the box
  // itself so Dependents can tell which one was clicked.
  for (CheckBox* box : {&PS, &AAW, &AIG, &IRF, &PMO, &PPB, &KFSW, &TimS})
    box->onClick = [this, box] { Dependents(*box); };
  RDH.onChange = [this] { RDH_Change(); };
  AIGM.onChange = [this] { AIGM_Change(); };
  // These fields are handled when they lose focus rather than on every keystroke.
  AIGV.onLostFocus = [this] { AIGV_LostFocus(); };
  AIGLC.onLostFocus = [this] { AIGLC_LostFocus(); };
  PSV.onLostFocus = [this] { PSV_LostFocus(); };
  TRSZ.onLostFocus = [this] { TRSZ_LostFocus(); };
  TRCO.onLostFocus = [this] { TRCO_LostFocus(); };
  BKP.onLostFocus = [this] { BKP_LostFocus(); };
  FNP.onClick = [this] { FNP_Click(); };
  CCLR.onClick = [this] { CCLR_Click(); };
  GO.onClick = [this] { GO_Click(); };
  // Cancel unloads directly, without GO_Click.
  Cncl.onClick = [this] { Unload(); };
  // The sub-dialogs open modal, owned by this window.
  Prox.onClick = [this] { ProxyC()->Show(vbModal, this); };
  SSP.onClick = [this] { SoundSet()->Show(vbModal, this); };
  EME.onClick = [this] { EME_Click(); };
  Ignr.onClick = [this] { Ignore()->Show(vbModal, this); };
  CFt.onClick = [this] { FontC()->Show(vbModal, this); };
  ClrC.onClick = [this] { Colors()->Show(vbModal, this); };
}

void OptsWindow::Place() {
  // The window size is in twips, like every position in Place.
  Move(Left(), Top(), 5940, 6000);
  LBL.Add(0).setCaption("Away mesage:");
  LBL[0].Move(120, 0, 1500, 210);
  PMm.Move(120, 210, 5655, 285);
  // The away message holds at most 255 characters; BKP below has the same limit.
  PMm.setMaxLength(255);
  CUD.Move(120, 540, 2700, 225);
  LBL.Add(1).setCaption("Room data server:");
  LBL[1].Move(120, 765, 2000, 225);
  RDH.Move(120, 990, 2025, 315);
  LBL.Add(2).setCaption("I am");
  LBL[2].Move(2865, 705, 600, 225);
  MF.Add(0).Move(2850, 930, 1200, 210);
  MF.Add(1).Move(2850, 1140, 1200, 210);
  GO.Move(4560, 585, 1215, 360);
  GO.setFontBold(true);
  GO.setDefault(true);
  Cncl.Move(4560, 975, 1215, 360);
  Cncl.setCancel(true);
  // The page buttons sit side by side at 105, 1320 and 2535, each 1215 wide, and all three frames
  // share one rectangle below them, so only the visible one shows.
  const char* pages[] = {"General", "Ignoring", "Display"};
  for (int i = 0; i < 3; ++i) {
    CommandButton& b = SHF.Add(i);
    b.setCaption(pages[i]);
    b.Move(105 + 1215 * i, 1395, 1215, 300);
    b.setFontSize(9.75);
    FRM[i].Move(105, 1695, 5640, 3375);
  }
  // Bdr encloses the buttons and the frames; with a clear back and ZOrder(1) it is drawn behind
  // them instead of covering them.
  Bdr.Move(90, 1380, 5685, 3720);
  Bdr.setBorderStyle(1);
  Bdr.setBackStyle(0);
  Bdr.ZOrder(1);
  Prox.Move(225, 5175, 975, 330);
  SSP.Move(1305, 5175, 1380, 330);
  EME.Move(2730, 5175, 1755, 330);
  Ignr.Move(4575, 5175, 1215, 330);

  // General
  PMO.Move(105, 195, 2200, 225);
  OBPM.Move(2400, 195, 3100, 225);
  OCP.Move(105, 450, 2200, 225);
  FPB.Move(2400, 465, 3150, 225);
  PTF.Move(2400, 720, 3100, 225);
  PPB.Move(105, 735, 2200, 225);
  // PPB starts checked and FPB stays enabled, the state Dependents would give it.
  PPB.setValue(vbChecked);
  FBW.Move(105, 1005, 3000, 225);
  URB.Move(105, 1260, 5400, 225);
  SURL.Move(105, 1545, 3000, 225);
  UCE.Move(105, 1815, 3000, 225);
  RemP.Move(105, 2085, 3000, 225);
  PS.Move(105, 2355, 1575, 225);
  PSV.Move(1680, 2325, 420, 285);
  PSV.setText("15");
  // The starting enabled states here match the boxes that govern them: PS, AAW, IRF and AIG start
  // unchecked, so their fields start disabled.
  PSV.setEnabled(false);
  LBL.Add(9).setCaption("minutes.");
  LBL[9].Move(2115, 2355, 1000, 225);
  AAW.Move(105, 2625, 1455, 225);
  AIS.Move(1545, 2595, 390, 285);
  AIS.setText("5");
  AIS.setEnabled(false);
  LBL.Add(7).setCaption("minutes of being Idle.");
  LBL[7].Move(1950, 2625, 2000, 225);
  PST.Move(105, 2865, 5000, 225);
  DVC.Move(105, 3105, 3500, 225);

  // Ignoring
  Mve.Move(105, 240, 2100, 225);
  IGST.Move(2250, 240, 3300, 225);
  IBM.Move(105, 510, 2100, 225);
  URLB.Move(2250, 480, 3300, 225);
  IUI.Move(105, 795, 2100, 225);
  IGR.Move(2250, 720, 3300, 225);
  IWS.Move(105, 1080, 2100, 225);
  PM.Move(105, 1365, 2500, 225);
  IGG.Move(105, 1650, 2500, 225);
  AUL.Move(105, 1920, 3300, 225);
  IGF.Move(105, 2205, 2500, 225);
  IRF.Move(105, 2490, 1950, 225);
  IRFN.Move(2070, 2490, 3400, 225);
  IRFN.setEnabled(false);
  AIG.Move(105, 2790, 2400, 225);
  AIGV.Move(2520, 2760, 390, 285);
  AIGV.setText("5");
  LBL.Add(3).setCaption("lines in a row within");
  LBL[3].Move(2970, 2790, 1425, 225);
  AIGM.Move(4395, 2760, 390, 285);
  AIGM.setText("10");
  LBL.Add(4).setCaption("seconds.");
  LBL[4].Move(4785, 2790, 840, 225);  // placed again as the field's value changes
  LBL.Add(6).setCaption("...or");
  LBL[6].Move(2190, 3090, 330, 225);
  AIGLC.Move(2520, 3060, 390, 285);
  AIGLC.setText("5");
  LBL.Add(5).setCaption("of the same lines during any time.");
  LBL[5].Move(2970, 3090, 2640, 225);
  for (TextBox* field : {&AIGV, &AIGM, &AIGLC}) field->setEnabled(false);

  // Display
  Smile.Move(120, 240, 3000, 225);
  ClrC.Move(4470, 210, 1080, 330);
  OvC.Move(120, 510, 3000, 225);
  CFt.Move(4305, 630, 1245, 330);
  BTS.Move(120, 795, 3000, 225);
  XFnN.Move(120, 1065, 3000, 225);
  XFnS.Move(120, 1350, 2800, 225);
  TimS.Move(3030, 1350, 1125, 225);
  TimSF.Move(4170, 1320, 1380, 285);
  KFSW.Move(120, 1620, 1830, 225);
  // KFSW starts checked, so its two size fields are left enabled.
  KFSW.setValue(vbChecked);
  KFSS.Move(1965, 1605, 390, 285);
  KFSS.setText("6");
  LBL.Add(10).setCaption("to");
  LBL[10].Move(2445, 1620, 200, 225);
  KFSE.Move(2655, 1605, 390, 285);
  KFSE.setText("14");
  IBStl.Move(120, 1890, 5000, 225);
  FWW.Move(120, 2175, 3060, 225);
  CCLR.Move(3180, 2115, 1095, 315);
  CCLR.setBorderStyle(1);
  CCLR.setBackColor(0xFFFFFFL);
  PSWF.Move(120, 2445, 4500, 225);
  LBL.Add(11).setCaption("Keep Transcript buffer under");
  LBL[11].Move(120, 2700, 2100, 225);
  TRSZ.Move(2220, 2685, 510, 285);
  TRSZ.setText("64");
  LBL.Add(12).setCaption("KB, then chop off");
  LBL[12].Move(2745, 2715, 1300, 225);
  TRCO.Move(4050, 2685, 510, 285);
  TRCO.setText("16");
  LBL.Add(13).setCaption("KB");
  LBL[13].Move(4575, 2715, 300, 225);
  LBL.Add(8).setCaption("Fill those boring, empty spots with");
  LBL[8].Move(120, 3000, 2490, 225);
  BKP.Move(2640, 2955, 2415, 285);
  BKP.setMaxLength(255);
  FNP.Move(5055, 2955, 400, 285);
}

void OptsWindow::SHF_Click(int page) {
  // The frame takes the caption of the button that shows it; then only that frame is visible, only
  // that button is bold, and the frame is brought to the front.
  FRM[page].setCaption(SHF[page].Caption());
  for (int i = 0; i < 3; ++i) {
    FRM[i].setVisible(i == page);
    SHF[i].setFontBold(i == page);
  }
  FRM[page].ZOrder(0);
}

void OptsWindow::Dependents(CheckBox& box) {
  // Finds the clicked box by address and sets only its dependents: for example, ticking AIG
  // enables all three auto-ignore fields, while ticking PMO disables OBPM, the opposite sense of
  // the others.
  const bool on = box.Value() == vbChecked;
  if (&box == &PS) PSV.setEnabled(on);
  if (&box == &AAW) AIS.setEnabled(on);
  if (&box == &AIG)
    for (TextBox* field : {&AIGV, &AIGM, &AIGLC}) field->setEnabled(on);
  if (&box == &IRF) IRFN.setEnabled(on);
  if (&box == &PMO) OBPM.setEnabled(!on);
  if (&box == &PPB) FPB.setEnabled(on);
  // KFSW governs both ends of the size range together.
  if (&box == &KFSW) {
    KFSS.setEnabled(on);
    KFSE.setEnabled(on);
  }
  if (&box == &TimS) TimSF.setEnabled(on);
}

bool OptsWindow::Checked(std::string_view control) const {
  // MF0 and MF1 read the Male and Female option buttons; any other name is looked up among the
  // checkboxes, and a name not found reads false.
  if (control == "MF0") return MF[0].Value();
  if (control == "MF1") return MF[1].Value();
  const auto it = boxes_.find(control);
  return it != boxes_.end() && it->second->Value() == vbChecked;
}

void OptsWindow::SetBox(std::string_view control, bool on) {
  if (control == "MF0" || control == "MF1") {
    // Only a set bit selects its button: neither bit leaves both clear.
    if (on) MF[control == "MF0" ? 0 : 1].setValue(true);
    return;
  }
  const auto it = boxes_.find(control);
  // An unknown name changes nothing.
  if (it != boxes_.end()) it->second->setValue(on ? vbChecked : vbUnchecked);
}

FormHolder<OptsWindow>& Opts() {
  // A function-local static, built on the first call and shared by every caller.
  static FormHolder<OptsWindow> holder;
  return holder;
}

}  // namespace quilm
